// The voice's resonant two-pole low-pass filter: cut-off and resonance setters, the note-start
// set-up, the cut-off recomputation of the voice loop and the per-sample recursion.
#pragma once
#include "engine/voice/filter_tables.h"
#include "engine/voice/voice_records.h"
#include <algorithm>
#include <cmath>

namespace tv::engine {

// Cut-offs from this one up do not start a voice's filter (a modulator may still switch it on
// below kFilterFcMax).
constexpr int kFilterFcNoteStartLimit = 13400;

// Cut-off := a + b limited to 1500..13508; the filter runs below 13508. Returns the cut-off.
int SetFilterFc(WNoteWaveRec& v, int a, int b);
// Resonance := a + b limited to 0..960 centibels: selects the table rows, sets the gain
// 10^(-Q/500) and re-reads the coefficients. Returns the row (Q div 10).
int SetFilterQ(WNoteWaveRec& v, int a, int b);
// Filter state of a new voice from its resonance and final cut-off: gain 1 without resonance;
// the filter runs only below kFilterFcNoteStartLimit; states cleared.
void StartVoiceFilter(WNoteWaveRec& v, int filterQ, int filterFc);

// Column of a cut-off in the filter table rows.
inline int FilterColumn(int fc) {
    return std::clamp(fc, kFilterFcMin, kFilterFcMax) - kFilterFcMin;
}

// Cut-off under the modulation LFO and envelope, as the voice loop recomputes it when either has
// cut-off depth; only a change is stored, and it may switch the filter on but never off.
inline void UpdateFilterCutoff(WNoteWaveRec& v, float modEnvLevel) {
    const int fc = std::clamp(
        int(std::lrint(v.WModLFOToFilterFc * v.WModLFO + v.WModEnvToFilterFc * modEnvLevel)) +
            v.WFilterFc,
        kFilterFcMin, kFilterFcMax);
    if (fc == v.WFilterFcNew) return;
    v.WFilterFcNew = uint16_t(fc);
    if (fc < kFilterFcMax) v.WlpFilter.defined = true;
    v.WlpFilter.c = v.WFilter_c[fc - kFilterFcMin];
    v.WlpFilter.r = v.WFilter_r[fc - kFilterFcMin];
}

// One sample of one side through the recursion; y and h are that side's history_1 and history_0.
inline float FilterRecursion(const LP_FILTER& f, float x, float& y, float& h) {
    const float v = f.c * (x - y) + h;
    y += v;
    h = f.r * v;
    return f.gain * y;
}

// One sample of a voice side through its filter (while `defined`), with the note's dry share
// mixed back when the track's low-pass amount lies between 0 and 1.
inline float FilterSample(LP_FILTER& f, float x, bool rightSide, const ExtraEventRec& note) {
    float& y = rightSide ? f.history_11 : f.history_1;
    float& h = rightSide ? f.history_01 : f.history_0;
    if (!note.WUseWlpFilterMix) return FilterRecursion(f, x, y, h);
    const float dry = (1 - note.WlpFilterMix) * x;
    return FilterRecursion(f, x - dry, y, h) + dry;
}

} // namespace tv::engine
