// Voices rendered side by side in SIMD lanes: the plain data a lane kernel reads and advances
// over one piece, one entry per lane. The voice loop fills a batch from the voice records and
// writes the state back afterwards; a kernel computes for every lane exactly what the scalar
// voice loop computes for that voice (same operations in the same order), so the output does not
// depend on the kernel.
#pragma once
#include <cstdint>

namespace tv::engine {

// Lanes of the widest kernel.
constexpr int kMaxLanes = 16;

// What a lane does besides the volume envelope, the vibrato LFO and the quadratic interpolation
// of a mono sample.
enum LaneFlag : uint32_t {
    kLaneLooping = 1u << 0,       // position wraps at the loop end
    kLaneReleased = 1u << 1,      // KEY_UP or KEY_CUT: the release runs
    kLaneKeyUp = 1u << 2,         // KEY_UP: the released level is summed
    kLaneModEnv = 1u << 3,        // the modulation envelope runs
    kLaneCutoffMod = 1u << 4,     // the cut-off follows the modulation envelope or LFO
    kLaneModLfo = 1u << 5,        // the modulation LFO runs
    kLaneVibPitch = 1u << 6,      // the step follows the vibrato LFO (factor table)
    kLaneModPitch = 1u << 7,      // the step follows the modulation LFO (factor table)
    kLaneConvertAlways = 1u << 8, // the step is converted every sample, not only on change
    kLaneVibGain = 1u << 9,       // tremolo of the vibrato LFO (gain table)
    kLaneModGain = 1u << 10,      // tremolo of the modulation LFO (gain table)
    kLanePressure = 1u << 11,     // a key-pressure ramp runs
    kLanePitchCents = 1u << 12,   // the step follows the power of the summed pitch cents
};

// One batch: per-lane arrays, aligned for vector loads. Times are sample counts of the note's
// clock; levels, gains and coefficients are those of the voice record.
struct alignas(64) LaneBatch {
    int Lanes = 0; // lanes in use; the others are idle
    int Len = 0;   // samples of the piece
    float Floor = 0;
    const float* PitchBase = nullptr; // the worker's LFO factor tables (offsets below)
    const float* GainBase = nullptr;
    float* Out[kMaxLanes] = {}; // per lane: Len samples after gain and filter, before the pan

