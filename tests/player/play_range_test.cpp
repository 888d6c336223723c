/*
 * Checks how bar, beat and tick edits, markers and dragged marks become the play range of a song,
 * and how loop counts and the mini view's pixels are worked out. RangeSong builds a small song,
 * computes its length and sets the default range. The tests then change Edits or call a handler,
 * and read the outcome from PlayRangeStart and PlayRangeStop, which are in ticks. A stop of 0
 * stands for the song's end. The loop count tests and most mini view checks call plain functions
 * and need no song.
 */
#include "player/play_range.h"

#include "core/track_data.h"

#include <gtest/gtest.h>

#include <memory>

namespace tv {
namespace {

// PPQN 96 at 120 BPM: bars 1-2 in 4/4, from bar 3 (tick 768) in 3/4; notes up to bar 9.
struct RangeSong {
    // The order of these members matters. The range is built from the song and the table, so both
    // must exist first. MidiIO is created only by the initialiser of io, after the range, so the
    // PlayRange constructor runs before it is there.
    std::unique_ptr<SongGlobals> song = std::make_unique<SongGlobals>();
    BeatTimeTable table;
    PlayRange range{*song, table};
    TMidiIO& io;
    RangeSong() : io(*(song->MidiIO = std::make_unique<TMidiIO>())) {
        io.PPQN = 96;
        io.BarSize = 4;
        io.BeatSize = 4;
        io.MultipleTimeSignatures = true;
        io.TimeSignature = {TBarsBeats{0, 1, 1, 4, 4, 0}, TBarsBeats{768, 3, 1, 4, 3, 0}};
        song->NumMidiTracks = song->NumTracks = 1;
        // One note per beat, 26 in all. Two bars of 384 ticks and six of 288 make 2496, the start
        // of bar 9.
        for (int32_t t = 0; t < 2496; t += 96)
            Note(t, 60);
        io.lastNoteEnd = 2496; // bar 9, beat 1; the table adds a beat
        // The notes and their end must be in place by now, since a song without events gets length
        // 0 and no range. The extra beat brings the end to tick 2592, which is 27 beats or 13.5 s.
        song->SongLengthSec = range.GetSongLengthSec(true);
        range.SetDefaultBarBeatRanges(false);
    }
    void Note(int32_t when, uint8_t key) {
        TrackDataRec e;
        e.When = when;
        e.Ctrl = kNoteOn;
        e.Note = key;
        e.NLength = 90;
        song->TrackInfo[1].Data.push_back(e);
    }
    // Markers are addressed by their place in this list, so the order of the calls in a test sets
    // the indices it passes later.
    void Marker(const std::string& text, int32_t when, uint16_t track = 1) {
        song->Markers.push_back(std::make_unique<TMarker>(TMarker{when, track, mrtUser, text}));
    }
    int32_t Tick(int bar, int beat) const {
        return io.GetWhenFromBarBeat(uint16_t(bar), uint16_t(beat));
    }
};

TEST(PlayRange, DefaultRangeIsTheWholeSongWithItsLimits) {
    RangeSong s;
    const RangeEdits& e = s.range.Edits;
    EXPECT_EQ(e.StartBar, 1);
    EXPECT_EQ(e.StartBeat, 1);
    EXPECT_EQ(e.StopBarMax, 9);
    EXPECT_EQ(e.StopBar, 9);
    EXPECT_EQ(e.StopBeat, e.FinalBeat);
    EXPECT_EQ(e.StartBeatMax, 5); // 4/4 + the carry value
    EXPECT_EQ(s.song->PlayRangeStart, 0);
    EXPECT_FLOAT_EQ(s.range.RangeLengthSec(), s.song->SongLengthSec);
    EXPECT_FLOAT_EQ(s.song->SongLengthSec, 13.5f); // the table ends a beat after the last note
    // Times are rounded to whole seconds for display, but the percentages use the exact values:
    // 1.5 / 122 is 1.23 %, though the time beside it reads 0:02.
    EXPECT_EQ(MinSecText(s.song->SongLengthSec), "0:14 m:s");
    EXPECT_EQ(RangeTimesText(1.5f, 61.0f, 122.0f), "Range (time): 1.23%, 0:02 - 50.00%, 1:01");
}

// A carry backwards needs the length of the bar it lands in. From bar 4, beat 0 lands on beat 3 of
// a 3/4 bar, while from bar 3, ticks -1 land on beat 4 of a 4/4 bar, at tick 95.
TEST(PlayRange, BeatAndTickEditsCarryIntoTheirNeighbours) {
    struct Case {
        const char* what;
        int bar, beat, ticks;
        enum { Beat, Ticks } edit;
        int value;
        int wantBar, wantBeat, wantTicks;
    };
    const Case cases[] = {
        {"beat at its maximum rolls into the next bar", 1, 4, 0, Case::Beat, 5, 2, 1, 0},
        {"beat 0 on bar 1 stays at beat 1", 1, 1, 0, Case::Beat, 0, 1, 1, 0},
        {"beat 0 goes to the last beat of the 3/4 bar before", 4, 1, 0, Case::Beat, 0, 3, 3, 0},
        {"ticks -1 on beat 1 of bar 3 give bar 2, last beat", 3, 1, 0, Case::Ticks, -1, 2, 4, 95},
        {"ticks -1 inside a bar go one beat back", 3, 2, 0, Case::Ticks, -1, 3, 1, 95},
        {"ticks at PPQN on the last beat roll into the next bar", 2, 4, 95, Case::Ticks, 96, 3, 1,
         0},
        {"ticks at PPQN inside a bar go one beat on", 3, 2, 95, Case::Ticks, 96, 3, 3, 0},
    };
    for (const Case& c : cases) {
        RangeSong s;
        RangeEdits& e = s.range.Edits;
        e.StartBar = c.bar, e.StartBeat = c.beat, e.StartTicks = c.ticks;
        // The fields were written directly, so the limits still belong to bar 1. They must be
        // refreshed before the edit, because the value that carries is 5 in a 4/4 bar and 4 in a
        // 3/4 bar.
        s.range.UpdateBeatMaxima();
        if (c.edit == Case::Beat)
            s.range.StartBeatChanged(c.value);
        else
            s.range.StartTicksChanged(c.value);
        EXPECT_EQ(e.StartBar, c.wantBar) << c.what;
        EXPECT_EQ(e.StartBeat, c.wantBeat) << c.what;
        EXPECT_EQ(e.StartTicks, c.wantTicks) << c.what;
    }
}

TEST(PlayRange, BarEditsSetTheRangeOnlyInBarMode) {
    RangeSong s;
    s.range.Edits.StartBar = 3;
    s.range.Edits.StopBar = 5;
    s.range.Edits.StopBeat = 1;
    ASSERT_TRUE(s.range.EdBarRangeChange());
    EXPECT_EQ(s.song->PlayRangeStart, s.Tick(3, 1));
    EXPECT_EQ(s.song->PlayRangeStop, s.Tick(5, 1));
    EXPECT_FLOAT_EQ(s.range.StartAbsTime(), 4.0f); // 8 beats at 0.5 s
    // From tick 768 to 1344 are two 3/4 bars, six beats of half a second.
    EXPECT_FLOAT_EQ(s.range.RangeLengthSec(), 3.0f);

    // From here the same call only returns where the marks belong and leaves the song's range
    // alone.
    s.range.MarkerMode = true;
    s.range.Edits.StartBar = 2;
    const auto marks = s.range.EdBarRangeChange();
    ASSERT_TRUE(marks);
    EXPECT_EQ(marks->first, s.Tick(2, 1));           // the marks move
    EXPECT_EQ(s.song->PlayRangeStart, s.Tick(3, 1)); // the range does not
}

TEST(PlayRange, StopMarkerAtOrBeforeTheStartFallsBackToTheEnd) {
    RangeSong s;
    s.Marker("Start", 0, 0);
    s.Marker("Verse", 384);
    s.Marker("Chorus", 1152);
    ASSERT_TRUE(s.range.StartMarkerChosen(2));
    EXPECT_EQ(s.song->PlayRangeStart, 1152);
    // Verse at 384 lies before the start at 1152, so the choice falls back to entry 0 and the stop
    // to 0, the song's end.
    s.range.StopMarkerChosen(1);
    EXPECT_EQ(s.range.StopMarker, 0);
    EXPECT_EQ(s.song->PlayRangeStop, 0);
    // The start has to move back to Verse first, or Chorus would not lie after it and would be
    // refused as a stop.
    ASSERT_TRUE(s.range.StartMarkerChosen(1));
    s.range.StopMarkerChosen(2);
    EXPECT_EQ(s.range.StopMarker, 2);
    EXPECT_EQ(s.song->PlayRangeStop, 1152);
    EXPECT_FALSE(s.range.StartMarkerChosen(7));
    EXPECT_EQ(MarkerItemText(*s.song->Markers[1], 1, false, 2, 1, 0), "Verse [002:01:000]");
    // Entry 0 serves both lists: it reads End among the stop markers and Start among the start
    // markers, in both cases without a position.
    EXPECT_EQ(MarkerItemText(*s.song->Markers[0], 0, true, 1, 1, 0), "End");
    EXPECT_EQ(MarkerItemText(*s.song->Markers[0], 0, false, 1, 1, 0), "Start");
}

// The words are found anywhere in the text, so "my LOOPSTART" counts. The later pair, 3 and 4,
// replaces the older one at 1 and 2. Without an end marker nothing is applied, not even the start.
TEST(PlayRange, LoopMarkersInAnyCaseTheLastMatchWins) {
    RangeSong s;
    s.Marker("Start", 0, 0);
    s.Marker("LoopStart old", 96);
    s.Marker("loopEND old", 480);
    s.Marker("my LOOPSTART", 768);
    s.Marker("LoopEnd", 1440);
    EXPECT_EQ(LoopMarkerIndices(*s.song), std::make_pair(3, 4));
    ASSERT_EQ(s.range.ApplyLoopMarkers(), 3);
    EXPECT_EQ(s.song->PlayRangeStart, 768);
    EXPECT_EQ(s.song->PlayRangeStop, 1440);

    RangeSong noEnd;
    noEnd.Marker("loopstart", 96);
    EXPECT_FALSE(noEnd.range.ApplyLoopMarkers());
    EXPECT_EQ(noEnd.song->PlayRangeStart, 0);
}

TEST(PlayRange, DraggedMarksSnapToTheFirstBeatAtOrAfterThePointer) {
    RangeSong s;
    // Bar 3 begins at 4.0 s and its second beat falls at 4.5 s, so 4.1 s snaps forward to beat 2
    // even though beat 1 is nearer.
    const auto start = s.range.SnapStartToTime(4.1f); // between beats 9 (4.0 s) and 10
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Tick, s.Tick(3, 2));
    EXPECT_EQ(s.range.Edits.StartBar, 3);
    EXPECT_EQ(s.range.Edits.StartBeat, 2);
    EXPECT_EQ(s.song->PlayRangeStart, s.Tick(3, 2));
    const auto stop = s.range.SnapStopToTick(s.Tick(5, 1) - 10);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->Tick, s.Tick(5, 1));
    EXPECT_EQ(s.range.Edits.StopBar, 5);
    s.range.FinishDrag();
    EXPECT_EQ(s.song->PlayRangeStart, s.Tick(3, 2));
    EXPECT_EQ(s.song->PlayRangeStop, s.Tick(5, 1));
    EXPECT_FALSE(s.range.SnapStartToTime(1000.0f)); // past the last beat
}

