// The eleven modulators a SoundFont 2 synthesizer applies by itself, as the default-modulator
// list shows them.
#pragma once
#include "core/shared_types.h"

#include <array>

namespace tv {

struct DefaultModulatorRow {
    const char* Text;
    TCCModulator Mod;
};
extern const std::array<DefaultModulatorRow, 11> DefModulatorTable;

// The row whose modulator carries a velocity switch as its secondary source (warned about).
inline constexpr int kBadlyDesignedDefault = 1;

// True when mod is the same modulator as a table row (the amount does not count).
bool IsDefaultModulator(const TCCModulator& mod);

} // namespace tv
