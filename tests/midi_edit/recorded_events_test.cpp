// A MIDI input recording taken into the song: tick conversion with one tempo, note lengths from
// note-offs, the landing bar, replace, append and mix, and data bytes a file can hold.
#include "core/bank_select.h"
#include "editors/midi/recorded_events.h"
#include "editors/midi/track_undo.h"
#include "tests/midi_edit/edit_fixture.h"

namespace tv::test {
namespace {

// The event holds no channel of its own; the index of the list it is put in gives the channel. The
// time is in milliseconds and becomes ticks in UseRecording.
RecordedEvent On(uint32_t ms, uint8_t key, uint8_t vel = 100) {
    return {kNoteOn, key, vel, ms};
}
// A note-off makes no event of its own in the track; it only sets the length of an open note of
// the same key.
RecordedEvent Off(uint32_t ms, uint8_t key) {
    return {0x80, key, 0, ms};
}
RecordedEvent Cc(uint32_t ms, uint8_t cc, uint8_t value) {
    return {kController, cc, value, ms};
}

class RecordedEventsDialogModel : public MidiEditTest {
protected:
    // 500000 microseconds per quarter at PPQN 480 make 0.96 ticks per millisecond, so 500 ms are
    // 480 ticks, and the expected bars are 1920 ticks long. Track t gets channel t - 1, so the
    // recording in lists[0] ends up in Data(1) and lists[9] in Data(10).
    void SetUp() override {
        MidiEditTest::SetUp();
        Io().PPQN = 480;
        Song().CurrentTempo = 500000;
        Tracks({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    }
    RecordingChoice Take(std::initializer_list<int> channels,
                         RecordingUse use = RecordingUse::Replace, int atBar = 1) {
        RecordingChoice choice;
        for (int c : channels)
            choice.Taken[size_t(c)] = true;
        choice.Use = use;
        choice.AtBar = atBar;
        return choice;
    }
    // The fields a taken event is compared by; the defaulted operator== lets EXPECT_EQ compare
    // whole vectors in order.
    struct Brief {
        int32_t When;
        uint8_t Ctrl, Note, Vel;
        int32_t Length;
        bool operator==(const Brief&) const = default;
    };
    std::vector<Brief> Events(int t) {
        std::vector<Brief> out;
        for (const TrackDataRec& e : Data(t))
            out.push_back({e.When, e.Ctrl, e.Note, e.Vel, e.NLength});
        return out;
    }
    // Input to UseRecording, which empties it, so a test that takes a second recording must fill
    // it again first.
    RecordedLists lists;
};

// Channels with an empty list get no line. The count is of raw events: the note-on and note-off on
// channel 0 make 2, although they would become one note.
TEST_F(RecordedEventsDialogModel, LinesNameEachRecordedChannelWithItsCount) {
    lists[0] = {On(0, 60), Off(10, 60)};
    lists[9] = {On(5, 36)};
    const std::vector<RecordedLine> lines = RecordedLines(lists);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Text, " 0: 2");
    EXPECT_EQ(lines[1].Text, " 9: 1");
    EXPECT_EQ(lines[1].Channel, 9);
}

// Time zero is the first note-on, not the first event. In the bar 3 case the note at 100 ms lands
// at 2 * 1920 = 3840, and the controller 1000 ms later at 3840 + 960 = 4800. A note without a
// note-off keeps length 0, which is why a note-off at the same time must give 1. A note-off for a
// key that is not open, such as 61, changes nothing.
TEST_F(RecordedEventsDialogModel, TicksLengthsAndTheLandingBar) {
    struct Case {
        const char* name;
        std::vector<RecordedEvent> events;
        int atBar;
        int32_t tempo;
        std::vector<Brief> expected;
    };
    const Case cases[] = {
        {"1000 ms at 500000/480 is 960 ticks",
         {On(2000, 60), Off(2500, 60), On(3000, 62), Off(3250, 62)},
         1,
         500000,
         {{0, kNoteOn, 60, 100, 480}, {960, kNoteOn, 62, 100, 240}}},
        {"tempo 0 counts as 500000",
         {On(0, 60), On(1000, 61)},
         1,
         0,
         {{0, kNoteOn, 60, 100, 0}, {960, kNoteOn, 61, 100, 0}}},
        {"a note-off at the note-on's time gives length 1",
         {On(0, 60), Off(0, 60)},
         1,
         500000,
         {{0, kNoteOn, 60, 100, 1}}},
        {"the first note-on lands at the bar; earlier events go to 0",
         {Cc(0, 7, 90), On(2000, 60), Off(3000, 60)},
         1,
         500000,
         {{0, kController, 7, 90, 0}, {0, kNoteOn, 60, 100, 960}}},
        {"bar 3",
         {On(100, 60), Cc(1100, 7, 1)},
         3,
         500000,
         {{3840, kNoteOn, 60, 100, 0}, {4800, kController, 7, 1, 0}}},
        {"the earliest open note of a key is closed first",
         {On(0, 60), On(500, 60), Off(1000, 60), Off(1500, 60), Off(1600, 61)},
         1,
         500000,
         {{0, kNoteOn, 60, 100, 960}, {480, kNoteOn, 60, 100, 960}}},
        {"without note-ons every event is at 0",
         {Cc(0, 7, 1), Cc(5000, 7, 2)},
         3,
         500000,
         {{0, kController, 7, 1, 0}, {0, kController, 7, 2, 0}}},
        {"a drum bank select sent as 2 is kept as 2",
         {Cc(0, 0, 130), On(10, 36)},
         1,
         500000,
         {{0, kController, 0, 2, 0}, {0, kNoteOn, 36, 100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data(1).clear();
        Song().CurrentTempo = c.tempo;
        lists[0] = c.events;
        ASSERT_TRUE(UseRecording(model, lists, Take({0}, RecordingUse::Replace, c.atBar)));
        EXPECT_EQ(Events(1), c.expected);
        EXPECT_TRUE(lists[0].empty());
    }
    // The last case set 500000, so this shows that taking a recording leaves the song's tempo
    // alone.
    EXPECT_EQ(Song().CurrentTempo, 500000);
}

// The tracks taken share one start and one time zero. Track 1 ends in bar 7, so both recordings
// begin at bar 8, even though track 2 ends in bar 1. The note on channel 1 comes 500 ms after the
// first note-on of the two lists and so stands 480 ticks into that bar.
TEST_F(RecordedEventsDialogModel, AppendStartsInTheBarAfterTheTracksLastEvent) {
    Data(1) = {NoteEv(6 * 1920 + 100, 0, 50, 1, 10)}; // bar 7
    Data(2) = {NoteEv(0, 1, 50, 1, 10)};
    lists[0] = {On(0, 60)};
    lists[1] = {On(500, 61)};
    ASSERT_TRUE(UseRecording(model, lists, Take({0, 1}, RecordingUse::Append)));
    ASSERT_EQ(Data(1).size(), 2u);
    EXPECT_EQ(Data(1)[1].When, 7 * 1920); // bar 8, beat 1
    int32_t bar = 0, beat = 0, tick = 0;
    Io().GetBarBeatTick(Data(1)[1].When, bar, beat, tick);
    EXPECT_EQ(bar, 8);
    EXPECT_EQ(beat, 1);
    EXPECT_EQ(Data(2)[1].When, 7 * 1920 + 480);
}

// The recorded note lands at bar 2, tick 1920, where key 51 already stands; on equal ticks the old
// event must stay in front.
TEST_F(RecordedEventsDialogModel, MixKeepsOldEventsFirstAndReplaceCanBeUndone) {
    Data(1) = {NoteEv(0, 0, 50, 1, 10), NoteEv(1920, 0, 51, 1, 10)};
    lists[0] = {On(0, 60)};
    ASSERT_TRUE(UseRecording(model, lists, Take({0}, RecordingUse::Mix, 2)));
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, 1920, 1920}));
    EXPECT_EQ(Data(1)[1].Note, 51);
    EXPECT_EQ(Data(1)[2].Note, 60);

    lists[0] = {On(0, 70)};
    ASSERT_TRUE(UseRecording(model, lists, Take({0})));
    EXPECT_EQ(Data(1).size(), 1u);
    // One undo takes back the whole replacement and returns to the mixed state of three events,
    // not to the two from before the mix.
    ASSERT_TRUE(UndoTrack(model, 1));
    EXPECT_EQ(Data(1).size(), 3u);
}

// A ticked channel without a track is passed over and the call still succeeds. Channel 3 has a
// track but is not ticked, so its recording is dropped: its list is emptied like the others.
TEST_F(RecordedEventsDialogModel, OnlyCheckedChannelsWithATrackAreTakenAndAllListsAreFreed) {
    Song().NumMidiTracks = Song().NumTracks = 9; // channel 9 has no track 10
    lists[0] = {On(0, 60)};
    lists[3] = {On(0, 61)};
    lists[9] = {On(0, 36)};
    ASSERT_TRUE(UseRecording(model, lists, Take({0, 9})));
    EXPECT_EQ(Data(1).size(), 1u);
    EXPECT_TRUE(Data(4).empty());
    EXPECT_TRUE(Data(10).empty());
    for (const auto& list : lists)
        EXPECT_TRUE(list.empty());
}

// A data byte in a file goes up to 127, so 130 could not be written; 130 - 128 gives back the 2
// that was sent.
TEST_F(RecordedEventsDialogModel, DrumBankSelectKeepsTheSentValueForTheFile) {
    lists[9] = {Cc(0, 0, 130), On(10, 36)}; // sent as 2; the input adds 128 on drum channels
    ASSERT_TRUE(UseRecording(model, lists, Take({9})));
    ASSERT_EQ(Data(10).size(), 2u);
    EXPECT_EQ(ControllerFileValue(Data(10)[0]), 2);
}

// The second data byte holds the high seven bits and 8192 is the centre: 64 * 128 + 0 - 8192 = 0,
// 127 * 128 + 127 - 8192 = 8191, and two zero bytes give -8192. The result is stored in Tempo, as
// it does not fit the byte fields.
TEST_F(RecordedEventsDialogModel, PitchWheelCarriesItsSignedValueAndRendersRefuse) {
    const std::vector<RecordedEvent> bends = {
        {kPitchBend, 0, 64, 0}, {kPitchBend, 127, 127, 0}, {kPitchBend, 0, 0, 0}};
    lists[2] = bends;
    ASSERT_TRUE(UseRecording(model, lists, Take({2})));
    ASSERT_EQ(Data(3).size(), 3u);
    EXPECT_EQ(Data(3)[0].Tempo, 0);
    EXPECT_EQ(Data(3)[1].Tempo, 8191);
    EXPECT_EQ(Data(3)[2].Tempo, -8192);
    EXPECT_EQ(Data(3)[0].Chnl, 2);

    // While rendering, the call is refused and the track keeps its three events, but the recording
    // is freed all the same.
    state.render = true;
    lists[2] = bends;
    EXPECT_FALSE(UseRecording(model, lists, Take({2})));
    EXPECT_TRUE(lists[2].empty());
    EXPECT_EQ(Data(3).size(), 3u);
}

} // namespace
} // namespace tv::test
