// The merged event list: order of track events, note-offs and beats, bar numbers across time
// signatures, the closing records and the two-second tail.
#include "banks/sf2_riff.h"
#include "engine/render/merged_list.h"
#include "render_song_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

using engine::kBeat;
using engine::kEndMark;
using engine::kNoteOff;

// One line per entry: "beat 480 bar 1", "on 60 t1 @0", "off 60 t1 @480", "cc 7 t2 @480" ...
std::string Describe(const TrackDataRec& e) {
    const std::string at = " @" + std::to_string(e.When);
    const std::string t = " t" + std::to_string(e.Trck);
    switch (e.Ctrl) {
    case kBeat:
        // A beat record carries its bar number in NLength.
        return "beat " + std::to_string(e.When) + " bar " + std::to_string(e.NLength);
    case kEndMark:
        return "end" + at;
    case kNoteOff:
        return "off " + std::to_string(e.Note) + t + at;
    case kNoteOn:
        return "on " + std::to_string(e.Note) + t + at;
    case kController:
        // The closing pedal is a controller record marked by its Vel, so it is told apart before
        // the ordinary controllers.
        if (e.Vel == engine::kClosingPedal) return "pedal" + at;
        return "cc " + std::to_string(e.Note) + t + at;
    case kMeta:
        return "meta " + std::to_string(e.Note) + at;
    default:
        return "status " + std::to_string(e.Ctrl) + at;
    }
}

// Builds a merged list from a small song and turns it into text lines for comparison. The song has
// to outlive the list's contents, because the entries and the song's notes point at each other.
class MergedListTest : public ::testing::Test {
protected:
    test::RenderSong song;
    engine::RenderSettings settings;
    engine::ChannelPresets presets{};
    engine::ChannelFlags hasNotes{};
    engine::TMergedList list;
    std::vector<std::string> status;

    // Finishes the song and merges it with neither FindPreset nor PrepareNote set, so tests about
    // order need no bank. Tests that want those callbacks fill their own context.
    bool Build() {
        song.Finish();
        engine::MergeContext ctx;
        ctx.Settings = &settings;
        ctx.Presets = &presets;
        ctx.ChannelHasNoteData = &hasNotes;
        ctx.Status = [this](const std::string& s) { status.push_back(s); };
        ctx.BeatTableEntries = 8;
        // Times a tempo in microseconds per beat this gives samples per tick: 500000 gives 45.94
        // at 480 ticks per beat.
        ctx.SamplesPerTickFactor = float(1e-6 / 480 * 44100);
        return list.Build(ctx);
    }
    std::vector<std::string> Lines(bool withBeats = true) const {
        std::vector<std::string> out;
        for (const TrackDataRec* e : list.Events)
            if (withBeats || e->Ctrl != kBeat) out.push_back(Describe(*e));
        return out;
    }
    // The entries up to (not including) the closing pedal record.
    std::vector<std::string> Body() const {
        std::vector<std::string> out;
        for (const TrackDataRec* e : list.Events) {
            // The merge adds the pedal and what follows it, so stopping here leaves the song's own
            // events and their beats.
            if (e->Ctrl == kController && e->Vel == engine::kClosingPedal) break;
            out.push_back(Describe(*e));
        }
        return out;
    }
    // Clearing writes to the song's notes to unlink them, so it is done while the song still
    // exists.
    void TearDown() override { list.Clear(); }
};

// The note ends at 480, on the tick of track 2's controller, and its note-off has to come first.
// At 960 track 2's controller was added before track 1's, so the expected order can only come from
// the track number.
TEST_F(MergedListTest, NoteOffComesBeforeASameTickEventAndLowerTracksFirst) {
    song.Track(1, 0);
    song.Track(2, 1);
    song.Note(1, 0, 60, 480);
    song.Controller(2, 480, 7, 100);
    song.Controller(2, 960, 10, 64);
    song.Controller(1, 960, 10, 30);
    ASSERT_TRUE(Build());
    const std::vector<std::string> want = {
        "beat 0 bar 1", "on 60 t1 @0",    "beat 480 bar 1", "off 60 t1 @480",
        "cc 7 t2 @480", "beat 960 bar 1", "cc 10 t1 @960",  "cc 10 t2 @960",
    };
    EXPECT_EQ(Body(), want);
    // The flag goes by channel and needs a note: channel 1 has controllers only and stays false.
    EXPECT_TRUE(hasNotes[0]);
    EXPECT_FALSE(hasNotes[1]);
}

