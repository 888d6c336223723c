// The track grid's window-free rules: column spreading, the activity taken per notification,
// and which commands the focused track allows.
#include "core/song.h"
#include "player/column_spread.h"
#include "player/command_enabling.h"
#include "player/track_activity.h"
#include "player/track_colors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tv {
namespace {

// The grid's columns at screen scale 1: base widths, with 3, 7, 11 and 12 proportional.
std::vector<GridColumn> GridColumns() {
    // The fixed columns add up to 442 and the proportional ones to 500. With one extra pixel for
    // each of the 15 columns, 442 + 15 = 457 pixels are gone before the proportional columns get a
    // share.
    const int base[] = {33, 38, 40, 120, 40, 40, 43, 120, 18, 35, 40, 170, 90, 75, 40};
    std::vector<GridColumn> columns;
    for (int c = 0; c < 15; ++c) {
        const bool proportional = c == 3 || c == 7 || c == 11 || c == 12;
        // The same number goes into the first and the last member, so a column's base width and
        // its current width start out equal.
        columns.push_back({base[c], proportional, base[c]});
    }
    return columns;
}

// Checks the exact widths of the four proportional columns, then that the fixed ones keep theirs
// and that the whole row fills the requested width to the pixel.
TEST(ColumnSpread, ProportionalColumnsShareTheWidthAndColumnElevenTakesTheRest) {
    struct Case {
        int width;
        int name, program, source, preset; // columns 3, 7, 11, 12
    };
    // The four numbers of a row must add up to width - 457. For 1200 that is 743 = 177 + 177 + 256
    // + 133, and for 700 it is 243 = 58 + 58 + 83 + 44. Changing a base width means working all of
    // these out again.
    const Case cases[] = {
        {700, 58, 58, 83, 44},          // narrower than designed
        {1200, 177, 177, 251 + 5, 133}, // rounding leaves 5 for column 11
        {1461, 240, 240, 340 + 4, 180}, // twice the design
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The last argument names the column that absorbs the rounding remainder, which is why
        // only w[11] is written as a sum in the cases.
        const std::vector<int> w = SpreadColumnWidths(GridColumns(), c.width, 1, 11);
        EXPECT_EQ(w[3], c.name);
        EXPECT_EQ(w[7], c.program);
        EXPECT_EQ(w[11], c.source);
        EXPECT_EQ(w[12], c.preset);
        int total = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            // A column takes up one pixel more than its width, so the sum of the bare widths would
            // fall 15 short of the requested width.
            total += w[i] + 1;
            if (!GridColumns()[i].Proportional) {
                EXPECT_EQ(w[i], GridColumns()[i].Width) << i;
            }
        }
        EXPECT_EQ(total, c.width);
    }
}

