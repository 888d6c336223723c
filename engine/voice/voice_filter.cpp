/*
 * Keeps a voice's cut-off, resonance and filter coefficients in step. Resonance picks a table row,
 * cut-off a column within it, so the row pointers must be set before the coefficients are read,
 * and both setters and the note start finish with that read.
 */
#include "engine/voice/voice_filter.h"
#include "engine/voice/gen_limits.h"

namespace tv::engine {

namespace {

void ReadCoefficients(WNoteWaveRec& v) {
    const int column = FilterColumn(v.WFilterFc);
    v.WlpFilter.c = v.WFilter_c[column];
    v.WlpFilter.r = v.WFilter_r[column];
}

void SelectRows(WNoteWaveRec& v) {
    // Ten centibels share a row: a resonance of 145 uses row 14.
    const int row = v.WlpFilterQ / 10;
    v.WFilter_c = FilterTables().FilterTable_c[row];
    v.WFilter_r = FilterTables().FilterTable_r[row];
}

} // namespace

int SetFilterFc(WNoteWaveRec& v, int a, int b) {
    const int fc = AmountWithinLimits(gen::initialFilterFc, a + b);
    v.WFilterFc = uint16_t(fc);
    // The modulated cut-off restarts at the new base, so UpdateFilterCutoff stores only what
    // differs from it.
    v.WFilterFcNew = uint16_t(fc);
    v.WlpFilter.defined = fc < kFilterFcMax;
    if (!v.WFilter_c) SelectRows(v);
    ReadCoefficients(v);
    return fc;
}

int SetFilterQ(WNoteWaveRec& v, int a, int b) {
    const int q = AmountWithinLimits(gen::initialFilterQ, a + b);
    v.WlpFilterQ = uint16_t(q);
    SelectRows(v);
    // Tests the full limit, not the lower note-start one: a voice started at 13450 with its filter
    // off gets it switched on here.
    v.WlpFilter.defined = v.WFilterFc < kFilterFcMax;
    v.WlpFilter.gain = std::pow(10.0f, -q / 500.0f);
    ReadCoefficients(v);
    return q / 10;
}

void StartVoiceFilter(WNoteWaveRec& v, int filterQ, int filterFc) {
    LP_FILTER& f = v.WlpFilter;
    if (filterQ < 1) {
        v.WlpFilterQ = 0;
        f.gain = 1;
    } else {
        v.WlpFilterQ = uint16_t(std::min(filterQ, 960));
        f.gain = std::pow(10.0f, -v.WlpFilterQ / 500.0f);
    }
    v.WlpFilterQ0 = v.WlpFilterQ;
    SelectRows(v);
    v.WFilterFc = uint16_t(std::clamp(filterFc, kFilterFcMin, kFilterFcMax));
    v.WFilterFc0 = v.WFilterFc;
    f.defined = v.WFilterFc < kFilterFcNoteStartLimit;
    f.history_0 = f.history_1 = f.history_01 = f.history_11 = 0;
    ReadCoefficients(v);
}

} // namespace tv::engine
