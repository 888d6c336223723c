// Moving and deleting events by bars, beats and ticks ("Edit track" page): the amount fields'
// wrap-around, the moves with their limit and old-event handling, the cut of a move towards the
// start, deletes and their count, the play range, the undo steps, the edit gate and the refused
// overflow.
#include "editors/midi/event_shift_command.h"
#include "editors/midi/track_undo.h"
#include "tests/midi_edit/edit_fixture.h"

#include <climits>

namespace tv::test {
namespace {

constexpr int32_t kBar = 384; // PPQN 96, 4/4

// An event as the tests compare them: tick, kind and key.
struct Seen {
    int32_t When;
    uint8_t Ctrl;
    uint8_t Note;
    bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{" << s.When << "," << int(s.Ctrl) << "," << int(s.Note) << "}";
}

class PianoRollShift : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        Io().PPQN = 96;
        Io().BarSize = 4;
        Io().BeatSize = 4;
        Tracks({0, 1});
        Song().PlayRangeStart = Song().PlayRangeStop = 0;
    }
    void Fill(int t, const std::vector<Seen>& events) {
        Data(t).clear();
        for (const Seen& e : events)
            Data(t).push_back(e.Ctrl == kNoteOn ? NoteEv(e.When, 0, e.Note, 100, 48)
                                                : CcEv(e.When, 0, e.Note, 100));
    }
    std::vector<Seen> Events(int t) {
        std::vector<Seen> seen;
        for (const TrackDataRec& e : Data(t))
            seen.push_back({e.When, e.Ctrl, e.Note});
        return seen;
    }
    static ShiftCommand MoveBy(ShiftAmount a, bool toStart, ShiftRange range, int bar) {
        ShiftCommand c;
        c.EditTrack = 1;
        c.Amount = a;
        c.ToStart = toStart;
        c.Range = range;
        c.LimitBar = bar;
        c.HandleOld =
            (range == ShiftRange::Later && toStart) || (range == ShiftRange::Earlier && !toStart);
        return c;
    }
};

constexpr uint8_t N = kNoteOn, C = kController;

