/*
 * Builds the table of a song's beats, with tick, time in seconds, bar and beat, and checks the
 * lookups that search it. TableSong makes a small song, and its Build sets the last note's end,
 * clears the table and fills it again. Clearing is needed because a filled table is kept, even
 * when the speed changes. Times come from ticks, PPQN and the tempo in microseconds per quarter
 * note: at 480 PPQN and 500000, a beat of 480 ticks lasts 0.5 s.
 */
#include "player/beat_time_table.h"

#include "core/track_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace tv {
namespace {

// A song of MIDI tracks with one note each (the table only counts events) and track 1's tempo
// events; PPQN 480 and 4/4 unless a case changes them.
struct TableSong {
    // Must stay declared before io: the initializer of io creates the TMidiIO inside the song and
    // keeps a reference to it.
    std::unique_ptr<SongGlobals> song = std::make_unique<SongGlobals>();
    TMidiIO& io;
    TableSong() : io(*(song->MidiIO = std::make_unique<TMidiIO>())) {
        io.PPQN = 480;
        io.BarSize = 4;
        io.BeatSize = 4;
        song->NumMidiTracks = song->NumTracks = 2;
        // Without an event the song would get no table at all.
        AddNote(1, 0);
    }
    void AddNote(int track, int32_t when) {
        TrackDataRec e;
        e.When = when;
        e.Ctrl = kNoteOn;
        song->TrackInfo[size_t(track)].Data.push_back(e);
    }
    // Adds a MIDI set-tempo event, meta type 0x51. micros is the length of a quarter note: 500000
    // is 120 BPM, 1000000 is 60 BPM.
    void AddTempo(int track, int32_t when, int32_t micros) {
        TrackDataRec e;
        e.When = when;
        e.Ctrl = kMeta;
        e.Note = 0x51;
        e.Tempo = micros;
        song->TrackInfo[size_t(track)].Data.push_back(e);
    }
    void Signatures(std::vector<TBarsBeats> sigs) {
        // With an empty list the song's BarSize and BeatSize decide the metre.
        io.MultipleTimeSignatures = sigs.size() > 1;
        io.TimeSignature = std::move(sigs);
    }
    // The result refers to the table's own entries, so the next Build changes it; a test that
    // compares two builds has to copy them.
    const TimeEventArray& Build(int32_t lastNoteEnd, float speed = 1.0f) {
        io.lastNoteEnd = lastNoteEnd;
        table.Clear();
        table.GetTimeArray(*song, speed);
        return table.Entries();
    }
    BeatTimeTable table;
};

TEST(BeatTimeTable, FourFourAt120HasHalfSecondBeatsAndBarTwoAtEntryFour) {
    TableSong s;
    // 3000 lies between the beats at 2880 and 3360, so the table closes with entry 7 at 3360,
    // which is 7 * 0.5 = 3.5 s.
    const TimeEventArray& t = s.Build(3000);
    ASSERT_GE(t.size(), 8u);
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].Start, int32_t(i * 480)) << i;
        EXPECT_FLOAT_EQ(t[i].AbsTime, 0.5f * float(i)) << i;
        EXPECT_EQ(t[i].BeatNr, i);
        EXPECT_EQ(t[i].Bar, 1 + i / 4) << i;
        EXPECT_EQ(t[i].Beat, 1 + i % 4) << i;
    }
    EXPECT_EQ(t[4].Start, 1920);
    EXPECT_FLOAT_EQ(t[4].AbsTime, 2.0f);
    // The last entry is the first beat after the last note's end.
    EXPECT_EQ(t.back().Start, 3360);
    EXPECT_EQ(s.table.LastBeatIndex(), int(t.size()) - 1);
    // Filling the table also writes the stop tick back into the song's MIDI data.
    EXPECT_EQ(s.io.FullStopWhen, 3360);
    EXPECT_FLOAT_EQ(s.table.SongLengthSec(), 3.5f);
}

TEST(BeatTimeTable, SpeedFactorTwoHalvesTimesOnly) {
    TableSong s;
    // Copied, because the second build refills the same table.
    const TimeEventArray normal = s.Build(1920);
    const TimeEventArray fast = s.Build(1920, 2.0f);
    ASSERT_EQ(normal.size(), fast.size());
    for (size_t i = 0; i < fast.size(); ++i) {
        EXPECT_FLOAT_EQ(fast[i].AbsTime, normal[i].AbsTime / 2) << i;
        EXPECT_EQ(fast[i].Start, normal[i].Start);
        EXPECT_EQ(fast[i].Bar, normal[i].Bar);
        EXPECT_EQ(fast[i].Beat, normal[i].Beat);
    }
}

