// The beat-time table: every beat of the song with its tick, bar, beat and time in seconds,
// built from track 1's tempo map, the time signatures and the speed factor. It is the one place
// that turns ticks into seconds for displays and navigation. Built on first use and kept until
// cleared; the window thread owns it (a render reads only its size while starting).
#pragma once
#include "core/song.h"

#include <cstdint>
#include <vector>

namespace tv {

// One beat.
struct TimeEventRec {
    int32_t Start = 0;   // tick of the beat
    float AbsTime = 0;   // seconds from tick 0, at the speed factor of the build
    uint16_t Bar = 1;    // 1-based
    uint16_t Beat = 1;   // within the bar, 1-based
    uint16_t BeatNr = 0; // running beat number (the entry's index)
};
using TimeEventArray = std::vector<TimeEventRec>;

// The lookups callers outside the Synth Rack use. They expect a table sorted by tick and time.
// Time of a tick, interpolated between the beats around it; the last beat's time past it.
float TimeOfTick(const TimeEventArray& table, int32_t tick);
// Index of the first beat whose time is at or after t, -1 when none.
int BeatAtOrAfterTime(const TimeEventArray& table, float seconds);
// Index of the first beat whose tick is at or after tick, -1 when none.
int BeatAtOrAfterTick(const TimeEventArray& table, int32_t tick);
// Index of the beat whose time span holds t (its time <= t < the next one's), -1 when none.
int BeatContainingTime(const TimeEventArray& table, float seconds);

class BeatTimeTable {
public:
    // Builds the table when it is empty, recomputes the range times for the song's play range
    // and returns the last index (-1 for a song without events). 0 when it could not be built.
    int GetTimeArray(SongGlobals& song, float speedFactor);
    // GetTimeArray, then the time of the play range's start or stop (0 without events).
    float GetStartAbsTime(SongGlobals& song, float speedFactor);
    float GetStopAbsTime(SongGlobals& song, float speedFactor);
    // Forgets the table: the next use builds it again.
    void Clear() { table_.clear(); }

    const TimeEventArray& Entries() const { return table_; }
    int LastBeatIndex() const { return lastBeatIndex_; }
    float StartAbsTime() const { return startAbsTime_; }
    float StopAbsTime() const { return stopAbsTime_; }
    // The last beat's time (the song length), 0 while empty.
    float SongLengthSec() const { return table_.empty() ? 0 : table_.back().AbsTime; }

private:
    // False when out of memory (the user was told).
    bool GetNewData(SongGlobals& song, float speedFactor);
    void UpdateRangeTimes(const SongGlobals& song);

    TimeEventArray table_;
    int lastBeatIndex_ = -1;
    float startAbsTime_ = 0;
    float stopAbsTime_ = 0;
};

} // namespace tv