TEST_F(PianoRollShift, MovesAsTheLimitAndOldEventHandlingSay) {
    struct Case {
        const char* name;
        std::vector<Seen> before;
        ShiftCommand command;
        std::vector<Seen> after;
        std::optional<ShiftAmount> cutTo;
    };
    ShiftCommand merge = MoveBy({1, 0, 0}, false, ShiftRange::Earlier, 5);
    ShiftCommand replace = merge;
    replace.Replace = true;
    const ShiftCommand cut = MoveBy({2, 0, 0}, true, ShiftRange::Later, 2);
    const ShiftCommand below0 = MoveBy({1, 0, 0}, true, ShiftRange::Earlier, 3);
    // A note at the start of each of bars 1..5, one more in bar 5, a controller at 10.
    const std::vector<Seen> fiveBars = {{0, N, 60},    {10, C, 7},    {384, N, 61}, {768, N, 62},
                                        {1152, N, 63}, {1536, N, 64}, {1632, N, 65}};
    const Case cases[] = {
        // Bar 5's old notes stay and interleave; the moved note of bar 4 comes first at 1536.
        {"merge",
         fiveBars,
         merge,
         {{384, N, 60},
          {394, C, 7},
          {768, N, 61},
          {1152, N, 62},
          {1536, N, 63},
          {1536, N, 64},
          {1632, N, 65}},
         {}},
        {"replace",
         fiveBars,
         replace,
         {{384, N, 60}, {394, C, 7}, {768, N, 61}, {1152, N, 62}, {1536, N, 63}},
         {}},
        // The first later note lies at bar 2 beat 2 (480): two bars would take it below 0, one
        // whole bar fits. The note at the limit (384) stays; the region [0, 384] is merged.
        {"cut to whole bars",
         {{0, N, 60}, {10, C, 7}, {384, N, 61}, {480, N, 62}, {1000, N, 63}},
         cut,
         {{0, N, 60}, {10, C, 7}, {96, N, 62}, {384, N, 61}, {616, N, 63}},
         ShiftAmount{1, 0, 0}},
        // EARLIER than bar 3 towards the start: the note at 100 falls below 0 and goes, the
        // controller stops at 0, the note at the limit (768) stays.
        {"below zero",
         {{10, C, 7}, {100, N, 60}, {500, N, 61}, {768, N, 62}},
         below0,
         {{0, C, 7}, {116, N, 61}, {768, N, 62}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(1, c.before);
        const ShiftOutcome out = ApplyShift(model, c.command);
        EXPECT_EQ(out.Status, ShiftOutcome::Status::Done);
        EXPECT_EQ(Events(1), c.after);
        EXPECT_EQ(out.CutTo, c.cutTo);
    }
}

TEST_F(PianoRollShift, MovesThePlayRangeAndKeepsAnUnsetEnd) {
    Data(1) = {NoteEv(0, 0, 60, 100, 48), NoteEv(1000, 0, 61, 100, 48)};
    struct Case {
        int32_t start, stop;
        bool toStart;
        int32_t startAfter, stopAfter;
    };
    const Case cases[] = {
        {384, 0, false, 768, 0}, // no end set: none is created
        {384, 900, false, 768, 1284},
        {100, 500, true, 0, 116}, // moving back by more than the start gives 0
    };
    for (const Case& c : cases) {
        Data(1) = {NoteEv(400, 0, 60, 100, 48), NoteEv(1000, 0, 61, 100, 48)};
        Song().PlayRangeStart = c.start;
        Song().PlayRangeStop = c.stop;
        ApplyShift(model, MoveBy({1, 0, 0}, c.toStart, ShiftRange::All, 1));
        EXPECT_EQ(Song().PlayRangeStart, c.startAfter);
        EXPECT_EQ(Song().PlayRangeStop, c.stopAfter);
    }
}

TEST_F(PianoRollShift, DeleteCountsAndReportsEvenNothing) {
    Data(1) = {NoteEv(0, 0, 60, 100, 48), NoteEv(384, 0, 61, 100, 48), NoteEv(500, 0, 62, 100, 48),
               NoteEv(900, 0, 63, 100, 48)};
    ShiftCommand later = MoveBy({}, false, ShiftRange::Later, 2);
    later.Move = false;
    ShiftOutcome out = ApplyShift(model, later);
    EXPECT_EQ(out.Deleted, 2);
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, 384}));
    EXPECT_EQ(T(1).UndoData.size(), 1u);
    out = ApplyShift(model, later);
    EXPECT_EQ(out.Deleted, 0);
    EXPECT_EQ(T(1).UndoData.size(), 1u); // nothing deleted, no step
    ASSERT_GE(ui.status.size(), 2u);
    EXPECT_EQ(ui.status[ui.status.size() - 2], "Deleted 2 events");
    EXPECT_EQ(ui.status.back(), "Deleted 0 events");
}

TEST_F(PianoRollShift, DeletingEverythingOfAllTracksAsksFirst) {
    Data(1) = {NoteEv(0, 0, 60, 100, 48)};
    Data(2) = {NoteEv(5, 1, 60, 100, 48), NoteEv(9, 1, 61, 100, 48)};
    ShiftCommand all = MoveBy({}, false, ShiftRange::All, 1);
    all.Move = false;
    all.AllTracks = true;
    ui.Answer({mrNo});
    EXPECT_EQ(ApplyShift(model, all).Status, ShiftOutcome::Status::Cancelled);
    EXPECT_EQ(Data(2).size(), 2u);
    ui.Answer({mrYes});
    EXPECT_EQ(ApplyShift(model, all).Deleted, 3);
    EXPECT_TRUE(Data(1).empty() && Data(2).empty());
    EXPECT_EQ(ui.Texts().back(), "Are you sure you want to delete ALL events from ALL tracks?");
}

