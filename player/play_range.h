// The play range of the Synth Rack without its windows: the start and stop edits (bar, beat,
// ticks) with their limits and carries, the marker choice, the snapping of dragged marks to
// beats, the loop settings and the texts the panel shows. The windows mirror its values; it
// writes the song's PlayRangeStart/PlayRangeStop and reads the beat-time table.
#pragma once
#include "core/song.h"
#include "player/beat_time_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tv {

// The values of the six spin edits and the limits the panel gives them.
struct RangeEdits {
    int StartBar = 1, StartBeat = 1, StartTicks = 0;
    int StopBar = 1, StopBeat = 1, StopTicks = 0;
    int StartBarMax = 1;
    int StopBarMin = 1, StopBarMax = 1;    // StopBarMax: the song's last bar
    int StartBeatMax = 5, StopBeatMax = 5; // beats per bar of the edit's bar + 1 (the carry)
    int FinalBeat = 4;                     // the last beat of the last bar
    int TicksMax = 96;                     // the PPQN (the carry); the minimum is -1
};

// A beat the drag of a mark snapped to.
struct SnappedBeat {
    int Bar = 1, Beat = 1;
    int32_t Tick = 0;
    float Seconds = 0;
};

class PlayRange {
public:
    PlayRange(SongGlobals& song, BeatTimeTable& table) : song_(song), table_(table) {}

    // The speed factor the times are computed at.
    float Speed = 1;
    RangeEdits Edits;
    bool MarkerMode = false;
    int StartMarker = -1; // item of the start list (marker index), -1 none
    int StopMarker = 0;   // item of the stop list: 0 "End", else the marker index
    bool NoUpdate = false;
    // The loop's check boxes a render reads at its start.
    bool StartLoopFromBeginning = false, ContAfterLoop = false;

    // Everything the range computations need: a song with events, beats and a length.
    bool Ready() const;
    // The range for a song just loaded: bar 1 to the song's final beat.
    void SetDefaultBarBeatRanges(bool fileLoading);
    // The song's length in seconds at Speed (0 without beats); getNew rebuilds the beat table.
    // Also sets the bar limits and the song's FullStopWhen.
    float GetSongLengthSec(bool getNew);
    // Start and stop ticks of the edits (after clamping the bar limits).
    std::pair<int32_t, int32_t> GetStartStopFromBarsBeatsTicks();
    void SetStartStopFromBarsBeatsTicks();
    void SetStartStopFromMarkers();
    // Tick of the last bar's final beat.
    int32_t GetLastBeatTime() const;
    // After an edit changed: the song's range from the edits (in marker mode the range is kept,
    // only the marks move). The edits' start and stop ticks for the marks; none when nothing
    // could be computed.
    std::optional<std::pair<int32_t, int32_t>> EdBarRangeChange();
    // The beat edits' carry limits for the bars they show.
    void UpdateBeatMaxima();

    // The carries of the spin edits: the edit got value; its neighbours follow.
    void StartBeatChanged(int value);
    void StopBeatChanged(int value);
    void StartTicksChanged(int value);
    void StopTicksChanged(int value);

    // The marker lists. False when the choice is refused (a render runs, no song length...).
    bool StartMarkerChosen(int item);
    // The stop list's choice; a stop at or before the start falls back to item 0 ("End").
    void StopMarkerChosen(int item);

    // Mark dragging: the first beat at or after a time (ruler) or tick (mini view) becomes the
    // start or stop; the edits follow. None when no beat qualifies.
    std::optional<SnappedBeat> SnapStartToTime(float seconds);
    std::optional<SnappedBeat> SnapStartToTick(int32_t tick);
    std::optional<SnappedBeat> SnapStopToTime(float seconds);
    std::optional<SnappedBeat> SnapStopToTick(int32_t tick);
    // The mouse was released: the range comes from the edits, a stop at or before the start
    // falls back to the song's end.
    void FinishDrag();

    // Looping switched on: the markers "loopstart"/"loopend" (any case, the last match of each)
    // become the range. The start list's item when both exist.
    std::optional<int> ApplyLoopMarkers();

    // Range times of the beat table at the song's range.
    float StartAbsTime() const { return table_.StartAbsTime(); }
    float StopAbsTime() const { return table_.StopAbsTime(); }
    float RangeLengthSec() const { return table_.StopAbsTime() - table_.StartAbsTime(); }
    // Recomputes the range times after the song's range changed.
    void UpdateRangeTimes();
    SongGlobals& Song() const { return song_; }
    BeatTimeTable& Table() const { return table_; }

private:
    int BeatsPerBar(int bar) const;
    int32_t TickOf(int bar, int beat) const;
    bool StopAtEnd() const;
    std::optional<SnappedBeat> Snapped(int index);
    void TakeStartBeat(const SnappedBeat& beat);
    void TakeStopBeat(const SnappedBeat& beat);

    SongGlobals& song_;
    BeatTimeTable& table_;
};

// "%d:%.2d m:s" of the rounded seconds.
std::string MinSecText(float seconds);
// "Range (time): %.2f%%, %d:%.2d - %.2f%%, %d:%.2d".
std::string RangeTimesText(float startSec, float stopSec, float songSec);
// The text of a marker list's item: "End" for item 0 of the stop list, else the marker's text
// and for items above 0 " [bar:beat:tick]".
std::string MarkerItemText(const TMarker& marker, int item, bool stopList, int bar, int beat,
                           int tick);
// Marker indices of the last "loopstart" and the last "loopend" (any letter case).
std::pair<int, int> LoopMarkerIndices(const SongGlobals& song);

// Loop counts (0 = infinite, at most 100 with the up-down).
// A loop menu item's tag: 0..10 that count, 11 adds 10 (above 90 wraps to 0), 12 subtracts 10
// (below 11 becomes 0).
int LoopCountForTag(int count, int tag);
int LoopCountStep(int count, bool up);
// The up-down's hint: "Infinite", or "%d loop(s), then continue|stop".
std::string LoopHint(int count, bool continueAfter);
// The hint with its ending swapped for continue or stop.
std::string LoopHintEnding(const std::string& hint, bool continueAfter);
// The loop label: the count, "0" when asZero, else "(oo)".
std::string LoopLabel(int count, bool asZero);
// The "Loop count" box's text: "For ever" (exact) is 0, else a whole number 0..65535; none for
// anything else.
std::optional<uint16_t> ParseLoopCount(const std::string& text);

// The main window's mini view: x of the range marks, the play cursor and the beat a click
// points at.
struct MiniMarks {
    int Start = 0, Stop = 0;
};
// Marks over a view width wide; scaled1/scaled2 are 1 and 2 pixels at the screen's scale.
MiniMarks MiniMarkPositions(int width, int32_t startTick, int32_t stopTick, int32_t fullStopWhen,
                            int scaled1, int scaled2);
// The cursor's x for the play position (64-bit product, truncating); 0 when reset or no length.
int CursorX(int32_t followTick, int width, int32_t fullStopWhen, bool reset);
// The click's fraction of the view: (x - 2) / (width - scaled2).
float ClickFraction(int x, int width, int scaled2);
// Index of the beat a fraction of the song points at, -1 when none.
int SeekBeat(const TimeEventArray& table, float fraction, int32_t fullStopWhen);

} // namespace tv
