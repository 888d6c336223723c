// Quantize: note starts onto the grid, lengths to the nearest straight, dotted or triplet
// length, triplet chains, and the command's undo step and message.
#include "editors/midi/note_quantize.h"
#include "editors/midi/track_undo.h"
#include "platform/log.h"
#include "tests/midi_edit/edit_fixture.h"

namespace tv::test {
namespace {

class PianoRollQuantize : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        SetLogCapture([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        SetLogCapture(nullptr);
        MidiEditTest::TearDown();
    }
    static QuantizeOptions Options(int32_t q, SnapDirection d, bool move, bool resize) {
        QuantizeOptions o;
        o.Resolution = q;
        o.Direction = d;
        o.MoveNotes = move;
        o.ResizeNotes = resize;
        return o;
    }
    int Triols() const { return int(std::count(log.begin(), log.end(), "triol!")); }
    std::vector<std::string> log;
};

TEST_F(PianoRollQuantize, MovesOffGridNotesOnlyAndNeverTickZero) {
    struct Case {
        SnapDirection direction;
        int32_t tick, expected;
    };
    const Case cases[] = {
        {SnapDirection::Closest, 181, 240},  {SnapDirection::Closest, 180, 120},
        {SnapDirection::Closest, 0, 0},      {SnapDirection::Backward, 121, 240},
        {SnapDirection::Backward, 239, 240}, {SnapDirection::Forward, 239, 120},
        {SnapDirection::Forward, 240, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.direction) << " " << c.tick);
        TrackEvents data = {CcEv(c.tick, 0, 7, 100), NoteEv(c.tick, 0, 60, 100, 120)};
        QuantizeEvents(data, 480, Options(120, c.direction, true, false));
        const bool noteFirst = data[0].Ctrl == kNoteOn;
        EXPECT_EQ(data[noteFirst ? 1 : 0].When, c.tick); // only notes move
        EXPECT_EQ(data[noteFirst ? 0 : 1].When, c.expected);
    }
}

TEST_F(PianoRollQuantize, LengthsGoToTheNearestStandardLength) {
    struct Case {
        int32_t ppqn, length, expected;
    };
    const Case cases[] = {
        {480, 110, 120},      // a straight sixteenth
        {480, 120, 120},      // already standard
        {480, 90, 90},        // a dotted thirty-second
        {480, 175, 180},      // a dotted eighth
        {7680, 46000, 46080}, // a dotted whole note above 16 bits
        {15, 5, 4},           // tiny resolutions finish
        {7, 1000, 1024},      {7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ppqn << " " << c.length);
        TrackEvents data = {NoteEv(0, 0, 60, 100, c.length)};
        QuantizeEvents(data, c.ppqn, Options(c.ppqn, SnapDirection::Forward, false, true));
        EXPECT_EQ(data[0].NLength, c.expected);
    }
    EXPECT_EQ(InitStaffData(7680).Dotted[0], 46080);
    EXPECT_EQ(InitStaffData(480).Straight[5], 60);
    EXPECT_EQ(InitStaffData(480).Triplet[6], 20);
    int32_t best = 0;
    EXPECT_EQ(GetClosestLength(30, 90, best), 30); // 60 and 120 lie as far: the longer
    EXPECT_EQ(best, 120);
    EXPECT_EQ(GetClosestLength(0, 3, best), 1); // a start of 0 counts as 1
    EXPECT_EQ(best, 4);
}

TEST_F(PianoRollQuantize, TripletChainsStayAndSingleTripletsAreResizedFromTheirOldLength) {
    // The middle note moves across two controllers; its flags go with it, and the events of
    // equal ticks keep their order.
    TrackEvents data = {NoteEv(0, 0, 60, 100, 160), CcEv(160, 0, 7, 1), CcEv(165, 0, 7, 2),
                        NoteEv(170, 0, 62, 100, 160), NoteEv(320, 0, 64, 100, 160)};
    EXPECT_TRUE(QuantizeEvents(data, 480, Options(160, SnapDirection::Closest, true, true)));
    EXPECT_EQ(Triols(), 1);
    const std::vector<int32_t> ticks = {0, 160, 160, 165, 320};
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(data[i].When, ticks[i]) << i;
    EXPECT_EQ(data[1].Vel, 1);   // the controller first
    EXPECT_EQ(data[2].Note, 62); // then the moved note
    for (size_t i : {0, 2, 4})
        EXPECT_EQ(data[i].NLength, 160) << i;

    // Alone, 150 becomes a triplet quarter (160) first, then from 150 again a straight 120
    // (from 160 it would have become a dotted 180).
    log.clear();
    TrackEvents single = {NoteEv(0, 0, 60, 100, 150), NoteEv(1920, 0, 60, 100, 160)};
    EXPECT_TRUE(QuantizeEvents(single, 480, Options(120, SnapDirection::Closest, true, true)));
    EXPECT_EQ(Triols(), 0);
    EXPECT_EQ(single[0].NLength, 120);
    EXPECT_EQ(single[1].NLength, 180);
}

TEST_F(PianoRollQuantize, ApplyTakesOneStepOrReportsNothingChanged) {
    Tracks({0});
    Io().PPQN = 480;
    Data(1) = {NoteEv(0, 0, 60, 100, 120), NoteEv(130, 0, 62, 100, 110),
               NoteEv(250, 0, 64, 100, 100)};
    Data(1)[1].Selected = true;
    model.Refresh(1, -1);
    const TrackEvents before = Data(1);
    QuantizeOptions o = Options(120, SnapDirection::Forward, true, true);
    o.AllNotes = false;
    ASSERT_EQ(QuantizeTrack(model, 1, o), QuantizeResult::Changed);
    EXPECT_EQ(Data(1)[1].When, 120);
    EXPECT_EQ(Data(1)[1].NLength, 120);
    EXPECT_EQ(Data(1)[2].When, 250); // not selected
    EXPECT_EQ(T(1).UndoData.size(), 1u);
    EXPECT_EQ(midiChanged, std::vector<bool>{true});
    ASSERT_TRUE(UndoTrack(model, 1));
    EXPECT_EQ(Data(1), before);

    // Every note on the grid with a standard length: the message, and no step stays.
    Data(1) = {NoteEv(0, 0, 60, 100, 120), NoteEv(240, 0, 62, 100, 480)};
    midiChanged.clear();
    EXPECT_EQ(QuantizeTrack(model, 1, Options(120, SnapDirection::Closest, true, true)),
              QuantizeResult::Unchanged);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"No events were changed"});
    EXPECT_TRUE(T(1).UndoData.empty());
    EXPECT_TRUE(midiChanged.empty());

    // Refused while a song renders, and for a track that does not exist.
    Data(1)[1].When = 250;
    state.render = true;
    EXPECT_EQ(QuantizeTrack(model, 1, o), QuantizeResult::Refused);
    EXPECT_EQ(Data(1)[1].When, 250);
    state.render = false;
    EXPECT_EQ(QuantizeTrack(model, 2, o), QuantizeResult::Refused);
    EXPECT_EQ(QuantizeTrack(model, 1, Options(0, SnapDirection::Closest, true, true)),
              QuantizeResult::Refused);
}

} // namespace
} // namespace tv::test