// Start and stop are both at bar 4, beat 1, which would leave an empty range. Releasing the mark
// moves the stop to the last bar and beat and keeps the start.
TEST(PlayRange, ReleasedStopAtOrBeforeTheStartGoesToTheSongsEnd) {
    RangeSong s;
    s.range.Edits.StartBar = 4;
    s.range.Edits.StopBar = 4;
    s.range.Edits.StopBeat = 1;
    s.range.FinishDrag();
    EXPECT_EQ(s.range.Edits.StopBar, s.range.Edits.StopBarMax);
    EXPECT_EQ(s.range.Edits.StopBeat, s.range.Edits.FinalBeat);
    EXPECT_GT(s.song->PlayRangeStop, s.song->PlayRangeStart);
}

// Built without RangeSong because that adds notes. MidiIO exists but there is no event, so the
// length is 0, edits and snapping return nothing and the range stays at zero.
TEST(PlayRange, SongWithoutEventsComputesNothing) {
    SongGlobals song;
    song.MidiIO = std::make_unique<TMidiIO>();
    song.NumMidiTracks = song.NumTracks = 1;
    BeatTimeTable table;
    PlayRange range(song, table);
    EXPECT_EQ(range.GetSongLengthSec(true), 0);
    EXPECT_FALSE(range.Ready());
    EXPECT_FALSE(range.EdBarRangeChange());
    EXPECT_FALSE(range.SnapStartToTick(0));
    range.SetDefaultBarBeatRanges(false);
    EXPECT_EQ(song.PlayRangeStart, 0);
    EXPECT_EQ(song.PlayRangeStop, 0);
}

