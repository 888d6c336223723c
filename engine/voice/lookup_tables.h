// The voice model's shared lookup tables: envelope decay and attack curves, the LFO sine, the
// velocity curve and semitone ratios. Built once at start-up, then read by every thread without
// locks.
#pragma once
#include <array>

namespace tv::engine {

constexpr int kEnvDecaySize = 1500;
constexpr int kAttackCurveSize = 500;
constexpr int kLfoSineSize = 2000;

struct LookupTables {
    // e^(-0.008 i) down to the first value below 0.005, then a straight line to 0.
    std::array<float, kEnvDecaySize> EnvDecayTable;
    float EnvDecayStep;
    int EnvDecaySteps; // index of the table's first 0: decays are spread over this many steps
    std::array<float, kAttackCurveSize> AttackCurve;
    std::array<float, kLfoSineSize> LfoSine;
    std::array<float, 128> VelCurve;
    std::array<float, 129> SemitoneTable; // entry i + 64: ratio of i semitones, i = -64..64
    float InvSinhScale;                   // 1 / sinh(2.5), modulator curves
    float InvTanhScale;                   // 1 / tanh(2.5)
    float SemitoneFactor;                 // -12 / ln 2
    bool TablesBuilt;
};

// Zero-initialized at load; Init_4 fills it.
inline LookupTables& Tables() {
    static LookupTables tables;
    return tables;
}

// Ratio of a shift by `semitones` (-64..64).
inline float SemitoneRatio(int semitones) {
    return Tables().SemitoneTable[semitones + 64];
}

// Builds every table once (the filter tables for the current output rate); later calls return at
// once while the tables-built flag is set.
void Init_4();
// Builds EnvDecayTable, EnvDecayStep and EnvDecaySteps.
void CreateEnvDecay();

} // namespace tv::engine
