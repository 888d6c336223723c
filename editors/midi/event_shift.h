// Moving or deleting a track's events in time, as the roll's "Edit track" page does: the amount
// fields' wrap-around, the amount in ticks, the events a limit selects, the cut of a move
// towards the start to whole bars, and the move with its handling of the events already in
// the destination region.
#pragma once
#include "core/song_records.h"

#include <cstdint>
#include <optional>

namespace tv {

// Which events a shift takes: all, those EARLIER than the limit, those LATER than the limit.
enum class ShiftRange { All = 0, Earlier = 1, Later = 2 };

// The amount fields; they count from 0.
struct ShiftAmount {
    int32_t Bars = 0, Beats = 0, Ticks = 0;
    bool operator==(const ShiftAmount&) const = default;
};

// The fields after a step: beats at -1 or beatsPerBar + 1 and ticks at -1 or ppqn wrap into
// their neighbours; at bar 0, beat 0 nothing goes below 0.
ShiftAmount WrapShiftAmount(ShiftAmount a, int32_t beatsPerBar, int32_t ppqn);

// A beat's and a bar's ticks in single precision, as the amount is computed.
struct ShiftMeasure {
    float BeatTicks = 0, BarTicks = 0;
};
ShiftMeasure MeasureOf(int32_t ppqn, int barSize, int beatSize);
// The amount in ticks, rounded halves to even; 64 bits, so that 100000 bars never wrap.
int64_t AmountTicks(const ShiftAmount& a, const ShiftMeasure& m);

// The half-open index span [First, Last) of the events a move takes. Later: from the first event
// after the limit (none when there is none); Earlier: up to the first event at or after it.
struct EventSpan {
    size_t First = 0, Last = 0;
    bool Empty() const { return First >= Last; }
};
EventSpan MovedSpan(const TrackEvents& data, ShiftRange range, int32_t limit);

// The events a delete takes. Later: from the first event after the limit on. Earlier: everything
// before the first event after the limit, the whole track when none is after it. All: every
// event.
EventSpan DeletedSpan(const TrackEvents& data, ShiftRange range, int32_t limit);

// The tick a move towards the start must not push before 0: Later, the first note after the
// limit; Earlier, the event just before the first note at or after the limit; All, the first
// note. None when the track has no such event.
std::optional<int32_t> StartCandidate(const TrackEvents& data, ShiftRange range, int32_t limit);

// A move towards the start by amount that would take the earliest candidate below 0 is cut to
// the whole bars before the candidate.
struct CutAmount {
    int32_t Bars = 0;
    int64_t Amount = 0;
};
std::optional<CutAmount> CutTowardsStart(int64_t earliest, int64_t amount, float barTicks);

// One track's move: amount is negative towards the start. With HandleOld the events already in
// the destination region (both ends included) are removed (Replace) or merged back after the
// move, the moved events first at equal ticks.
struct ShiftMove {
    ShiftRange Range = ShiftRange::All;
    int32_t Limit = 0;
    int64_t Amount = 0;
    bool HandleOld = false;
    bool Replace = false;
};
// The latest tick a moved event of the track would reach (none when nothing moves).
std::optional<int64_t> LatestMovedTick(const TrackEvents& data, const ShiftMove& move);
// Notes moved below tick 0 are removed, other events put at 0; an event at the limit stays.
void MoveTrackEvents(TrackEvents& data, const ShiftMove& move);

// A play-range tick after a move: 0 (unset) stays 0; moving back by at least its value gives 0.
int32_t MovedRangeTick(int32_t tick, int64_t amount);

} // namespace tv
