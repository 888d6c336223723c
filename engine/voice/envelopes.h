// Per-sample steps of a voice's volume envelope, modulation envelope and two LFOs, as the voice
// loop runs them. j is the note's sample clock (samples since the note started). Exponential
// decays are walks over EnvDecayTable, so a step is a table read and a few integer operations.
#pragma once
#include "engine/voice/lookup_tables.h"
#include "engine/voice/voice_records.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tv::engine {

constexpr int kEnvLastIndex = kEnvDecaySize - 1;

// Moves the envelope one table step (or several when step < 0) along EnvDecayTable; false when
// the walk passed the table's end. e.CountStep counts down the samples of one step.
inline bool WalkDecayTable(TEnvelope& e, uint16_t& ix, int32_t step) {
    const LookupTables& t = Tables();
    if (step < 0) {
        if (ix > kEnvLastIndex) return false;
        e.Envelope = t.EnvDecayTable[ix];
        ix = uint16_t(ix - step);
        return true;
    }
    if (--e.CountStep > 0) return true;
    if (++ix > kEnvLastIndex) return false;
    e.Envelope = t.EnvDecayTable[ix];
    e.CountStep = step;
    return true;
}

// One sample of the volume envelope while the key is down, held or short. false: the voice ends.
// The phase tests are grouped so that the usual decay step takes few branches.
inline bool VolEnvKeyDown(WNoteWaveRec& v, uint32_t j, float envelopeFloor) {
    TEnvelope& e = v.WVolEnv;
    if ((j <= e.Attack) | (j < e.Delay)) [[unlikely]] {
        if (j < e.Delay) return true;
        if (j < e.Attack) {
            if (e.AttackStep < 0) {
                e.Envelope += e.AttackStepS;
            } else if (e.CountStep > 0) {
                --e.CountStep;
            } else {
                if (v.WVolEnvIx < kAttackCurveSize - 1)
                    e.Envelope = Tables().AttackCurve[v.WVolEnvIx++];
                e.CountStep = e.AttackStep;
            }
            return true;
        }
        e.Envelope = 1; // j = Attack
        v.WVolEnvIx = 0;
        e.CountStep = e.DecayStep;
        return true;
    }
    if ((e.Sustain >= 1) | (j <= e.Hold)) return true;
    if ((e.Envelope < envelopeFloor) | (e.Envelope <= e.Sustain)) [[unlikely]] {
        if (e.Envelope < envelopeFloor) return false;
        e.Sustain = 1; // reached: later pieces do not decay again
        return true;
    }
    return WalkDecayTable(e, v.WVolEnvIx, e.DecayStep);
}

// One sample of the volume envelope after the key went up (KEY_UP, KEY_CUT).
inline bool VolEnvReleased(WNoteWaveRec& v, float envelopeFloor) {
    TEnvelope& e = v.WVolEnv;
    if (e.Release == 0 || --e.Release == 0 || e.Envelope < envelopeFloor) return false;
    if (e.ReleaseStep < 0 && e.Envelope <= envelopeFloor) return false;
    if (!WalkDecayTable(e, v.WVolEnvIx, e.ReleaseStep)) return false;
    return e.Envelope >= envelopeFloor;
}

// When the key goes up: the release walks the table from the first entry at or below the
// current level.
inline void StartVolEnvRelease(WNoteWaveRec& v) {
    const auto& table = Tables().EnvDecayTable;
    const float level = v.WVolEnv.Envelope;
    const auto at = std::partition_point(table.begin(), table.end() - 1,
                                         [level](float x) { return x > level; });
    v.WVolEnvIx = uint16_t(at - table.begin());
    v.WVolEnv.CountStep = v.WVolEnv.ReleaseStep;
}

// Per-piece state of the modulation envelope: once its decay or release stops, it stays stopped
// for the rest of the piece; a piece with a sample in the hold phase does not decay.
struct ModEnvPiece {
    bool Decay = true;
    bool Release = true;
};

// One sample of the modulation envelope while the key is down (only for voices with modulation
// envelope depth to pitch or cut-off).
inline void ModEnvKeyDown(WNoteWaveRec& v, uint32_t j, ModEnvPiece& piece) {
    TModEnvelope& e = v.WModEnv;
    if (j < e.Delay) {
        e.Envelope = 0;
        return;
    }
    if (j < e.Attack) {
        if (e.AttackStep < 0) {
            e.Envelope += e.AttackStepS;
        } else if (--e.CountStep <= 0) {
            if (v.WModEnvIx < kAttackCurveSize - 1)
                e.Envelope = Tables().AttackCurve[++v.WModEnvIx];
            e.CountStep = e.AttackStep;
        }
        return;
    }
    if (j == e.Attack) {
        e.Envelope = 1;
        v.WModEnvIx = 0;
        return;
    }
    if (j <= e.Hold) {
        piece.Decay = false;
        return;
    }
    if (!piece.Decay || e.Sustain >= 1) return;
    if (e.Envelope > e.Sustain && e.Envelope > e.DecayDec)
        e.Envelope -= e.DecayDec;
    else
        piece.Decay = false;
}

