/*
 * Works out which events of a track a shift touches and by how many ticks, and carries the shift
 * out. WrapShiftAmount, MeasureOf and AmountTicks turn bars, beats and ticks into one tick amount;
 * the span functions choose events on one side of a limit; MoveTrackEvents applies the move. The
 * spans come from binary searches, so the events must be sorted by tick on entry, and
 * MoveTrackEvents leaves them sorted again.
 */
#include "editors/midi/event_shift.h"

#include "core/track_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {
namespace {

// The first event after the limit (data.size() when none).
size_t FirstAfter(const TrackEvents& data, int32_t limit) {
    return size_t(
        std::upper_bound(data.begin(), data.end(), limit,
                         [](int32_t tick, const TrackDataRec& e) { return tick < e.When; }) -
        data.begin());
}

// Differs from FirstAfter only for events at the limit: with ticks 0, 480, 480, 960 and limit 480
// this gives 1 and FirstAfter gives 3.
size_t FirstAtOrAfter(const TrackEvents& data, int32_t limit) {
    return size_t(
        std::lower_bound(data.begin(), data.end(), limit,
                         [](const TrackDataRec& e, int32_t tick) { return e.When < tick; }) -
        data.begin());
}

// The first note at or after index from (data.size() when none).
size_t FirstNote(const TrackEvents& data, size_t from) {
    for (size_t i = from; i < data.size(); ++i)
        if (data[i].Ctrl == kNoteOn) return i;
    return data.size();
}

bool EarlierTick(const TrackDataRec& a, const TrackDataRec& b) {
    return a.When < b.When;
}

} // namespace

// Carries or borrows a single unit per field, so it fits values that leave their range by one
// step. Beats are settled before ticks, because a tick borrow looks at the beats and bars. With
// ppqn 480 and 4 beats per bar, 0 bars, 1 beat and 480 ticks become 0 bars, 2 beats and 0 ticks.
ShiftAmount WrapShiftAmount(ShiftAmount a, int32_t beatsPerBar, int32_t ppqn) {
    const int32_t beatMax = beatsPerBar + 1;
    if (a.Beats < 0) {
        if (a.Bars > 0) {
            --a.Bars;
            a.Beats = beatsPerBar;
        } else {
            a.Beats = 0;
        }
    } else if (a.Beats >= beatMax) {
        ++a.Bars;
        a.Beats = 0;
    }
    if (a.Ticks < 0) {
        if (a.Bars == 0 && a.Beats == 0) {
            // With no beat or bar left to borrow from, the amount stops at zero instead of turning
            // negative.
            a.Ticks = 0;
        } else {
            if (a.Beats > 0) {
                --a.Beats;
            } else {
                --a.Bars;
                a.Beats = beatsPerBar;
            }
            a.Ticks = std::max(ppqn - 1, 0);
        }
    } else if (a.Ticks >= ppqn) {
        a.Ticks = 0;
        if (a.Beats < beatMax - 1) {
            ++a.Beats;
        } else {
            a.Beats = 0;
            ++a.Bars;
        }
    }
    return a;
}

ShiftMeasure MeasureOf(int32_t ppqn, int barSize, int beatSize) {
    ShiftMeasure m;
    if (beatSize <= 0) return m;
    // A whole note has 4 * ppqn ticks and beatSize says how many beats it holds: at ppqn 480, 6/8
    // gives beats of 240 ticks and bars of 1440.
    m.BeatTicks = float(4 * ppqn) / float(beatSize);
    m.BarTicks = float(barSize) * m.BeatTicks;
    return m;
}

int64_t AmountTicks(const ShiftAmount& a, const ShiftMeasure& m) {
    const double ticks = double(a.Bars) * double(m.BarTicks) +
                         double(a.Beats) * double(m.BeatTicks) + double(a.Ticks);
    // Rounded once, on the sum, so fractions of a beat don't add up to an error: two beats of 7.5
    // ticks give 15.
    return int64_t(std::nearbyint(ticks));
}

EventSpan DeletedSpan(const TrackEvents& data, ShiftRange range, int32_t limit) {
    // Deleting includes events at the limit, moving does not: with ticks 0, 480, 960 and limit
    // 480, two events are deleted but only one would be moved.
    if (range == ShiftRange::Earlier) return {0, FirstAfter(data, limit)};
    return MovedSpan(data, range, limit);
}

EventSpan MovedSpan(const TrackEvents& data, ShiftRange range, int32_t limit) {
    switch (range) {
    case ShiftRange::Later:
        return {FirstAfter(data, limit), data.size()};
    case ShiftRange::Earlier: // an event at the limit never moves
        return {0, FirstAtOrAfter(data, limit)};
    case ShiftRange::All:
        break;
    }
    return {0, data.size()};
}