TEST(BeatTimeTable, TempoMapComesFromTrackOneOnly) {
    TableSong s;
    s.AddTempo(1, 0, 500000);
    s.AddTempo(1, 720, 1000000); // 120 -> 60 BPM between beats
    s.AddTempo(2, 0, 250000);    // ignored
    s.AddTempo(2, 480, 2000000); // ignored
    const TimeEventArray& t = s.Build(1920);
    EXPECT_FLOAT_EQ(t[1].AbsTime, 0.5f);
    // 720 ticks take 0.75 s and the other 240 take 0.5 s at the slower tempo. The next beat is
    // wholly at 60 BPM and adds 1 s.
    EXPECT_FLOAT_EQ(t[2].AbsTime, 1.25f); // 720 ticks at 120, 240 at 60
    EXPECT_FLOAT_EQ(t[3].AbsTime, 2.25f);
}

TEST(BeatTimeTable, TempoChangeOnABeatCountsForTheFollowingBeats) {
    TableSong s;
    s.AddTempo(1, 240, 500000); // the first tempo applies from tick 0
    // The beat at 960 keeps its time of 1.0 s; the new tempo first shows at 1440, which comes 0.25
    // s later.
    s.AddTempo(1, 960, 250000);
    const TimeEventArray& t = s.Build(1920);
    EXPECT_FLOAT_EQ(t[2].AbsTime, 1.0f);
    EXPECT_FLOAT_EQ(t[3].AbsTime, 1.25f);
}

TEST(BeatTimeTable, WithoutTempoEventsCurrentTempoHolds) {
    TableSong s;
    s.song->CurrentTempo = 1000000;
    EXPECT_FLOAT_EQ(s.Build(960)[1].AbsTime, 1.0f);
}

TEST(BeatTimeTable, SignaturesSetBeatLengthAndOpenBarsOnTheirTick) {
    struct Case {
        const char* name;
        int32_t ppqn;
        std::vector<TBarsBeats> sigs;
        uint16_t barSize, beatSize;
        std::vector<std::tuple<int32_t, int, int>> firstEntries; // tick, bar, beat
    };
    // A beat has PPQN * 4 / note value ticks, so 6/8 gives 480 * 4 / 8 = 240. For PPQN 1 and
    // sixteenths the whole-number result is 0, and without a minimum of one tick the table would
    // never advance. In the second case the beat from 480 is cut short at 600, and bars of three
    // beats follow: 600, 1080, 1560, then bar 3 at 2040.
    const Case cases[] = {
        {"6/8 gives 240-tick beats",
         480,
         {},
         6,
         8,
         {{0, 1, 1},
          {240, 1, 2},
          {480, 1, 3},
          {720, 1, 4},
          {960, 1, 5},
          {1200, 1, 6},
          {1440, 2, 1}}},
        {"a signature between beats starts a bar on its tick",
         480,
         {{0, 1, 1, 4, 4, 0}, {600, 2, 1, 4, 3, 0}},
         4,
         4,
         {{0, 1, 1}, {480, 1, 2}, {600, 2, 1}, {1080, 2, 2}, {1560, 2, 3}, {2040, 3, 1}}},
        {"PPQN 1 with 1/16 still advances",
         1,
         {},
         4,
         16,
         {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {3, 1, 4}, {4, 2, 1}}},
        {"a zero note value counts as a quarter", 480, {}, 4, 0, {{0, 1, 1}, {480, 1, 2}}},
    };
    for (const Case& c : cases) {
        TableSong s;
        s.io.PPQN = c.ppqn;
        s.io.BarSize = c.barSize;
        s.io.BeatSize = c.beatSize;
        s.Signatures(c.sigs);
        // Eight quarters reach past the last entry listed in each case; the entries after it are
        // not compared.
        const TimeEventArray& t = s.Build(c.ppqn * 8);
        ASSERT_GE(t.size(), c.firstEntries.size()) << c.name;
        for (size_t i = 0; i < c.firstEntries.size(); ++i) {
            const auto [tick, bar, beat] = c.firstEntries[i];
            EXPECT_EQ(t[i].Start, tick) << c.name << " entry " << i;
            EXPECT_EQ(t[i].Bar, bar) << c.name << " entry " << i;
            EXPECT_EQ(t[i].Beat, beat) << c.name << " entry " << i;
            // BeatNr counts on through bar lines and signature changes, so it equals the index.
            EXPECT_EQ(t[i].BeatNr, i) << c.name;
        }
    }
}

TEST(BeatTimeTable, LastNoteOnABeatAddsOneEntry) {
    TableSong s;
    EXPECT_EQ(s.Build(1919).back().Start, 1920);
    // The closing entry must lie after the note's end, not on it, so an end exactly at 1920 needs
    // the beat at 2400.
    EXPECT_EQ(s.Build(1920).back().Start, 2400);
}

