// The generator ranges that the engine's setters clamp to: a local copy of the bank model's
// generator limits table, kept here until the engine uses the bank's own table.
#pragma once
#include <algorithm>

namespace tv::engine {

enum LocalGen : int {
    kGenInitialFilterFc = 8,
    kGenInitialFilterQ = 9,
    kGenDelayModLFO = 21,
    kGenFreqModLFO = 22,
    kGenDelayVibLFO = 23,
    kGenFreqVibLFO = 24,
    kGenDelayModEnv = 25,
    kGenAttackModEnv = 26,
    kGenHoldModEnv = 27,
    kGenDecayModEnv = 28,
    kGenSustainModEnv = 29,
    kGenReleaseModEnv = 30,
    kGenDelayVolEnv = 33,
    kGenAttackVolEnv = 34,
    kGenHoldVolEnv = 35,
    kGenDecayVolEnv = 36,
    kGenSustainVolEnv = 37,
    kGenReleaseVolEnv = 38,
};

struct LocalGenLimit {
    int Gen;
    int Min;
    int Max;
};

inline constexpr LocalGenLimit kLocalGenLimits[] = {
    {kGenInitialFilterFc, 1500, 13508}, {kGenInitialFilterQ, 0, 960},
    {kGenDelayModLFO, -12000, 5000},    {kGenFreqModLFO, -16000, 4500},
    {kGenDelayVibLFO, -12000, 5000},    {kGenFreqVibLFO, -16000, 4500},
    {kGenDelayModEnv, -12000, 5000},    {kGenAttackModEnv, -12000, 8000},
    {kGenHoldModEnv, -12000, 5000},     {kGenDecayModEnv, -12000, 8000},
    {kGenSustainModEnv, 0, 1000},       {kGenReleaseModEnv, -12000, 8000},
    {kGenDelayVolEnv, -12000, 5000},    {kGenAttackVolEnv, -12000, 8000},
    {kGenHoldVolEnv, -12000, 5000},     {kGenDecayVolEnv, -12000, 8000},
    {kGenSustainVolEnv, 0, 1440},       {kGenReleaseVolEnv, -12000, 8000},
};

// Clamps amount to generator gen's range (gen must be one of the table's).
constexpr int LocalAmountWithinLimits(LocalGen gen, int amount) {
    for (const LocalGenLimit& l : kLocalGenLimits)
        if (l.Gen == gen) return std::clamp(amount, l.Min, l.Max);
    return amount;
}

} // namespace tv::engine