// The beat grid starts at tick 0 although the first event comes two beats later.
TEST_F(MergedListTest, BeatsPrecedeTheFirstEventAndEventsOfTheirTick) {
    song.Track(1, 0);
    song.Note(1, 960, 64, 240);
    ASSERT_TRUE(Build());
    const std::vector<std::string> want = {"beat 0 bar 1", "beat 480 bar 1", "beat 960 bar 1",
                                           "on 64 t1 @960", "off 64 t1 @1200"};
    EXPECT_EQ(Body(), want);
}

TEST_F(MergedListTest, TrackNoteOffsSysExAndSilentNoteOnsAreLeftOut) {
    song.Track(1, 0);
    song.Note(1, 0, 60, 100);
    song.Add(1, 10, kNoteOn, 61, 0);          // velocity 0: no note
    song.Add(1, 20, engine::kNoteOff, 60, 0); // the render makes its own note-offs
    song.Add(1, 30, kSysEx, 0, 0);
    ASSERT_TRUE(Build());
    EXPECT_EQ(Lines(false).front(), "on 60 t1 @0");
    EXPECT_EQ(Lines(false)[1], "off 60 t1 @100");
    // The last note ends at 100, so the pedal falls on the next beat, 480. A record wrongly kept
    // from ticks 10, 20 or 30 would push these entries down.
    EXPECT_EQ(Lines(false)[2], "pedal @480");
}

TEST_F(MergedListTest, TimeSignatureBetweenBeatsMovesTheGrid) {
    song.Track(1, 0);
    song.Note(1, 0, 60, 100);
    song.Signature(1, 720, 4, 2);
    song.Note(1, 1500, 62, 100);
    ASSERT_TRUE(Build());
    std::vector<int32_t> beats;
    for (const TrackDataRec* e : list.Events)
        if (e->Ctrl == kBeat) beats.push_back(e->When);
    ASSERT_GE(beats.size(), 5u);
    // The signature at 720 starts a new grid there: 720 + 480 = 1200, then 1680. The old grid's
    // beat at 960 is gone.
    EXPECT_EQ(std::vector<int32_t>(beats.begin(), beats.begin() + 5),
              (std::vector<int32_t>{0, 480, 720, 1200, 1680}));
    for (const std::string& line : Lines())
        EXPECT_NE(line, "meta 88 @720"); // dropped
}

TEST_F(MergedListTest, NewDenominatorAtABeatKeepsOneBeatThere) {
    song.Track(1, 0);
    song.Note(1, 0, 60, 100);
    song.Note(1, 960, 60, 100);
    song.Signature(1, 960, 6, 3); // 6/8 from the third beat on: beats of 240 ticks
    song.Note(1, 1440, 62, 100);
    ASSERT_TRUE(Build());
    std::vector<int32_t> beats;
    for (const TrackDataRec* e : list.Events)
        if (e->Ctrl == kBeat && e->When <= 1440) beats.push_back(e->When);
    // Tick 960 is both the third beat of the old grid and the first of the new one, yet it appears
    // once. From there on beats are 480 * 4 / 8 = 240 ticks apart.
    EXPECT_EQ(beats, (std::vector<int32_t>{0, 480, 960, 1200, 1440}));
}