TEST(LoopCount, MenuTagsUpDownHintsAndLabels) {
    EXPECT_EQ(LoopCountForTag(95, 11), 0);
    EXPECT_EQ(LoopCountForTag(90, 11), 100);
    EXPECT_EQ(LoopCountForTag(8, 12), 0);
    EXPECT_EQ(LoopCountForTag(11, 12), 1);
    // The second argument is the count in force. A tag that sets no count, such as 40, hands it
    // back.
    EXPECT_EQ(LoopCountForTag(40, 7), 7);
    // Stepping stays within 0 and 100, although a typed count may go up to 65535. Zero means
    // endless.
    EXPECT_EQ(LoopCountStep(100, true), 100);
    EXPECT_EQ(LoopCountStep(99, true), 100);
    EXPECT_EQ(LoopCountStep(0, false), 0);
    EXPECT_EQ(LoopHint(0, true), "Infinite");
    EXPECT_EQ(LoopHint(1, false), "1 loop, then stop");
    EXPECT_EQ(LoopHint(3, true), "3 loops, then continue");
    // Only the ending after the comma is exchanged. "Infinite" has none and comes back as it was.
    EXPECT_EQ(LoopHintEnding("3 loops, then continue", false), "3 loops, then stop");
    EXPECT_EQ(LoopHintEnding("Infinite", true), "Infinite");
    EXPECT_EQ(LoopLabel(0, false), "(oo)");
    EXPECT_EQ(LoopLabel(0, true), "0");
    EXPECT_EQ(LoopLabel(4, false), "4");
}

