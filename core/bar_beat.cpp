// Bar and beat positions of ticks through the song's time signatures.
#include "core/midi_io.h"
#include "platform/log.h"

#include <cmath>

namespace tv {
namespace {

int32_t RoundEven(double v) {
    return static_cast<int32_t>(std::nearbyint(v));
}

} // namespace

// Bars and beats count from 1 and ticks from 0, so tick 0 or a zero PPQN, BarSize or BeatSize
// gives 1, 1, 0.
void TMidiIO::GetBarBeatTick(int32_t when, int32_t& bar, int32_t& beat, int32_t& tick) const {
    bar = 1, beat = 1, tick = 0;
    if (PPQN == 0 || BeatSize == 0 || when == 0 || BarSize == 0) return;
    if (!MultipleTimeSignatures || TimeSignature.empty()) {
        // With PPQN 480, BarSize 3 and BeatSize 4 a beat has 480 ticks: tick 2000 is 4 whole beats
        // and 80 ticks, which is bar 2, beat 2, tick 80.
        int32_t beatLen = RoundEven(static_cast<float>(PPQN) * 4 / BeatSize);
        if (beatLen <= 0) return;
        int32_t n = when / beatLen;
        tick = when % beatLen;
        bar = n / BarSize + 1;
        beat = n % BarSize + 1;
        return;
    }
    // Picks the last entry that starts before the tick; a tick right on a later entry's start is
    // thus counted from the entry before it.
    size_t ix = 0;
    for (size_t i = 0; i < TimeSignature.size(); ++i)
        if (TimeSignature[i].When < when) ix = i;
    const TBarsBeats& e = TimeSignature[ix];
    if (when == e.When) {
        bar = e.BarNr;
        return;
    }
    if (e.BeatLen == 0) return;
    float beatLen = static_cast<float>(PPQN) * 4 / e.BeatLen;
    float barLen = e.BeatsPerBar * beatLen;
    if (barLen == 0) return;
    int32_t bars = static_cast<int32_t>((when - e.When) / barLen);
    // Beat and bar lengths can be fractional, so the whole bars are rounded once as a sum, not bar
    // by bar.
    int32_t rest = when - e.When - RoundEven(barLen * bars);
    int32_t beats = static_cast<int32_t>(rest / beatLen);
    beat = beats + 1;
    tick = rest - RoundEven(beatLen * beats);
    bar = bars + e.BarNr;
}

int32_t TMidiIO::GetWhenFromBarBeat(uint16_t bar, uint16_t beat) const {
    if (bar <= 1 && beat <= 1) return 0;
    if (bar == 0) bar = 1;
    if (beat == 0) beat = 1;
    int32_t b = beat - 1;
    if (!MultipleTimeSignatures || TimeSignature.empty()) {
        if (BeatSize == 0) return 0;
        float beatLen = static_cast<float>(PPQN) * 4 / BeatSize;
        return RoundEven(static_cast<double>(BarSize) * beatLen * (bar - 1) + beatLen * b);
    }
    // Relies on entries in bar order: the last one that starts at or before the bar applies.
    size_t ix = 0;
    for (size_t i = 0; i < TimeSignature.size(); ++i)
        if (TimeSignature[i].BarNr <= bar) ix = i;
    const TBarsBeats& e = TimeSignature[ix];
    if (e.BeatLen == 0) {
        Info("E");
        return 0;
    }
    float beatLen = static_cast<float>(PPQN) * 4 / e.BeatLen;
    // With 3 beats of 480 ticks from bar 5 at tick 7680, bar 7 beat 2 gives 2880 + 480 + 7680 =
    // 11040.
    return RoundEven(static_cast<double>(e.BeatsPerBar) * beatLen * (bar - e.BarNr) + beatLen * b) +
           e.When;
}

} // namespace tv
