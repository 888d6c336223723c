/*
 * Holds the per-generator tables and the two helpers that work on amounts and slots. The position
 * in each table is the generator number, so an entry cannot be moved or left out without shifting
 * those after it. The names feed the grid labels, and the limits feed the clamp, which uses Min
 * and Max but not Default.
 */
#include "banks/generators.h"

namespace tv {

// The unit suffixes matter beyond display: GenRowLabel searches them for "Hz" and "(s)" to swap in
// the factor mark, so a reworded suffix would keep its absolute unit in the Layers grid.
const std::array<const char*, kNumGenerators> GenNames = {
    "Sample start offset, Fine",
    "Sample end offset, Fine",
    "Loop Start, Fine",
    "Loop End, Fine",
    "Sample start offset, Coarse",
    "Mod LFO->Pitch (c)",
    "Vib LFO->Pitch (c)",
    "Mod Env->Pitch (c)",
    "Filter Frequency (Hz)",
    "Filter Resonance (dB)",
    "Mod LFO->Filter (c)",
    "Mod Env->Filter (c)",
    "Sample end offset, Coarse",
    "Mod LFO->Volume (dB)",
    "Vib LFO->Volume (dB)",
    "Chorus Send (%)",
    "Reverb Send (%)",
    "Pan (%)",
    "!18",
    "!19",
    "Play To End (Y/N)",
    "Mod LFO Delay (s)",
    "Mod LFO Frequency (Hz)",
    "Vib LFO Delay (s)",
    "Vib LFO Frequency (Hz)",
    "Mod Env Delay (s)",
    "Mod Env Attack (s)",
    "Mod Env Hold (s)",
    "Mod Env Decay (s)",
    "Mod Env Sustain (%)",
    "Mod Env Release (s)",
    "Key->Mod Env Hold (x)",
    "Key->Mod Env Decay(x)",
    "Vol Env Delay (s)",
    "Vol Env Attack (s)",
    "Vol Env Hold (s)",
    "Vol Env Decay (s)",
    "Vol Env Sustain(dB)",
    "Vol Env Release (s)",
    "Key->Vol Env Hold (x)",
    "Key->Vol Env Decay(x)",
    "Instrument",
    "!42",
    "Key Range",
    "Velocity Range",
    "Loop Begin, Coarse",
    "Key number",
    "Velocity",
    "Attenuation (dB)",
    "!49",
    "Loop End, Coarse",
    "Tune, Coarse (st)",
    "Tune, Fine (c)",
    "SampleID",
    "Sample Mode (Loop?)",
    "!55",
    "Scale Tuning (c)",
    "Exclusive Class",
    "Root Key",
};

// For 43 and 44 the default is a packed pair, 32512 = 0 + 127 * 256, while Min and Max bound a
// single end. The -1 of 58 lies below Min and stands for no override. A time default of -12000 is
// 2^-10 s, about 1 ms.
const std::array<TGenLimit, kNumGenerators> GenLimits = {{
    {-32768, 32767, 0},     // 0
    {-32768, 32767, 0},     // 1
    {-32768, 32767, 0},     // 2
    {-32768, 32767, 0},     // 3
    {0, 32767, 0},          // 4
    {-1200, 1200, 0},       // 5
    {-1200, 1200, 0},       // 6
    {-1200, 1200, 0},       // 7
    {1500, 13508, 13508},   // 8
    {0, 960, 0},            // 9
    {-7200, 7200, 0},       // 10
    {-7200, 7200, 0},       // 11
    {-32768, 32767, 0},     // 12
    {-960, 960, 0},         // 13
    {-960, 960, 0},         // 14
    {0, 1000, 0},           // 15
    {0, 1000, 0},           // 16
    {-500, 500, 0},         // 17
    {-12000, 5186, -12000}, // 18
    {-12000, 5186, -12000}, // 19
    {0, 1, 0},              // 20
    {-12000, 5000, -12000}, // 21
    {-16000, 4500, 0},      // 22
    {-12000, 5000, -12000}, // 23
    {-16000, 4500, 0},      // 24
    {-12000, 5000, -12000}, // 25
    {-12000, 8000, -12000}, // 26
    {-12000, 5000, -12000}, // 27
    {-12000, 8000, -12000}, // 28
    {0, 1000, 0},           // 29
    {-12000, 8000, -12000}, // 30
    {-1200, 1200, 0},       // 31
    {-1200, 1200, 0},       // 32
    {-12000, 5000, -12000}, // 33
    {-12000, 8000, -12000}, // 34
    {-12000, 5000, -12000}, // 35
    {-12000, 8000, -12000}, // 36
    {0, 1440, 0},           // 37
    {-12000, 8000, -12000}, // 38
    {-1200, 1200, 0},       // 39
    {-1200, 1200, 0},       // 40
    {0, 0, 0},              // 41
    {0, 0, 0},              // 42
    {0, 127, 32512},        // 43: 0 to 127
    {0, 127, 32512},        // 44: 0 to 127
    {-32768, 32767, 0},     // 45
    {0, 127, 0},            // 46
    {0, 127, 127},          // 47
    {-960, 1440, 0},        // 48
    {0, 0, 0},              // 49
    {-32768, 32767, 0},     // 50
    {-120, 120, 0},         // 51
    {-99, 99, 0},           // 52
    {0, 0, 0},              // 53
    {0, 10, 0},             // 54
    {0, 0, 0},              // 55
    {0, 1200, 100},         // 56
    {0, 127, 0},            // 57
    {0, 127, -1},           // 58
}};

// A fineTune of 150 becomes 99. Rows with 0 for both bounds turn every amount into 0, so an
// instrument or sampleID number must not pass through here. Neither must a packed range: 32512
// would become 127, which reads as low 127 and high 0.
void GetAmountWithinLimits(int Gen, int16_t& Amount) {
    if (Gen < 0 || Gen >= kNumGenerators) return;
    const TGenLimit& limit = GenLimits[Gen];
    if (Amount < limit.Min) Amount = limit.Min;
    if (Amount > limit.Max) Amount = limit.Max;
}

// Tests Set and not Amount, because a cleared slot keeps its old amount and a set one may hold 0.
uint16_t CountSetGens(const TGenSlots& gens) {
    uint16_t count = 0;
    for (const TGenSlot& slot : gens)
        count += slot.Set == 1;
    return count;
}

} // namespace tv