// Puts three tracks on channels 0 to 2 into the global song, which the code under test reads
// directly instead of taking it as an argument.
class TrackActivity : public testing::Test {
protected:
    void SetUp() override {
        for (int t = 1; t <= 3; ++t) {
            DefaultTrack(t);
            // A channel of 0 or more is needed for a track to report activity; the first test sets
            // -1 on track 3 to show the opposite.
            Song().TrackInfo[size_t(t)].MidiChnl = static_cast<int8_t>(t - 1);
        }
        Song().NumTracks = Song().NumMidiTracks = 3;
    }
    // The song is shared by the tests of this program, so the tracks and counts go back to empty
    // here; otherwise a later test would start with three tracks and leftover queues.
    void TearDown() override {
        for (int t = 1; t <= 3; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
    }
    static TrackInfoRec& Track(int t) { return Song().TrackInfo[size_t(t)]; }
};

// Follows two queued values per track through several notifications. A call takes one value from
// the queue of a sounding track, while a muted track shows 0 and its queue is not touched.
TEST_F(TrackActivity, OneValuePerNotificationAndMutedTracksKeepTheirQueue) {
    // Multiplying by the track number gives each track its own values: 4 and 7 for track 1, 8 and
    // 14 for track 2, 12 and 21 for track 3. A value read from the wrong queue would therefore
    // show up.
    for (int v : {4, 7})
        for (int t = 1; t <= 3; ++t)
            Track(t).MaxNotesPlaying.Push(v * t);
    Track(2).Play = false;  // muted
    Track(3).MidiChnl = -1; // no channel
    TakeTrackActivity();
    EXPECT_EQ(Track(1).MaxNotesPlaying0, 4);
    EXPECT_EQ(Track(2).MaxNotesPlaying0, 0);
    EXPECT_EQ(Track(3).MaxNotesPlaying0, 0);
    TakeTrackActivity();
    EXPECT_EQ(Track(1).MaxNotesPlaying0, 7);
    // An empty queue must reset the shown value to 0 and not leave the last 7 standing.
    TakeTrackActivity(); // the queue is empty now
    EXPECT_EQ(Track(1).MaxNotesPlaying0, 0);
    Track(2).Play = true; // unmuted: the values it kept come out in order
    TakeTrackActivity();
    EXPECT_EQ(Track(2).MaxNotesPlaying0, 8);
    TakeTrackActivity();
    EXPECT_EQ(Track(2).MaxNotesPlaying0, 14);
}

// Fills the queue until Push refuses, then copies the track and reads the original, so the copy is
// also shown not to drain the source.
TEST_F(TrackActivity, AFullQueueDropsNewValuesAndACopyStartsEmpty) {
    ActivityQueue& q = Track(1).MaxNotesPlaying;
    int pushed = 0;
    // The counter is both the value pushed and the number accepted. The refused value equals the
    // final count, and the accepted ones run from 0 to kCapacity - 2.
    while (q.Push(pushed))
        ++pushed;
    EXPECT_EQ(pushed, int(ActivityQueue::kCapacity) - 1);
    const TrackInfoRec copy = Track(1);
    EXPECT_TRUE(copy.MaxNotesPlaying.Empty());
    // Starts at -1 so that the expected 0 can only come from Pop. Reading 0 first also shows that
    // a full queue rejects the newest value and does not overwrite the oldest.
    int32_t first = -1;
    ASSERT_TRUE(q.Pop(first));
    EXPECT_EQ(first, 0);
}

// Starting from the peak of 2000, silence gives 2000 x 0.9 = 1800, then 1620, then 1458. A new
// value above the falling one replaces it at once.
TEST(PolyphonyGauge, FallsByATenthPerNotificationAndJumpsToNewPeaks) {
    int slide = SlidePolyphony(0, 2000);
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i)
        shown.push_back(slide = SlidePolyphony(slide, 0));
    EXPECT_EQ(shown, (std::vector<int>{1800, 1620, 1458}));
    EXPECT_EQ(SlidePolyphony(1458, 1500), 1500);
    // 1300 is below the decayed 1312, so the gauge keeps to its fall and does not drop straight to
    // the new value.
    EXPECT_EQ(SlidePolyphony(1458, 1300), 1312); // trunc(1458 * 0.9)
}

TEST(TrackColours, SameOnEveryStartAndLayersTakeTheirParentsColour) {
    // Two separately built objects must agree on each colour, so the colours cannot depend on a
    // random seed or on state left by an earlier object.
    const TrackColors a, b;
    for (int t = 1; t <= 255; ++t)
        EXPECT_EQ(a.Color(t), b.Color(t));
    for (int t = 2; t <= 255; ++t) {
        // Adds the differences of the three 8-bit colour parts. Tracks 2 to 255 must be more than
        // 80 away from track 1 in total, though they are not compared with each other.
        int distance = 0;
        for (int shift = 0; shift < 24; shift += 8)
            distance +=
                std::abs(int((a.Color(t) >> shift) & 255) - int((a.Color(1) >> shift) & 255));
        EXPECT_GT(distance, 80) << t;
    }
    DefaultTrack(1);
    DefaultTrack(3);
    // With two MIDI tracks out of three, track 3 lies past the MIDI tracks and counts as a layer,
    // so its ParentTrack decides the colour shown.
    Song().NumMidiTracks = 2;
    Song().NumTracks = 3;
    Song().TrackInfo[1].OrigTrack = 1;
    Song().TrackInfo[3].ParentTrack = 1;
    EXPECT_EQ(a.ShownColor(3), a.Color(1));
    Song().TrackInfo[3].ParentTrack = 0;
    Song().NumTracks = Song().NumMidiTracks = 0;
}

// A valid track of a loaded song, idle, with an audio output and effects known.
CommandInputs Idle() {
    // Fields not set here keep the defaults of CommandInputs. The cases below copy this state and
    // change only what they are about.
    CommandInputs in;
    in.Track = 1;
    in.NumTracks = 3;
    in.Effects = true;
    in.HasMidiFile = true;
    in.HasChannel = true;
    in.TrackPageShown = true;
    return in;
}