std::optional<int32_t> StartCandidate(const TrackEvents& data, ShiftRange range, int32_t limit) {
    size_t i = data.size();
    switch (range) {
    case ShiftRange::All:
        i = FirstNote(data, 0);
        break;
    case ShiftRange::Later:
        i = FirstNote(data, FirstAfter(data, limit));
        break;
    case ShiftRange::Earlier: {
        // The candidate is the event just before the first note at or after the limit, whatever
        // its kind. With no such note it is the track's last event; an empty track gives note 0
        // and so no candidate.
        const size_t note = FirstNote(data, FirstAtOrAfter(data, limit));
        if (note == 0) return std::nullopt;
        i = note - 1;
        break;
    }
    }
    if (i >= data.size()) return std::nullopt;
    return data[i].When;
}

std::optional<CutAmount> CutTowardsStart(int64_t earliest, int64_t amount, float barTicks) {
    // No cut is needed when the earliest event lies at least the amount away from the start.
    if (earliest >= amount || barTicks <= 0) return std::nullopt;
    CutAmount cut;
    // Truncating to whole bars keeps the earliest event at or after 0: earliest 1000, amount 1920
    // and bars of 480 ticks give 2 bars, so 960 ticks, and the event ends at 40.
    cut.Bars = int32_t(double(earliest) / double(barTicks));
    cut.Amount = int64_t(double(cut.Bars) * double(barTicks));
    return cut;
}

std::optional<int64_t> LatestMovedTick(const TrackEvents& data, const ShiftMove& move) {
    const EventSpan span = MovedSpan(data, move.Range, move.Limit);
    if (span.Empty()) return std::nullopt;
    // The span's last event is its latest as the events are sorted. The 64-bit result can exceed
    // the 32-bit tick range, which lets a caller notice it before the move caps it.
    return int64_t(data[span.Last - 1].When) + move.Amount;
}

void MoveTrackEvents(TrackEvents& data, const ShiftMove& move) {
    TrackEvents old;
    if (move.HandleOld) {
        // The region between the limit and its shifted place, both ends included, whichever way
        // the move goes: limit 960 and amount -480 give 480 to 960.
        const int64_t a = std::min<int64_t>(move.Limit, move.Limit + move.Amount);
        const int64_t b = std::max<int64_t>(move.Limit, move.Limit + move.Amount);
        const auto inRegion = [a, b](const TrackDataRec& e) { return e.When >= a && e.When <= b; };
        // Events in the region leave the track before the span is chosen, so none of them moves.
        // Unless they are to be replaced, they return at their old ticks in the merge at the end.
        if (!move.Replace)
            std::copy_if(data.begin(), data.end(), std::back_inserter(old), inRegion);
        data.erase(std::remove_if(data.begin(), data.end(), inRegion), data.end());
    }
    const EventSpan span = MovedSpan(data, move.Range, move.Limit);
    std::vector<bool> gone(data.size(), false);
    bool anyGone = false;
    for (size_t i = span.First; i < span.Last; ++i) {
        TrackDataRec& e = data[i];
        const int64_t when = int64_t(e.When) + move.Amount;
        if (when >= 0) {
            e.When = int32_t(std::min<int64_t>(when, std::numeric_limits<int32_t>::max()));
        } else if (e.Ctrl == kNoteOn) {
            // A note pushed before the start is dropped, while other events are held at 0, so a
            // program change, say, still applies from there. Notes are only marked, since erasing
            // here would shift the span's indices.
            gone[i] = anyGone = true;
        } else {
            e.When = 0;
        }
    }
    if (anyGone) {
        size_t kept = 0;
        for (size_t i = 0; i < data.size(); ++i)
            if (!gone[i]) data[kept++] = data[i];
        data.resize(kept);
    }
    // Events put at 0 may now lie behind unmoved events at 0; equal ticks keep their order.
    if (!std::is_sorted(data.begin(), data.end(), EarlierTick))
        std::stable_sort(data.begin(), data.end(), EarlierTick);
    if (old.empty()) return;
    TrackEvents merged;
    merged.reserve(data.size() + old.size());
    // std::merge takes the first range's element at equal keys: the moved events lead.
    std::merge(data.begin(), data.end(), old.begin(), old.end(), std::back_inserter(merged),
               EarlierTick);
    data = std::move(merged);
}

int32_t MovedRangeTick(int32_t tick, int64_t amount) {
    // A tick at 0 or below stays as it is, even for a move to the right; others stop at 0, so 100
    // moved by -480 gives 0.
    if (tick <= 0) return tick;
    return int32_t(
        std::clamp<int64_t>(int64_t(tick) + amount, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace tv