// A beat of a fractional number of ticks: each beat lies on the nearest tick of the grid, so
// the beats do not drift away from it however many there are.
TEST_F(MergedListTest, FractionalBeatLengthDoesNotDrift) {
    struct Case {
        int32_t ppqn;
        int dd; // denominator 2^dd
        double beatTicks;
    } cases[] = {{120, 6, 7.5}, {100, 5, 12.5}, {96, 7, 3}};
    // A beat lasts PPQN * 4 / 2^dd ticks, so 120 with dd 6 gives 480 / 64 = 7.5. The second note
    // lies 1000 beats in, which makes the grid long enough for a drift to show.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppqn);
        // The list goes first, since clearing it has to reach the notes of the song that is about
        // to be reset.
        list.Clear();
        song.Reset();
        Song().MidiIO->PPQN = c.ppqn;
        song.Track(1, 0);
        song.Signature(1, 0, 4, c.dd);
        song.Note(1, 0, 60, 10);
        song.Note(1, int32_t(1000 * c.beatTicks), 62, 10);
        ASSERT_TRUE(Build());
        int beat = 0;
        double worst = 0;
        for (const TrackDataRec* e : list.Events)
            if (e->Ctrl == kBeat) worst = std::max(worst, std::abs(e->When - beat++ * c.beatTicks));
        // Rounding each beat by itself is off by half a tick at most. Rounding 7.5 to 8 and adding
        // it up would be 500 ticks off after 1000 beats.
        EXPECT_LE(worst, 0.5);
        EXPECT_GT(beat, 1000);
    }
}

// Bar numbers follow the signature being entered: 4/4 for bar 1, then 3/4.
TEST_F(MergedListTest, BarNumbersUseTheBeatsPerBarOfTheSignatureEntered) {
    TMidiIO& io = *Song().MidiIO;
    io.MultipleTimeSignatures = true;
    // The signatures are given both in this list and as track events below. Bar 1 has four beats
    // of 480 ticks and ends at 1920; bar 2 has three and ends at 3360, where bar 3 begins.
    io.TimeSignature = {TBarsBeats{0, 1, 1, 4, 4, 0}, TBarsBeats{1920, 2, 1, 4, 3, 0}};
    song.Track(1, 0);
    song.Note(1, 0, 60, 100);
    song.Signature(1, 0, 4, 2);
    song.Signature(1, 1920, 3, 2);
    song.Note(1, 3360, 62, 100);
    ASSERT_TRUE(Build());
    std::vector<std::string> beats;
    for (const TrackDataRec* e : list.Events)
        if (e->Ctrl == kBeat && e->When <= 3360) beats.push_back(Describe(*e));
    const std::vector<std::string> want = {
        "beat 0 bar 1",    "beat 480 bar 1",  "beat 960 bar 1",  "beat 1440 bar 1",
        "beat 1920 bar 2", "beat 2400 bar 2", "beat 2880 bar 2", "beat 3360 bar 3",
    };
    EXPECT_EQ(beats, want);
}

// Closing records: the pedal at the beat after the last note end, the end mark two seconds of
// ticks later (120 BPM, PPQN 480: 1920 ticks), or right after with "Stop ... at end mark".
TEST_F(MergedListTest, EndMarkWithTwoSecondTailOrNone) {
    struct Case {
        bool stopAtEnd;
        int32_t tempo;
        int32_t endAt;
    };
    // The note ends at 700, so the closing pedal goes to the beat at 960 in each case. At 250000
    // microseconds per beat two seconds hold eight beats, 3840 ticks, so the tail follows the
    // song's tempo and is no fixed number of ticks.
    for (const Case& c : {Case{false, 500000, 960 + 1920}, Case{true, 500000, 960},
                          Case{false, 250000, 960 + 3840}}) {
        SCOPED_TRACE(c.endAt);
        list.Clear();
        song.Reset();
        settings.StopAtEnd = c.stopAtEnd;
        song.Track(1, 0);
        song.Tempo(1, 0, c.tempo);
        song.Note(1, 0, 60, 700);
        ASSERT_TRUE(Build());
        const TrackDataRec* end = list.Events.back();
        ASSERT_EQ(end->Ctrl, kEndMark);
        const TrackDataRec* before = list.Events[list.Events.size() - 2];
        EXPECT_EQ(end->When, c.endAt);
        // Without a tail the end mark shares its tick with the record before it, but it still has
        // to be the last entry.
        if (c.stopAtEnd) {
            EXPECT_EQ(end->When, before->When);
        }
        int pedals = 0;
        for (const TrackDataRec* e : list.Events)
            if (e->Ctrl == kController && e->Vel == engine::kClosingPedal) {
                ++pedals;
                EXPECT_EQ(e->When, 960);
            }
        EXPECT_EQ(pedals, 1);
    }
}