// Runs a table of player states through DecideCommands and checks a few telling controls in each,
// not the complete decision.
TEST(CommandEnabling, EdgeCases) {
    struct Expect {
        const char* control;
        // Three outcomes are kept apart: on, off, and no decision. A control that must be left
        // alone fails the test if it is decided as false.
        std::optional<bool> enabled; // nullopt: left as it is
    };
    struct Case {
        const char* name;
        CommandInputs in;
        std::vector<Expect> expect;
    };
    // Built from the defaults and not from Idle(), so it has neither a file nor a valid track;
    // only Effects is switched on.
    CommandInputs noFile;
    noFile.Effects = true;
    CommandInputs playing = Idle();
    playing.RenderExists = playing.Playing = true;
    CommandInputs audio = Idle();
    audio.AudioTrack = true;
    audio.HasChannel = false;
    // Copies the audio case and differs only in the armed track. Track 1 is current and track 2 is
    // armed, which turns arming from allowed to refused.
    CommandInputs armedElsewhere = audio;
    armedElsewhere.ArmedTrack = 2;
    CommandInputs midiOut = Idle();
    midiOut.MidiOut = true;
    CommandInputs tempo = Idle();
    tempo.MetaOnly = true;
    CommandInputs preview = Idle();
    preview.PreviewPlaying = true;
    CommandInputs noDevice = Idle();
    // With -2 as the port, playing to the line is refused, but rendering to a file stays possible
    // because it needs no output device.
    noDevice.AudioOutputPort = -2;
    CommandInputs vsti = Idle();
    vsti.Vsti = true;
    CommandInputs liveInput = Idle();
    liveInput.RenderExists = liveInput.Recording = true;
    const Case cases[] = {
        {"no file, no track",
         noFile,
         {{"Main.btnDeleteTrack", false},
          {"Main.btnSelSF2File", false},
          {"Setup.btnAssignVSTi", false},
          {"SynthRack.DropAll", true},
          {"Main.btnPlayToLine", std::nullopt},
          {"Main.SaveArrangement1", std::nullopt}}},
        {"idle sound track",
         Idle(),
         {{"Main.btnPlayToLine", true},
          {"Main.btnNewTrack", true},
          {"Main.btnSelSF2File", true},
          {"Main.btnVstBus", true},
          {"Main.ArmForRecording1", false},
          {"Main.mnuDalmik", true},
          {"Main.pmTrackExtras", true}}},
        {"playing",
         playing,
         {{"Main.btnPlayToLine", std::nullopt},
          {"Main.btnPlayToFile", std::nullopt},
          {"Main.btnDeleteTrack", false},
          {"Main.btnNewTrack", false},
          {"Main.NewMidiFile1", false},
          {"Main.btnMidiChannel", false},
          {"Main.btnSelSF2File", true},
          {"Main.mnuDalmik", false}}},
        {"audio track, nothing armed",
         audio,
         {{"Main.ArmForRecording1", true},
          {"Main.ChangeAudioTrack1", true},
          {"Main.btnMidiChannel", false},
          {"Main.btnBanks", false},
          {"Main.btnMidiProg", false},
          {"Main.btnAddTrackLayer", false},
          {"Main.btnTrackExtras1", true}}},
        {"audio track, another armed",
         armedElsewhere,
         {{"Main.ArmForRecording1", false}, {"TrackEdit.btnRecordAudio", false}}},
        {"MIDI-out track",
         midiOut,
         {{"Main.btnMidiOutPort", true},
          {"Main.btnSelSF2File", false},
          {"Main.btnSelPreset", false},
          {"Main.btnPSM", false},
          {"Main.btnVstBus", false},
          {"Main.btnAssignVSTi", false}}},
        {"tempo-only track",
         tempo,
         {{"Main.btnPlaySolo", true},
          {"Main.btnMidiChannel", true},
          {"Main.btnBanks", true},
          {"Main.btnSelSF2File", false},
          {"Main.AssignVSTInstrument1", false}}},
        {"preview playing",
         preview,
         {{"Main.SaveArrangement1", false},
          {"Main.SaveArrangementAs1", false},
          {"Main.btnSaveArr", false},
          {"Main.OpenMidiInExternalEditor1", false},
          {"Main.btnNewTrack", false}}},
        {"no audio device",
         noDevice,
         {{"Main.btnPlayToLine", false},
          {"Main.btnPlayToBoth", false},
          {"Main.btnPlayToFile", true}}},
        {"VST instrument", vsti, {{"Main.mnuDalmik", false}, {"TrackEdit.btnDalmik", false}}},
        {"live MIDI input",
         liveInput,
         {{"Main.mnuDalmik", false},
          {"TrackEdit.btnDalmik", false},
          {"Main.btnMidiOutPort", false},
          {"Main.btnNewTrack", false},
          {"Main.btnSelSF2File", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandDecision d = DecideCommands(c.in);
        for (const Expect& e : c.expect)
            EXPECT_EQ(d.Find(e.control), e.enabled) << e.control;
    }
    EXPECT_EQ(DecideCommands(vsti).PresetCaption, "VSTI Prog");
    // Comparing an optional with false fails when it is empty, so this demands a decision to hide
    // the pages, unlike the file-less case below, where no decision may be made.
    EXPECT_EQ(DecideCommands(vsti).LayerPagesShown, false);
    EXPECT_EQ(DecideCommands(Idle()).PresetCaption, "SF2 Preset");
    EXPECT_FALSE(DecideCommands(noFile).LayerPagesShown.has_value());
}

} // namespace
} // namespace tv
