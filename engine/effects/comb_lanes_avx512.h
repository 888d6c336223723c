// The comb reverb's 16 combs as the 16 lanes of one AVX-512 register, chosen at run time on
// x86-64 CPUs that have it: the cells are read and written straight in the combs' buffers 16
// frames at a time, and only the damping stores step frame by frame, all 16 side by side.
#pragma once
#include "engine/effects/dc_blocker.h"

#include <array>

namespace tv::engine {

struct TComb;

// The 16 combs (left 0..7, right 8..15) on frames of input: in (or, with left and right given,
// the blocker's output for left + right times gain, written to in), the left and right sums of
// their outputs to outL and outR. Every comb holds at least 16 cells and at least frames; in, outL
// and outR hold frames rounded up to 16. Bit-identical to TComb::Process frame by frame.
using CombLanesFn = void (*)(std::array<TComb, 16>& combs, float* in, const float* left,
                             const float* right, DcBlocker& blocker, float gain, float* outL,
                             float* outR, int frames);

// The pass for this CPU, or nullptr where it has no AVX-512 (or the build is not for x86-64).
CombLanesFn CombLanesAvx512();

} // namespace tv::engine
