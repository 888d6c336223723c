// Pasting copied events at the roll's cursor: rescaling, the anchor on the first note,
// transposing, bar-wise repeats, the room made first, the channel of a track without one, one
// bulk insert for all repeats, the refusals and the undo steps.
#include "editors/midi/roll_copy.h"
#include "editors/midi/roll_paste.h"
#include "editors/midi/track_undo.h"
#include "tests/midi_edit/edit_fixture.h"

#include <random>

namespace tv::test {
namespace {

// Checks pasting by running PasteIntoSong on a small song and comparing the resulting ticks, keys,
// lengths, channels and undo steps with hand-worked values. The fixture gives two tracks on
// channels 0 and 1 at 960 ticks a quarter in 4/4, so one bar is 3840 ticks. Track 2 is the usual
// destination, while track 1 shows what a paste does to the rest of the song. One test instead
// builds the events with PastedEvents and puts them in by two routes that must agree. The last
// test covers the copy side, where TakeCopiedEvents picks events by kind and selection.
constexpr int32_t kBar = 3840; // 4/4 at PPQN 960

class PianoRollPaste : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        Tracks({0, 1});
        Io().PPQN = 960;
        Io().BarSize = Io().BeatSize = 4;
    }
    // An insert of amount ticks at the cursor before the paste into track.
    static PasteRequest InsertFirst(int track, int32_t cursor, int32_t amount) {
        PasteRequest r;
        r.Track = track;
        r.Cursor = cursor;
        r.Insert = true;
        r.ShiftAmount = amount;
        return r;
    }
    // Controllers appear in these rows too: their number sits in Note and their length is 0, so
    // controller 7 at tick 1000 reads as {1000, 7, 0}.
    std::vector<std::tuple<int32_t, int, int32_t>> WhenNoteLength(int t) {
        std::vector<std::tuple<int32_t, int, int32_t>> rows;
        for (const TrackDataRec& e : Data(t))
            rows.emplace_back(e.When, e.Note, e.NLength);
        return rows;
    }
};