// A track whose events all lie before the limit: LATER moves none of them, Delete EARLIER takes
// them all.
TEST_F(PianoRollShift, TrackWithNothingAfterTheLimit) {
    Data(1) = {NoteEv(0, 0, 60, 100, 48), NoteEv(2000, 0, 61, 100, 48)};
    Data(2) = {NoteEv(5, 1, 60, 100, 48), NoteEv(300, 1, 61, 100, 48)};
    ShiftCommand later = MoveBy({1, 0, 0}, false, ShiftRange::Later, 2);
    later.AllTracks = true;
    ApplyShift(model, later);
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, 2384}));
    EXPECT_EQ(Ticks(2), (std::vector<int32_t>{5, 300}));
    ShiftCommand earlier = MoveBy({}, false, ShiftRange::Earlier, 2);
    earlier.Move = false;
    earlier.AllTracks = true;
    EXPECT_EQ(ApplyShift(model, earlier).Deleted, 3);
    EXPECT_TRUE(Data(2).empty());
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{2384}));
}

TEST_F(PianoRollShift, RefusedWhileRenderingAndBeyondTheLastTick) {
    Data(1) = {NoteEv(0, 0, 60, 100, 48), NoteEv(2000, 0, 61, 100, 48)};
    state.render = true;
    EXPECT_EQ(ApplyShift(model, MoveBy({1, 0, 0}, false, ShiftRange::All, 1)).Status,
              ShiftOutcome::Status::Refused);
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, 2000}));
    state.render = false;
    // 100000 bars at PPQN 30000: far beyond 32 bits.
    Io().PPQN = 30000;
    const ShiftOutcome out = ApplyShift(model, MoveBy({100000, 0, 0}, false, ShiftRange::All, 1));
    EXPECT_EQ(out.Status, ShiftOutcome::Status::Overflow);
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, 2000}));
    EXPECT_TRUE(T(1).UndoData.empty());
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_NE(ui.Texts().back().find("2147483647"), std::string::npos);
}

TEST_F(PianoRollShift, EachChangedTrackGetsOneUndoStep) {
    Data(1) = {NoteEv(0, 0, 60, 100, 48)};
    Data(2) = {NoteEv(5, 1, 60, 100, 48)};
    ShiftCommand all = MoveBy({0, 1, 0}, false, ShiftRange::All, 1);
    all.AllTracks = true;
    ApplyShift(model, all);
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{96}));
    EXPECT_EQ(Ticks(2), (std::vector<int32_t>{101}));
    ASSERT_TRUE(UndoTrack(model, 2));
    EXPECT_EQ(Ticks(2), (std::vector<int32_t>{5}));
    EXPECT_EQ(midiChanged.front(), true);
}

TEST(PianoRollShiftAmount, WrapsCountingFromZero) {
    struct Case {
        ShiftAmount in, out;
    };
    // 4 beats per bar (beats field -1..5), PPQN 96 (ticks field -1..96).
    const Case cases[] = {
        {{0, 0, -1}, {0, 0, 0}},                           // nothing below zero at bar 0, beat 0
        {{0, -1, 0}, {0, 0, 0}},  {{2, -1, 0}, {1, 4, 0}}, // a beat below 0 borrows a bar
        {{1, 5, 0}, {2, 0, 0}},                            // the beat maximum carries into bars
        {{1, 2, -1}, {1, 1, 95}},                          // ticks below 0 borrow a beat
        {{1, 0, -1}, {0, 4, 95}},                          // ... or at beat 0 a bar
        {{1, 2, 96}, {1, 3, 0}},                           // ticks at PPQN carry into beats
        {{1, 4, 96}, {2, 0, 0}},                           // ... and into bars from the last beat
        {{3, 2, 50}, {3, 2, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapShiftAmount(c.in, 4, 96), c.out)
            << c.in.Bars << ":" << c.in.Beats << ":" << c.in.Ticks;
}

TEST(PianoRollShiftAmount, TicksOfBarsBeatsAndTicksIn64Bits) {
    const ShiftMeasure quarter = MeasureOf(96, 4, 4);
    EXPECT_EQ(AmountTicks({1, 2, 3}, quarter), 384 + 192 + 3);
    const ShiftMeasure eighths = MeasureOf(96, 6, 8); // 6/8: beats of 48 ticks
    EXPECT_EQ(AmountTicks({1, 1, 0}, eighths), 288 + 48);
    EXPECT_GT(AmountTicks({100000, 0, 0}, MeasureOf(30000, 4, 4)), int64_t(INT_MAX));
}

} // namespace
} // namespace tv::test
