// Bar, beat and tick arithmetic of the song object through the time-signature map, or through
// BarSize and BeatSize when the song has a single time signature.
#include "core/midi_io.h"
#include "core/round_even.h"
#include "platform/log.h"

#include <cmath>

namespace tv {
namespace {

bool Single(const TMidiIO& io) {
    return !io.MultipleTimeSignatures || io.TimeSignature.empty();
}

// Bar, beat and tick of a tick counted from a time-signature entry; false when the entry's bar
// has no length.
bool FromEntry(const TMidiIO& io, const TBarsBeats& e, int32_t when, int32_t& bar, int32_t& beat,
               int32_t& tick) {
    if (when == e.When) {
        bar = e.BarNr;
        beat = 1;
        tick = 0;
        return true;
    }
    if (e.BeatLen == 0) return false;
    float beatLen = static_cast<float>(io.PPQN) * 4.0f / static_cast<float>(e.BeatLen);
    float barLen = static_cast<float>(e.BeatsPerBar) * beatLen;
    if (barLen == 0.0f || beatLen == 0.0f) return false;
    double dist = static_cast<double>(when) - e.When;
    int32_t bars = static_cast<int32_t>(std::trunc(dist / barLen));
    double rest = dist - RoundEven(static_cast<double>(barLen) * bars);
    int32_t beats = static_cast<int32_t>(std::trunc(rest / beatLen));
    beat = beats + 1;
    tick = static_cast<int32_t>(rest) - RoundEven(static_cast<double>(beatLen) * beats);
    bar = bars + e.BarNr;
    return true;
}

} // namespace

void TMidiIO::GetBarBeatTick(int32_t when, int32_t& bar, int32_t& beat, int32_t& tick) const {
    bar = 1;
    beat = 1;
    tick = 0;
    if (PPQN == 0 || BeatSize == 0 || when == 0 || BarSize == 0) return;
    if (Single(*this)) {
        int32_t beatLen = RoundEven(static_cast<float>(PPQN) * 4.0f / static_cast<float>(BeatSize));
        if (beatLen == 0) return;
        int32_t n = when / beatLen;
        tick = when % beatLen;
        bar = n / BarSize + 1;
        beat = n % BarSize + 1;
        return;
    }
    const TBarsBeats* e = &TimeSignature.front();
    for (const TBarsBeats& ts : TimeSignature)
        if (ts.When < when) e = &ts;
    int32_t b = 1, bt = 1, t = 0;
    if (FromEntry(*this, *e, when, b, bt, t)) {
        bar = b;
        beat = bt;
        tick = t;
    }
}

void TMidiIO::GetBarBeat(int32_t when, int32_t& bar, int32_t& beat) const {
    bar = 1;
    beat = 1;
    if (when == 0 || PPQN == 0 || BeatSize == 0) return;
    int32_t rest = 0;
    int32_t beatsPerBar = 0;
    if (Single(*this)) {
        if (BarSize == 0) return;
        float beatLen = static_cast<float>(PPQN) * 4.0f / static_cast<float>(BeatSize);
        int32_t n = static_cast<int32_t>(std::trunc(when / static_cast<double>(beatLen)));
        rest = RoundEven(when - static_cast<double>(beatLen) * n);
        if (rest < 0) return;
        int32_t bars = n / BarSize;
        bar = bars + 1;
        beat = n - BarSize * bars + 1;
        beatsPerBar = BarSize;
    } else {
        const TBarsBeats* e = nullptr;
        for (const TBarsBeats& ts : TimeSignature)
            if (ts.When <= when) e = &ts;
        if (!e) e = &TimeSignature.back();
        int32_t b = 1, bt = 1, t = 0;
        if (!FromEntry(*this, *e, when, b, bt, t)) return;
        bar = b;
        beat = bt;
        rest = t;
        beatsPerBar = e->BeatsPerBar;
    }
    if (rest > 0) {
        if (beat == beatsPerBar) {
            ++bar;
            beat = 1;
        } else {
            ++beat;
        }
    }
}

int32_t TMidiIO::GetWhenFromBarBeat(uint16_t bar, uint16_t beat) const {
    if (bar <= 1 && beat <= 1) return 0;
    if (bar == 0) bar = 1;
    if (beat == 0) beat = 1;
    int32_t b = beat - 1;
    if (Single(*this)) {
        if (BeatSize == 0) return 0;
        float beatLen = static_cast<float>(PPQN) * 4.0f / static_cast<float>(BeatSize);
        return RoundEven(static_cast<double>(BarSize) * beatLen * (bar - 1) +
                         static_cast<double>(beatLen) * b);
    }
    const TBarsBeats* e = &TimeSignature.front();
    for (const TBarsBeats& ts : TimeSignature)
        if (ts.BarNr <= bar) e = &ts;
    if (e->BeatLen == 0) {
        ods("E");
        return 0;
    }
    float beatLen = static_cast<float>(PPQN) * 4.0f / static_cast<float>(e->BeatLen);
    return RoundEven(static_cast<double>(e->BeatsPerBar) * beatLen * (bar - e->BarNr) +
                     static_cast<double>(beatLen) * b) +
           e->When;
}

int32_t TMidiIO::GetWhenFromBarBeat(double bar, double beat) const {
    auto word = [](double v) {
        int32_t r = RoundEven(v);
        return static_cast<uint16_t>(r < 0 ? 0 : (r > 65535 ? 65535 : r));
    };
    return GetWhenFromBarBeat(word(bar), word(beat));
}

int32_t TMidiIO::GetBeatsPerBar(int32_t bar) const {
    if (Single(*this)) return BarSize;
    if (TimeSignature.front().BarNr >= bar) return TimeSignature.front().BeatsPerBar;
    for (size_t i = 0; i < TimeSignature.size(); ++i) {
        if (TimeSignature[i].BarNr == bar) return TimeSignature[i].BeatsPerBar;
        if (i > 0 && TimeSignature[i].BarNr > bar) return TimeSignature[i - 1].BeatsPerBar;
    }
    return TimeSignature.back().BeatsPerBar;
}

int32_t TMidiIO::GetBeatSize(int32_t when) const {
    if (Single(*this)) return BeatSize;
    if (TimeSignature.front().When >= when) return TimeSignature.front().BeatLen;
    int32_t size = TimeSignature.front().BeatLen;
    for (const TBarsBeats& ts : TimeSignature)
        if (ts.When < when) size = ts.BeatLen;
    return size;
}

} // namespace tv