TEST_F(PianoRollPaste, PlacesRescalesTransposesAndRepeatsTheSource) {
    const TrackDataRec ctrl7 = Ev(0, kController, 0, 7, 100);
    // In the second case the first note, at 200, is the anchor: it lands on the cursor at 1000 and
    // the note at 300 on 1100. The controllers at 0 and 100 would fall on 800 and 900, so they are
    // held at 1000. In the last case the source ends at 2880 + 960 = 3840, exactly one bar, and
    // each repeat starts a bar after the one before; Repeats counts the total, so 3 gives three
    // copies.
    const struct {
        const char* name;
        TrackEvents source;
        int32_t srcPpqn, cursor;
        int shift, repeats;
        std::vector<std::tuple<int32_t, int, int32_t>> expected;
    } cases[] = {
        {"written at 480, pasted at 960: times and lengths double",
         {NoteEv(0, 0, 60, 100, 480), NoteEv(480, 0, 64, 90, 240)},
         480,
         0,
         0,
         1,
         {{0, 60, 960}, {960, 64, 480}}},
        {"controllers before the first note land at the cursor",
         {ctrl7, Ev(100, kController, 0, 10, 1), NoteEv(200, 0, 60, 1, 10),
          NoteEv(300, 0, 62, 1, 10)},
         960,
         1000,
         0,
         1,
         {{1000, 7, 0}, {1000, 10, 0}, {1000, 60, 10}, {1100, 62, 10}}},
        {"+20 stops at 127, controller numbers stay",
         {NoteEv(0, 0, 120, 1, 5), ctrl7},
         960,
         0,
         20,
         1,
         {{0, 127, 5}, {0, 7, 0}}},
        {"-64 stops at 0", {NoteEv(0, 0, 30, 1, 5)}, 960, 0, -64, 1, {{0, 0, 5}}},
        {"three repeats of a bar at 5:1:0 start at bars 5, 6 and 7",
         {NoteEv(0, 0, 60, 1, 960), NoteEv(2880, 0, 67, 1, 960)},
         960,
         4 * kBar,
         0,
         3,
         {{4 * kBar, 60, 960},
          {4 * kBar + 2880, 67, 960},
          {5 * kBar, 60, 960},
          {5 * kBar + 2880, 67, 960},
          {6 * kBar, 60, 960},
          {6 * kBar + 2880, 67, 960}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected rows list the whole track, so nothing may remain from the previous case.
        Data(2).clear();
        PasteRequest r;
        r.Track = 2;
        r.Cursor = c.cursor;
        r.NoteShift = c.shift;
        r.Repeats = c.repeats;
        ASSERT_TRUE(PasteIntoSong(model, c.source, c.srcPpqn, r));
        EXPECT_EQ(WhenNoteLength(2), c.expected);
        // The source events carry channel 0; the paste has to give them the channel and number of
        // the destination track.
        for (const TrackDataRec& e : Data(2)) {
            EXPECT_EQ(e.Chnl, 1);
            EXPECT_EQ(e.Trck, 2);
        }
    }
}

TEST_F(PianoRollPaste, InsertMakesRoomInOneOrAllTracksWithAnUndoStepEach) {
    // An event exactly on the cursor moves with the rest: track 1's note at 3840 goes to 3 * 3840,
    // while the one at 0 stays. In the last case 12 * 3840 = 46080 passes 32767, the top of a
    // signed 16-bit integer, and the note at 5000 ends at 51080.
    const struct {
        const char* name;
        bool allTracks;
        int32_t cursor, amount;
        std::vector<int32_t> track1, track2;
    } cases[] = {
        {"two whole bars in every track", true, kBar, 2 * kBar, {0, 3 * kBar}, {5000 + 2 * kBar}},
        {"the destination only", false, kBar, 2 * kBar, {0, kBar}, {5000 + 2 * kBar}},
        {"12 bars need more than 16 bits", true, 0, 12 * kBar, {46080, 46080 + kBar}, {51080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data(1) = {NoteEv(0, 0, 60, 1, 10), NoteEv(kBar, 0, 62, 1, 10)};
        Data(2) = {NoteEv(5000, 1, 64, 1, 10)};
        // Old steps are dropped so that the sizes below count only what this paste records.
        T(1).UndoData.clear();
        T(2).UndoData.clear();
        PasteRequest r = InsertFirst(2, c.cursor, c.amount);
        r.ShiftAllTracks = c.allTracks;
        // An empty source is accepted here, because making room is a change in itself.
        ASSERT_TRUE(PasteIntoSong(model, {}, 960, r));
        EXPECT_EQ(Ticks(1), c.track1);
        EXPECT_EQ(Ticks(2), c.track2);
        EXPECT_EQ(T(1).UndoData.size(), c.allTracks ? 1u : 0u);
        ASSERT_EQ(T(2).UndoData.size(), 1u);
        ASSERT_TRUE(UndoTrack(model, 2));
        EXPECT_EQ(Ticks(2), std::vector<int32_t>{5000});
        if (c.allTracks) {
            ASSERT_TRUE(UndoTrack(model, 1));
            EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, kBar}));
        }
    }
    // Whole-bar stepping of the amount: a bar more or less, never below none.
    EXPECT_EQ(StepBars(StepBars(StepBars(1, true), true), false), 2);
    EXPECT_EQ(StepBars(0, false), 0);
    // 4810 ticks are five quarters and 10 ticks, which is one bar, one beat and 10 ticks. An
    // amount counts from zero, unlike a position in the song.
    EXPECT_EQ(ShiftAmountText(5 * 960 + 10, 960, 4), "001 : 001 : 010");
    EXPECT_EQ(PositionText(12, 3, 0), "012 : 003 : 000");
}

TEST_F(PianoRollPaste, PasteWithInsertShiftsFirstAndUndoEmptiesAnEmptyDestination) {
    Data(1) = {NoteEv(kBar, 0, 60, 1, 10)};
    const PasteRequest r = InsertFirst(2, kBar, kBar);
    ASSERT_TRUE(PasteIntoSong(model, {NoteEv(0, 0, 72, 1, 960)}, 960, r));
    // The request leaves ShiftAllTracks at its default, and track 1 is moved as well.
    EXPECT_EQ(Ticks(1), std::vector<int32_t>{2 * kBar});
    // The pasted note stays on the cursor. Were the room made after the paste, this note would be
    // pushed on to 2 * kBar.
    EXPECT_EQ(Ticks(2), std::vector<int32_t>{kBar});
    // One step covers both the room and the pasted events, so a single undo brings back the empty
    // track.
    ASSERT_TRUE(UndoTrack(model, 2));
    EXPECT_TRUE(Data(2).empty());
}

TEST_F(PianoRollPaste, OneBulkInsertEqualsInsertingEventByEvent) {
    // Fixed seeds keep a failure repeatable, and the trace names the seed.
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto tick = [&random] { return int32_t(random() % (8 * kBar)); };
        TrackEvents source, existing;
        for (int i = 0; i < 60; ++i)
            source.push_back(i % 3 ? NoteEv(tick(), 0, uint8_t(random() % 128), 1, 100)
                                   : Ev(tick(), kController, 0, 7, uint8_t(random() % 128)));
        // The order of equal ticks does not matter here, since both routes receive the same
        // finished list of events.
        std::sort(source.begin(), source.end(),
                  [](const TrackDataRec& a, const TrackDataRec& b) { return a.When < b.When; });
        // Each existing note has its own key, 0 to 79, so a wrong order among equal ticks shows up
        // in the comparison.
        for (int i = 0; i < 80; ++i)
            existing.push_back(NoteEv(tick(), 0, uint8_t(i), 1, 50));
        std::stable_sort(
            existing.begin(), existing.end(),
            [](const TrackDataRec& a, const TrackDataRec& b) { return a.When < b.When; });
        // Both tracks use channel 0, which leaves the track number as the one intended difference
        // between the two results.
        Tracks({0, 0});
        Data(1) = Data(2) = existing;
        PastePlan plan;
        plan.Track = 1;
        plan.Cursor = int32_t(random() % kBar);
        plan.Repeats = 3;
        const TrackEvents events = PastedEvents(source, 480, Io(), plan);
        ASSERT_TRUE(model.InsertEvents(1, events));
        for (TrackDataRec ev : events) {
            ev.Trck = 2;
            ASSERT_GE(model.InsertEvent(2, ev, true), 0);
        }
        ASSERT_EQ(Data(1).size(), Data(2).size());
        for (size_t i = 0; i < Data(1).size(); ++i) {
            TrackDataRec a = Data(1)[i], b = Data(2)[i];
            // The track number is cleared in the copies only; all else, including the order of
            // events on the same tick, has to match.
            a.Trck = b.Trck = 0;
            EXPECT_EQ(a, b) << i;
        }
    }
}