// One sample of the modulation envelope after the key went up.
inline void ModEnvReleased(WNoteWaveRec& v, ModEnvPiece& piece) {
    TModEnvelope& e = v.WModEnv;
    if (!piece.Release) return;
    if (e.Envelope < 0) {
        e.Envelope = 0;
        piece.Release = false;
    } else if (e.Envelope > e.ReleaseDec) {
        e.Envelope -= e.ReleaseDec;
    } else {
        piece.Release = false;
    }
}

// One LFO step on a phase accumulator (1/65536 table entry); returns the LfoSine index of the
// new output.
inline uint32_t StepLfoIndex(uint32_t& tick, uint32_t factor) {
    uint32_t i = tick >> 16;
    if (tick < uint32_t(kLfoSineSize) << 16) {
        tick += factor;
    } else {
        tick = 0;
        i = 0;
    }
    return i;
}

// n steps of an LFO phase at once, as n calls of StepLfoIndex: the phase grows by `factor` per
// step until it reaches the table's end, where a step reads index 0 and restarts it at 0. The
// phase after the steps comes back in tick, the index the last step read in lastIndex; false
// for no step.
inline bool AdvanceLfo(uint32_t& tick, uint32_t factor, int n, uint32_t& lastIndex) {
    if (n <= 0) return false;
    const uint32_t end = uint32_t(kLfoSineSize) << 16;
    auto index = [](uint32_t t) { return t < end ? t >> 16 : 0u; };
    // Phase after k steps, for k >= 0.
    auto after = [&](uint64_t k) -> uint32_t {
        uint64_t rising; // steps before the phase reaches the end (then one step restarts it)
        if (tick >= end) {
            rising = 0;
        } else if (factor == 0) {
            return tick;
        } else {
            rising = (end - tick + factor - 1) / factor;
            if (k <= rising) return uint32_t(tick + k * factor);
        }
        if (k <= rising) return tick;
        // From 0 the cycle is 0, f, ..., m f (the first multiple at the end), then 0 again.
        if (factor == 0) return 0;
        const uint64_t cycle = (end + factor - 1) / factor + 1;
        return uint32_t(((k - rising - 1) % cycle) * factor);
    };
    lastIndex = index(after(uint64_t(n) - 1));
    tick = after(uint64_t(n));
    return true;
}

// One LFO step; returns the new output.
inline float StepLfo(uint32_t& tick, uint32_t factor) {
    return Tables().LfoSine[StepLfoIndex(tick, factor)];
}

// Tremolo gain of an LFO output for a depth in centibels.
inline float LfoVolume(int depth, float lfo) {
    return std::pow(10.0f, float(depth) * lfo / 200.0f);
}

// One sample of an LFO from its delay on: the phase step, and with a volume depth (centibels) the
// tremolo gain whenever the output changed. true when the output changed.
inline bool LfoSample(uint32_t j, uint32_t delay, uint32_t& tick, uint32_t factor, float& out,
                      int volumeDepth, float& volume) {
    if (j < delay) return false;
    const float old = out;
    out = StepLfo(tick, factor);
    if (out == old) return false;
    if (volumeDepth != 0) volume = LfoVolume(volumeDepth, out);
    return true;
}

// The vibrato LFO runs whether or not it has depth.
inline bool VibLfoStep(WNoteWaveRec& v, uint32_t j) {
    return LfoSample(j, v.WdelayVibLFO, v.WVibLFOTick, v.WVibLFOfactor, v.WVibLFO, v.WVibLFOToVol,
                     v.WVolumeVibLFOValue);
}

// The modulation LFO runs only for voices with depth to pitch, cut-off or volume; a changed
// output means the cut-off needs recomputing.
inline bool ModLfoStep(WNoteWaveRec& v, uint32_t j) {
    return LfoSample(j, v.WdelayModLFO, v.WModLFOTick, v.WModLFOfactor, v.WModLFO,
                     v.WModLFOToVolume, v.WVolumeModLFOValue);
}

} // namespace tv::engine
