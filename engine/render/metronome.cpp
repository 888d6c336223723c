/*
 * Supplies two kinds of metronome click: a decaying sine computed as samples, and a bank note
 * played through ordinary voices. For the note, Take hands out a record, its voices are built, and
 * SetupMetronomeVoices then overwrites their pan, volume, pitch and filter values. Both kinds get
 * their side gains from MetronomePan.
 */
#include "engine/render/metronome.h"

#include "engine/voice/filter_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv::engine {

// The gains add up to 2: position 25 gives right 1.5 and left 0.5, and 50 silences the left.
MetroPan MetronomePan(int panPosition) {
    MetroPan p;
    p.R = float(panPosition) / 50 + 1;
    p.L = 2 - p.R;
    return p;
}

std::vector<float> MakeClickSound(uint32_t samplesPerSec) {
    // 25 ms of a 2 kHz tone with a fast exponential decay: short and bright enough to be heard
    // above a full mix.
    const uint32_t rate = std::max<uint32_t>(samplesPerSec, 1000);
    // At 48000 this is 1200 samples. The floor of 1000 on the rate guarantees at least 25, which
    // matters because Mix reads a sample before it checks the size.
    const size_t n = size_t(rate) / 40;
    std::vector<float> s(n);
    const double w = 2 * std::numbers::pi * 2000.0 / rate;
    const double tau = rate * 0.006;
    for (size_t i = 0; i < n; ++i)
        s[i] = float(24000.0 * std::sin(w * double(i)) * std::exp(-double(i) / tau));
    return s;
}

TrackDataRec* MetronomeNotes::Take(const TrackDataRec& beat, int key) {
    for (size_t k = 0; k < notes_.size(); ++k) {
        TrackDataRec& n = notes_[(next_ + k) % notes_.size()];
        // A non-null E means the record still sounds. The search starts after the record handed
        // out last, so free ones are used in turn.
        if (n.E) continue;
        next_ = (next_ + k + 1) % notes_.size();
        n = TrackDataRec{};
        n.When = beat.When;
        n.Ctrl = kNoteOn;
        n.Note = uint8_t(std::clamp(key, 0, 127));
        n.Vel = 127;
        n.Chnl = kMetronomeChannel;
        n.Trck = 0; // no track: the click takes no track's transpose, volume or filter
        return &n;
    }
    return nullptr;
}

void SetupMetronomeVoices(ExtraEventRec& e, uint8_t bankFileType, uint32_t samplesPerSec,
                          int panPosition, float metroVol) {
    e.WSf2FileType = bankFileType;
    e.WKeyState = KEY_SHORT;
    e.WlpFilterMix = 1.0f;
    e.WUseWlpFilterMix = false;
    const uint32_t half = samplesPerSec / 2;
    // At 48000 the cap is 24000 samples; a shorter first voice without a loop leaves WLength as it
    // was.
    if (!e.WTRz.empty() && e.WTRz[0] && (e.WTRz[0]->WLoopType != 0 || e.WTRz[0]->WSize > half))
        e.WLength = half;
    const MetroPan pan = MetronomePan(panPosition);
    for (WNoteWaveRec* v : e.WTRz) {
        if (!v) continue;
        v->WRpan = pan.R;
        v->WLpan = pan.L;
        v->WVolumeL = metroVol * pan.L;
        v->WVolumeR = metroVol * pan.R;
        v->WShiftFactorPW = v->WShiftFactor0;
        if (v->WFilterFc > 13507) {
            v->WFilterFc = 13508;
            v->WlpFilter.defined = false;
        }
        v->WlpFilter.gain = float(std::pow(10.0, -double(v->WlpFilterQ) / 500));
        v->WlpFilter.history_0 = v->WlpFilter.history_1 = 0;
        v->WlpFilter.history_01 = v->WlpFilter.history_11 = 0;
        // The clamp keeps very low or high cut-offs inside the coefficient tables.
        const int ix = std::clamp(int(v->WFilterFc) - kFilterFcMin, 0, kFilterColumns - 1);
        if (v->WFilter_c) v->WlpFilter.c = v->WFilter_c[ix];
        if (v->WFilter_r) v->WlpFilter.r = v->WFilter_r[ix];
        v->WFilterFcNew = v->WFilterFc0 = v->WFilterFc;
    }
}

} // namespace tv::engine