TEST_F(PianoRollPaste, TrackWithoutChannelGetsAFreeOne) {
    // A channel of -1 marks a track that has none yet.
    Tracks({0, -1});
    PasteRequest r;
    r.Track = 2;
    ASSERT_TRUE(
        PasteIntoSong(model, {NoteEv(0, 0, 60, 1, 10), Ev(5, kController, 0, 7, 9)}, 960, r));
    ASSERT_GE(T(2).MidiChnl, 0);
    // Channel 0 already belongs to track 1, so the free one must be another.
    EXPECT_NE(T(2).MidiChnl, 0);
    for (const TrackDataRec& e : Data(2))
        EXPECT_EQ(e.Chnl, T(2).MidiChnl);
}

TEST_F(PianoRollPaste, RefusedWithoutChangeWhileRenderingOrForAnInvalidTrack) {
    Data(1) = {NoteEv(0, 0, 60, 1, 10)};
    // The request also asks for room at tick 0, so a refusal that came too late would show as
    // track 1's note moved to 3840.
    PasteRequest r = InsertFirst(1, 0, kBar);
    state.render = true;
    EXPECT_FALSE(PasteIntoSong(model, {NoteEv(0, 0, 72, 1, 10)}, 960, r));
    state.render = false;
    // The song has only tracks 1 and 2.
    r.Track = 3;
    EXPECT_FALSE(PasteIntoSong(model, {NoteEv(0, 0, 72, 1, 10)}, 960, r));
    EXPECT_EQ(Ticks(1), std::vector<int32_t>{0});
    EXPECT_TRUE(T(1).UndoData.empty());
    EXPECT_TRUE(midiChanged.empty());
}

TEST(PianoRollCopy, TakesTheTickedKindsAndUnselectsTheRest) {
    TrackEvents data = {NoteEv(0, 0, 60, 1, 10), Ev(1, kController, 0, 7, 1),
                        Ev(2, kController, 0, 10, 1), Ev(3, kProgramChange, 0, 5, 0),
                        NoteEv(4, 0, 62, 1, 10)};
    for (TrackDataRec& e : data)
        e.Selected = true;
    // The last note is of a ticked kind but not selected, so it must stay out of the copy.
    data[4].Selected = false;
    CopyKinds kinds;
    kinds.Notes = kinds.CurrentController = true;
    // With 107 as the last argument the copy takes controller 7 and leaves out controller 10 and
    // the program change.
    const TrackEvents copied = TakeCopiedEvents(data, kinds, 107);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].Note, 60);
    EXPECT_EQ(copied[1].Note, 7);
    // The call also changes its input: only the events that were copied remain selected.
    const bool selected[] = {true, true, false, false, false};
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i].Selected, selected[i]) << i;
    EXPECT_EQ(EventCountText(1), "1 event");
    EXPECT_EQ(EventCountText(0), "0 events");
}

} // namespace
} // namespace tv::test