    const int16_t* Data[kMaxLanes] = {}; // mono sample data
    alignas(64) uint32_t Flags[kMaxLanes];
    alignas(64) int32_t J0[kMaxLanes]; // note clock at the piece start
    // Position: sample index and 15-bit fraction; loop and end.
    alignas(64) int32_t Idx[kMaxLanes];
    alignas(64) int32_t Frac[kMaxLanes];
    alignas(64) int32_t LoopStart[kMaxLanes];
    alignas(64) int32_t LoopEnd[kMaxLanes];
    alignas(64) int32_t LoopLength[kMaxLanes];
    alignas(64) int32_t Size[kMaxLanes];
    alignas(64) int32_t SafeLast[kMaxLanes]; // last sample index inside the data
    // Volume envelope.
    alignas(64) float Env[kMaxLanes];
    alignas(64) float Sustain[kMaxLanes];
    alignas(64) float AttackStepS[kMaxLanes];
    alignas(64) int32_t Delay[kMaxLanes];
    alignas(64) int32_t Attack[kMaxLanes];
    alignas(64) int32_t Hold[kMaxLanes];
    alignas(64) int32_t Release[kMaxLanes];
    alignas(64) int32_t CountStep[kMaxLanes];
    alignas(64) int32_t AttackStep[kMaxLanes];
    alignas(64) int32_t DecayStep[kMaxLanes];
    alignas(64) int32_t ReleaseStep[kMaxLanes];
    alignas(64) int32_t Ix[kMaxLanes];
    // Modulation envelope; MMoving: its decay or release has not stopped in this piece.
    alignas(64) float MEnv[kMaxLanes];
    alignas(64) float MSustain[kMaxLanes];
    alignas(64) float MAttackStepS[kMaxLanes];
    alignas(64) float MDecayDec[kMaxLanes];
    alignas(64) float MReleaseDec[kMaxLanes];
    alignas(64) int32_t MDelay[kMaxLanes];
    alignas(64) int32_t MAttack[kMaxLanes];
    alignas(64) int32_t MHold[kMaxLanes];
    alignas(64) int32_t MAttackStep[kMaxLanes];
    alignas(64) int32_t MCountStep[kMaxLanes];
    alignas(64) int32_t MIx[kMaxLanes];
    alignas(64) int32_t MMoving[kMaxLanes];
    // LFOs: phase, increment, delay, output, factor-table offsets, tremolo gain.
    alignas(64) int32_t VTick[kMaxLanes];
    alignas(64) int32_t VFactor[kMaxLanes];
    alignas(64) int32_t VDelay[kMaxLanes];
    alignas(64) float VLfo[kMaxLanes];
    alignas(64) int32_t VPitchTable[kMaxLanes];
    alignas(64) int32_t VGainTable[kMaxLanes];
    alignas(64) float VibVol[kMaxLanes];
    alignas(64) int32_t MTick[kMaxLanes];
    alignas(64) int32_t MFactor[kMaxLanes];
    alignas(64) int32_t MLfoDelay[kMaxLanes];
    alignas(64) float MLfo[kMaxLanes];
    alignas(64) int32_t MPitchTable[kMaxLanes];
    alignas(64) int32_t MGainTable[kMaxLanes];
    alignas(64) float ModVol[kMaxLanes];
    // Step: base factor, current pitch factor, last converted factor, fixed-point step.
    alignas(64) float PW[kMaxLanes];
    alignas(64) float PitchFactor[kMaxLanes];
    alignas(64) float Old[kMaxLanes];
    alignas(64) int32_t Step[kMaxLanes];
    // Pitch depths in cents of the modulation envelope and the two LFOs (summed-cents lanes).
    alignas(64) float ModEnvToPitch[kMaxLanes];
    alignas(64) float VibToPitch[kMaxLanes];
    alignas(64) float ModToPitch[kMaxLanes];
    // Key-pressure ramp.
    alignas(64) float Pressure[kMaxLanes];
    alignas(64) float PressureStep[kMaxLanes];
    alignas(64) int32_t PressureCount[kMaxLanes];
    // Filter: coefficients, gain, state (Y history_1, H history_0), the note's dry share,
    // cut-off modulation depths, switch, cut-offs and the offset of the resonance row.
    alignas(64) float Fc[kMaxLanes];
    alignas(64) float Fr[kMaxLanes];
    alignas(64) float FGain[kMaxLanes];
    alignas(64) float Y[kMaxLanes];
    alignas(64) float H[kMaxLanes];
    alignas(64) float DryShare[kMaxLanes];
    alignas(64) float ModLfoToFc[kMaxLanes];
    alignas(64) float ModEnvToFc[kMaxLanes];
    alignas(64) int32_t Fon[kMaxLanes];
    alignas(64) int32_t FcNew[kMaxLanes];
    alignas(64) int32_t FcBase[kMaxLanes];
    alignas(64) int32_t FilterRow[kMaxLanes];
    // Pan gains (for the released level) and the results.
    alignas(64) float VolL[kMaxLanes];
    alignas(64) float VolR[kMaxLanes];
    alignas(64) int32_t Played[kMaxLanes]; // samples before the voice ended (Len: it goes on)
    alignas(64) float Level[kMaxLanes];    // released level summed over the piece
};

// A set of lane kernels for one instruction set.
struct LaneKernels {
    const char* Name;
    int Width; // lanes per batch
    void (*Render)(LaneBatch& batch);
    // out[k] += x[k] x gain for both sides, k < count (the pan and mix of one voice).
    void (*Mix)(const float* x, float gainL, float gainR, float* outL, float* outR, int count);
};

// The widest kernels this CPU runs, chosen at the first call; null means the scalar loop (no
// kernels built for this target, no AVX2, or TONVALE_SCALAR_VOICES set to a non-empty value
// other than "0").
const LaneKernels* ActiveLaneKernels();
// The choice for given CPU abilities and the forcing variable's value (null when unset).
const LaneKernels* ChooseLaneKernels(bool avx2, bool avx512, const char* forceScalar);
// The kernels of one instruction set, or null when they are not built for this target.
const LaneKernels* LaneKernelsAvx2();
const LaneKernels* LaneKernelsAvx512();
// Whether this CPU runs them.
bool CpuHasAvx2();
bool CpuHasAvx512();

} // namespace tv::engine
