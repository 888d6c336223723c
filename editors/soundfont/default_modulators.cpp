/*
 * Holds the default modulators as display text paired with data, and tells whether a given
 * modulator matches one of them. Matching goes through SameModulatorKey, which reduces a modulator
 * to one integer without its amount, so that a row with a changed amount is still recognised.
 */
#include "editors/soundfont/default_modulators.h"

namespace tv {
namespace {

// The casts are needed because braces reject narrowing from int; amounts must fit 16 signed bits
// and the other values one byte.
constexpr TCCModulator Mod(int amount, int gen, int src1, int curve1, int src2, int curve2) {
    return {int16_t(amount), uint8_t(gen),  uint8_t(src1),
            uint8_t(curve1), uint8_t(src2), uint8_t(curve2)};
}

// Target, sources and curves packed into one number; equal for the same modulator.
uint64_t SameModulatorKey(const TCCModulator& m) {
    // Each field gets its own byte, and widening comes before the shift because a shift by 32 does
    // not fit an int. Target 6 with source 13 and the rest 0 gives 6 + 13 * 256 = 3334.
    return uint64_t(m.GenOp) | uint64_t(m.Source1) << 8 | uint64_t(m.Curve1) << 16 |
           uint64_t(m.Source2) << 24 | uint64_t(m.Curve2) << 32;
}

} // namespace

// Row order matters: kBadlyDesignedDefault is an index into this table. A continuous controller is
// stored as 128 plus its number, so #7 is 135 and #91 is 219. Rows 1 and 2 share target and first
// source but differ in the second, which keeps their keys distinct.
const std::array<DefaultModulatorRow, 11> DefModulatorTable = {{
    {"Note on Velocity to initialAttenuation (Negative Unipolar Concave, Amount = 960 cB, No "
     "secondary controller)",
     Mod(960, 48, 2, 5, 0, 0)},
    {"Note on Velocity to initialFilterFc [V2.01]  (Negative Unipolar Linear, Amount = -2400 "
     "Cents, Secondary controller = Velocity, Negative Unipolar Switch)",
     Mod(-2400, 8, 2, 1, 2, 13)},
    {"Note on Velocity to initialFilterFc [V2.04]  (Negative Unipolar Linear, Amount = -2400 "
     "Cents, No secondary controller)",
     Mod(-2400, 8, 2, 1, 0, 0)},
    {"Channel Pressure to vibLFOtoPitch (Positive Unipolar Linear, Amount = 50 Cents, No "
     "secondary controller)",
     Mod(50, 6, 13, 0, 0, 0)},
    {"Continuous Controller #1  to vibLFOtoPitch (Positive Unipolar Linear, Amount = 50 Cents , "
     "No secondary controller)",
     Mod(50, 6, 129, 0, 0, 0)},
    {"Continuous Controller #7 to initialAttenuation (Negative Unipolar Concave, Amount = 960 "
     "cB, No secondary controller)",
     Mod(960, 48, 135, 5, 0, 0)},
    {"Continuous Controller #10 to pan (Positive Bipolar Linear, Amount = 1000 permille, No "
     "secondary controller)",
     Mod(1000, 17, 138, 2, 0, 0)},
    {"Continuous Controller #11 to initialAttenuation (Negative Unipolar Concave, Amount = 960 "
     "cB, No secondary controller)",
     Mod(960, 48, 139, 5, 0, 0)},
    {"Continuous Controller #91 to reverbEffectsSend (Positive Unipolar Linear, Amount = 200 "
     "permille, No secondary controller)",
     Mod(200, 16, 219, 0, 0, 0)},
    {"Continuous Controller #93 to chorusEffectsSend (Positive Unipolar Linear, Amount = 200 "
     "permille, No secondary controller)",
     Mod(200, 15, 221, 0, 0, 0)},
    {"Pitch Wheel to Pitch (Positive Bipolar Linear, Amount = 12700 Cents, Secondary controller "
     "= Pitch Wheel Sensitivity, Positive Unipolar Linear)",
     Mod(12700, 52, 14, 2, 16, 0)},
}};

bool IsDefaultModulator(const TCCModulator& mod) {
    // Keys without the amount, compared as integers: the status line asks on every edit.
    static const std::array<uint64_t, 11> keys = [] {
        // Built once, on the first call.
        std::array<uint64_t, 11> k{};
        for (size_t i = 0; i < k.size(); ++i)
            k[i] = SameModulatorKey(DefModulatorTable[i].Mod);
        return k;
    }();
    const uint64_t key = SameModulatorKey(mod);
    for (uint64_t k : keys)
        if (k == key) return true;
    return false;
}

} // namespace tv