// Three notes on one channel meet two presets: the first at tick 0, the second from 480 on, and
// the first again after the program change at 900, whose Pointr is 0.
TEST_F(MergedListTest, ProgramChangesAndNotesPickTheChannelPreset) {
    RPresetData p0, p1;
    song.Track(1, 3).Progs.resize(2);
    Song().TrackInfo[1].Progs[1].When = 480;
    song.Note(1, 0, 60, 100);
    song.Note(1, 480, 62, 100);
    song.Note(1, 960, 64, 100);
    song.Add(1, 900, kProgramChange, 0, 0).Pointr = 0;
    // Called by hand, because this test passes its own context to the list and does not use the
    // fixture's Build.
    song.Finish();
    std::vector<std::pair<int, RPresetData*>> prepared;
    engine::MergeContext ctx;
    ctx.Settings = &settings;
    ctx.Presets = &presets;
    ctx.ChannelHasNoteData = &hasNotes;
    ctx.FindPreset = [&](int, int prog) { return prog == 0 ? &p0 : &p1; };
    ctx.PrepareNote = [&](TrackDataRec* e, RPresetData* p) { prepared.emplace_back(e->Note, p); };
    ctx.SamplesPerTickFactor = 0.1f;
    ASSERT_TRUE(list.Build(ctx));
    const std::vector<std::pair<int, RPresetData*>> want = {{60, &p0}, {62, &p1}, {64, &p0}};
    EXPECT_EQ(prepared, want);
    // After the merge the channel's slot holds the preset chosen last, not the one it started
    // with.
    EXPECT_EQ(presets[3], &p0);
}

TEST_F(MergedListTest, ProgressTextAndStopDuringTheMerge) {
    song.Track(1, 0);
    for (int i = 0; i < 200; ++i)
        song.Note(1, i * 120, 60, 60);
    ASSERT_TRUE(Build());
    EXPECT_EQ(status.front(), "Sorting events ... wait");
    EXPECT_NE(std::find(status.begin(), status.end(), "Preparing data for playback ... 5 %"),
              status.end());
    EXPECT_EQ(status.back(), "Finalizing ...");

    list.Clear();
    engine::MergeContext ctx;
    ctx.Settings = &settings;
    ctx.Presets = &presets;
    ctx.ChannelHasNoteData = &hasNotes;
    ctx.Status = [](const std::string& s) {
        // Raising the flag from the status callback stops the merge while it is under way, and
        // Build reports that by returning false.
        if (s.starts_with("Preparing")) engine::StopRequested() = true;
    };
    EXPECT_FALSE(list.Build(ctx));
    // The flag is global; left set, it would stop later merges too.
    engine::StopRequested() = false;
}

// Note-offs point back at their notes while the list lives; clearing unlinks them.
TEST_F(MergedListTest, ClearUnlinksTheNotes) {
    song.Track(1, 0);
    song.Note(1, 0, 60, 100);
    ASSERT_TRUE(Build());
    // A reference into the song's own data, so it stays usable after the list is cleared and shows
    // whether the link back was removed.
    TrackDataRec& on = Song().TrackInfo[1].Data[0];
    ASSERT_NE(on.NoteOffEvent, nullptr);
    EXPECT_EQ(on.NoteOffEvent->NoteOn, &on);
    list.Clear();
    EXPECT_EQ(on.NoteOffEvent, nullptr);
    EXPECT_TRUE(list.Events.empty());
}

} // namespace
} // namespace tv::engine
