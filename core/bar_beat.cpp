// Conversions between ticks and bars/beats through the time-signature map, or through
// BarSize and BeatSize when the song has one time signature. Bars and beats count from 1.
// Beat and bar lengths are kept as single floats; rounding is to nearest with halves to even.
#include "core/core_options.h"
#include "core/midi_io.h"
#include "platform/log.h"

#include <cmath>
#include <limits>

namespace tv {
namespace {

// Results beyond the 32-bit range saturate (odd maps must not make the conversion undefined).
int32_t Saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

int32_t Round(double v) {
    return Saturate(std::nearbyint(v));
}

int32_t Trunc(double v) {
    return Saturate(std::trunc(v));
}

float BeatTicks(int32_t ppqn, int32_t beatLen) {
    return static_cast<float>(int64_t{ppqn} * 4) / static_cast<float>(beatLen);
}

// Several time signatures count only when the map holds them.
bool Several(const TMidiIO& io) {
    return io.MultipleTimeSignatures && !io.TimeSignature.empty();
}

// Bar, beat and tick of a position from the time-signature entry in force. False when the
// entry's beat or bar is empty.
bool FromEntry(const TBarsBeats& e, int32_t ppqn, int32_t when, int32_t& bar, int32_t& beat,
               int32_t& tick) {
    if (when == e.When) {
        bar = e.BarNr, beat = 1, tick = 0;
        return true;
    }
    if (e.BeatLen == 0) return false;
    const float beatLen = BeatTicks(ppqn, e.BeatLen);
    const float barLen = static_cast<float>(e.BeatsPerBar) * beatLen;
    if (beatLen == 0 || barLen == 0) return false;
    const double offset = static_cast<double>(when) - e.When;
    const int32_t bars = Trunc(offset / barLen);
    const double rest = offset - Round(static_cast<double>(barLen) * bars);
    const int32_t beats = Trunc(rest / beatLen);
    beat = Saturate(beats + 1.0);
    tick = Saturate(rest - Round(static_cast<double>(beatLen) * beats));
    bar = Saturate(static_cast<double>(bars) + e.BarNr);
    return true;
}

} // namespace

void TMidiIO::GetBarBeatTick(int32_t when, int32_t& bar, int32_t& beat, int32_t& tick) const {
    bar = 1, beat = 1, tick = 0;
    if (PPQN <= 0 || BeatSize == 0 || when == 0 || BarSize == 0) return;
    if (!Several(*this)) {
        const int32_t beatLen = Round(BeatTicks(PPQN, BeatSize));
        if (beatLen == 0) return; // a resolution too fine for the note value
        const int32_t n = when / beatLen;
        tick = when % beatLen;
        const int32_t bars = n / BarSize;
        bar = Saturate(bars + 1.0);
        beat = n % BarSize + 1;
        return;
    }
    size_t ix = 0;
    for (size_t i = 0; i < TimeSignature.size(); ++i)
        if (TimeSignature[i].When < when) ix = i;
    int32_t b = 1, bt = 1, t = 0;
    if (FromEntry(TimeSignature[ix], PPQN, when, b, bt, t)) bar = b, beat = bt, tick = t;
}

void TMidiIO::GetBarBeat(int32_t when, int32_t& bar, int32_t& beat) const {
    bar = 1, beat = 1;
    if (when == 0 || PPQN <= 0 || BeatSize == 0) return;
    int32_t rest = 0;
    int32_t beatsPerBar = 0;
    if (!Several(*this)) {
        if (BarSize == 0) return;
        const float beatLen = BeatTicks(PPQN, BeatSize);
        const int32_t n = Trunc(when / static_cast<double>(beatLen));
        rest = Round(when - static_cast<double>(beatLen) * n);
        if (rest < 0) return;
        const int32_t bars = n / BarSize;
        bar = Saturate(bars + 1.0);
        beat = n - BarSize * bars + 1;
        beatsPerBar = BarSize;
    } else {
        size_t ix = TimeSignature.size() - 1;
        for (size_t i = 0; i < TimeSignature.size(); ++i)
            if (TimeSignature[i].When <= when) ix = i;
        const TBarsBeats& e = TimeSignature[ix];
        int32_t b = 1, bt = 1;
        if (!FromEntry(e, PPQN, when, b, bt, rest)) return;
        bar = b, beat = bt;
        beatsPerBar = e.BeatsPerBar;
    }
    // Inside a beat: the next beat starts at or after the tick.
    if (rest > 0) {
        if (beat == beatsPerBar)
            ++bar, beat = 1;
        else
            ++beat;
    }
}

int32_t TMidiIO::GetWhenFromBarBeat(uint16_t bar, uint16_t beat) const {
    if (bar <= 1 && beat <= 1) return 0;
    if (bar == 0) bar = 1;
    if (beat == 0) beat = 1;
    const int32_t b = beat - 1;
    double result;
    int32_t start = 0;
    if (!Several(*this)) {
        if (BeatSize == 0) return 0;
        const float beatLen = BeatTicks(PPQN, BeatSize);
        result =
            static_cast<double>(BarSize) * beatLen * (bar - 1) + static_cast<double>(beatLen) * b;
    } else {
        size_t ix = 0;
        for (size_t i = 0; i < TimeSignature.size(); ++i)
            if (TimeSignature[i].BarNr <= bar) ix = i;
        const TBarsBeats& e = TimeSignature[ix];
        if (e.BeatLen == 0) {
            ods("E");
            return 0;
        }
        const float beatLen = BeatTicks(PPQN, e.BeatLen);
        result = static_cast<double>(e.BeatsPerBar) * beatLen * (bar - e.BarNr) +
                 static_cast<double>(beatLen) * b;
        start = e.When;
    }
    result = std::nearbyint(result) + start;
    if (!(result >= std::numeric_limits<int32_t>::min() &&
          result <= std::numeric_limits<int32_t>::max())) {
        ods("E");
        return 0;
    }
    return static_cast<int32_t>(result);
}

int32_t TMidiIO::GetWhenFromBarBeat(double bar, double beat) const {
    // Rounded half to even and kept within the 16-bit range of the bar and beat numbers.
    auto word = [](double v) {
        double r = std::nearbyint(v);
        return static_cast<uint16_t>(r < 0 ? 0 : (r > 65535 ? 65535 : (std::isnan(r) ? 0 : r)));
    };
    return GetWhenFromBarBeat(word(bar), word(beat));
}

int32_t TMidiIO::GetBeatsPerBar(int32_t bar) const {
    if (!Several(*this)) return BarSize;
    if (TimeSignature.front().BarNr >= bar) return TimeSignature.front().BeatsPerBar;
    for (size_t i = 0; i < TimeSignature.size(); ++i) {
        if (TimeSignature[i].BarNr == bar) return TimeSignature[i].BeatsPerBar;
        if (i > 0 && TimeSignature[i].BarNr > bar) return TimeSignature[i - 1].BeatsPerBar;
    }
    return TimeSignature.back().BeatsPerBar;
}

int32_t TMidiIO::GetBeatSize(int32_t when) const {
    if (!Several(*this)) return BeatSize;
    if (TimeSignature.front().When >= when) return TimeSignature.front().BeatLen;
    size_t ix = 0;
    for (size_t i = 0; i < TimeSignature.size(); ++i)
        if (TimeSignature[i].When < when) ix = i;
    return TimeSignature[ix].BeatLen;
}

int32_t TMidiIO::GetInitialSilence() const {
    const int32_t beatLen = Several(*this) ? TimeSignature.front().BeatLen : BeatSize;
    if (beatLen == 0) return 0;
    const int64_t beat = int64_t{PPQN} * 4 / beatLen;
    return Saturate(static_cast<double>(beat) * Round(Options().InitialSilence));
}

} // namespace tv
