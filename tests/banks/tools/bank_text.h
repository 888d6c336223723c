// A bank, a preset or a sample's wave data as stable text: INFO texts, version, presets with
// layers, instruments with splits, sample headers. Used by bankdump to compare banks across
// changes.
#pragma once
#include "banks/sf2_riff.h"

#include <ostream>

namespace tv {

void WriteBankText(std::ostream& out, const TSf2Riff& bank);
// One preset's layers and, per split, the preset, velocity and controller modulator lists as
// the voice model receives them (defaults included).
void WritePresetText(std::ostream& out, const RPresetData& preset);
// A sample's 16-bit values, 16 to a line; false when they cannot be loaded.
bool WriteWaveText(std::ostream& out, TSf2Riff& bank, RSampleData& sample);

} // namespace tv