TEST(BeatTimeTable, RangeTimesInterpolateAndStopZeroIsTheEnd) {
    TableSong s;
    s.io.lastNoteEnd = 1900;
    s.song->PlayRangeStart = 720;
    s.song->PlayRangeStop = 0;
    // Returns the index of the last beat: an end at 1900 closes the table at 1920, and 1920 / 480
    // = 4.
    EXPECT_EQ(s.table.GetTimeArray(*s.song, 1.0f), 4);
    // 720 is halfway between the beats at 0.5 s and 1.0 s.
    EXPECT_FLOAT_EQ(s.table.StartAbsTime(), 0.75f);
    EXPECT_FLOAT_EQ(s.table.StopAbsTime(), 2.0f);
    s.song->PlayRangeStop = 1200;
    // The stop is read from the song again although the table is kept: 1200 is halfway between 1.0
    // s and 1.5 s.
    EXPECT_FLOAT_EQ(s.table.GetStopAbsTime(*s.song, 1.0f), 1.25f);
    s.song->PlayRangeStop = 100000; // beyond the last beat
    EXPECT_FLOAT_EQ(s.table.GetStopAbsTime(*s.song, 1.0f), 2.0f);
    // Kept until cleared: a new speed does not rebuild it.
    EXPECT_FLOAT_EQ(s.table.GetStartAbsTime(*s.song, 2.0f), 0.75f);
}

TEST(BeatTimeTable, SongWithoutEventsHasNoTable) {
    TableSong s;
    s.song->TrackInfo[1].Data.clear();
    // A start inside the song shows that the zero below comes from the missing table and not from
    // a range starting at 0.
    s.song->PlayRangeStart = 480;
    EXPECT_EQ(s.table.GetTimeArray(*s.song, 1.0f), -1);
    EXPECT_TRUE(s.table.Entries().empty());
    EXPECT_EQ(s.table.GetStartAbsTime(*s.song, 1.0f), 0);
    EXPECT_EQ(s.table.GetStopAbsTime(*s.song, 1.0f), 0);
    EXPECT_EQ(s.table.SongLengthSec(), 0);
}

TEST(BeatTimeTable, LookupsFindBeatsByTimeAndTick) {
    TableSong s;
    const TimeEventArray& t = s.Build(1900);   // beats at 0, 0.5 ... 2.0 s
    EXPECT_FLOAT_EQ(TimeOfTick(t, 960), 1.0f); // on a beat: exactly its time
    // 120 of the beat's 480 ticks have passed, a quarter of 0.5 s after 1.0 s.
    EXPECT_FLOAT_EQ(TimeOfTick(t, 1080), 1.125f);
    EXPECT_EQ(BeatAtOrAfterTime(t, 0.5f), 1);
    EXPECT_EQ(BeatAtOrAfterTime(t, 0.51f), 2);
    // -1 means that no beat qualifies: the table ends at 2.0 s, tick 1920.
    EXPECT_EQ(BeatAtOrAfterTime(t, 2.5f), -1);
    EXPECT_EQ(BeatAtOrAfterTick(t, 481), 2);
    EXPECT_EQ(BeatAtOrAfterTick(t, 1921), -1);
    EXPECT_EQ(BeatContainingTime(t, 0.99f), 1);
    // A beat's span includes its start but not its end, so 1.0 belongs to beat 2 and no longer to
    // beat 1.
    EXPECT_EQ(BeatContainingTime(t, 1.0f), 2);
    EXPECT_EQ(BeatContainingTime(t, 2.0f), -1); // the last beat has no span
    EXPECT_EQ(BeatContainingTime(t, -1.0f), -1);
}

TEST(BeatTimeTable, ManyTempoEventsAllCount) {
    TableSong s;
    for (int i = 0; i < 12000; ++i)
        s.AddTempo(1, i * 10, 500000);
    // Comes after 12000 equal tempo events, so it takes effect only if none of the list is cut
    // off.
    s.AddTempo(1, 120000, 1000000);
    const TimeEventArray& t = s.Build(121000);
    const int beat = BeatAtOrAfterTick(t, 120480);
    ASSERT_GE(beat, 0);
    // 250 beats of 0.5 s make 125 s up to tick 120000, and one beat at 60 BPM adds 1 s. Losing the
    // last event would give 125.5, well outside the tolerance.
    EXPECT_NEAR(t[size_t(beat)].AbsTime, 126.0f, 0.05f); // 32-bit sums
}

} // namespace
} // namespace tv
