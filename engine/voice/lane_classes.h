// What a voice in a lane needs of the lane kernel, as classes ordered so that the larger one
// covers the smaller: the voice loop sorts lanes by them, the batch cuts price them and the kernel
// picks its variant by them (lane_kernel.h), all through the definitions here.
#pragma once
#include <cstdint>

namespace tv::engine {

// Volume envelope: steady, moving (delay, attack or decay), released; a batch of released and
// key-down lanes is mixed.
constexpr int kEnvSteady = 0, kEnvMoving = 1, kEnvReleased = 2, kEnvMixed = 3, kEnvClasses = 4;
// Modulation: none, the modulation envelope or cut-off modulation, all including the LFO.
constexpr int kModNone = 0, kModEnvelope = 1, kModAll = 2, kModClasses = 3;

// The envelope class of a voice at note clock j0 (times in the same unit as j0).
template <class T> constexpr int EnvClassOf(bool released, T j0, T attack, T delay, float sustain) {
    if (released) return kEnvReleased;
    return j0 <= attack || j0 < delay || !(sustain >= 1) ? kEnvMoving : kEnvSteady;
}
constexpr int ModClassOf(bool modLfo, bool modEnvOrCutoff) {
    return modLfo ? kModAll : modEnvOrCutoff ? kModEnvelope : kModNone;
}

// A lane's or a batch's classes; Extras: pitch or gain under an LFO, or a pressure ramp.
struct LaneClasses {
    int Env = 0, Mod = 0;
    bool Extras = false, Filter = false;
};

// The kernel variants, one per set of classes.
constexpr int kLaneVariants = kEnvClasses * kModClasses * 4;
constexpr int VariantIndex(const LaneClasses& c) {
    return ((c.Env * kModClasses + c.Mod) * 2 + (c.Extras ? 1 : 0)) * 2 + (c.Filter ? 1 : 0);
}
constexpr LaneClasses VariantClasses(int index) {
    return {index / (kModClasses * 4), index / 4 % kModClasses, (index & 2) != 0, (index & 1) != 0};
}

} // namespace tv::engine