// The words must match "For ever" in case too. 65536 has to be refused, because cut to sixteen
// bits it would become 0, an endless loop.
TEST(LoopCount, BoxAcceptsForEverAndSixteenBitCountsOnly) {
    EXPECT_EQ(ParseLoopCount("0"), 0);
    EXPECT_EQ(ParseLoopCount("For ever"), 0);
    EXPECT_EQ(ParseLoopCount("65535"), 65535);
    for (const char* bad : {"for ever", "-1", "70000", "65536", "", "3x", " 3"})
        EXPECT_FALSE(ParseLoopCount(bad)) << bad;
}

TEST(MiniView, MarksCursorAndSeek) {
    // With no range set the marks sit at the two ends, where a stop of 0 is drawn as the song's
    // end and not at the left edge.
    EXPECT_EQ(MiniMarkPositions(400, 0, 0, 1000, 1, 2).Start, 1);
    EXPECT_EQ(MiniMarkPositions(400, 0, 0, 1000, 1, 2).Stop, 398);
    EXPECT_EQ(MiniMarkPositions(400, 250, 500, 1000, 1, 2).Start, 100); // 398 x 0.25 = 99.5
    EXPECT_EQ(MiniMarkPositions(400, 250, 500, 1000, 1, 2).Stop, 199);
    EXPECT_EQ(CursorX(2000000000, 1600, 2100000000, false), 1523); // 64-bit product
    // The cursor goes to 0 when the flag is set, and also below for a song of length 0, where
    // there is nothing to divide by.
    EXPECT_EQ(CursorX(500, 400, 1000, true), 0);
    EXPECT_EQ(CursorX(500, 400, 0, false), 0);

    RangeSong s;
    const TimeEventArray& beats = s.table.Entries();
    // The click lies 199 pixels into the 398 usable ones, which is half of 2592 ticks. Tick 1296
    // is 13.5 beats in, so beat 14 at 1344 is taken.
    const int i = SeekBeat(beats, ClickFraction(2 + 199, 400, 2), s.io.FullStopWhen);
    ASSERT_GE(i, 0);
    EXPECT_EQ(s.io.FullStopWhen, 2592);
    EXPECT_EQ(beats[size_t(i)].Start, 1344); // the beat at or after half the song (1296)
    // A fraction past the end finds no beat and gives -1, so the index must be checked before use.
    EXPECT_EQ(SeekBeat(beats, 1.5f, s.io.FullStopWhen), -1);
}

} // namespace
} // namespace tv
