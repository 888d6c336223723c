// Finding presets of a bank by number: the nearest drum kit, a preset by bank and program,
// and the first free bank:program. The member lookups (GetRPresetData, GetRInstData,
// GetRSampleData) are declared with TSf2Riff and defined in preset_queries.cpp.
#pragma once
#include "banks/sf2_riff.h"

#include <cstdint>

namespace tv {

// A bank-128 preset with the program gives true; with no bank-128 preset the program becomes
// 255 (false); otherwise it becomes the nearest bank-128 program (the first of equally near
// ones in list order).
bool FindNearestDrumKit(const TSf2Riff& bank, uint8_t& program);
// Drops null entries from the preset list, then the first preset bankNumber:program, or null.
RPresetData* PresetByNumber(TSf2Riff& bank, int bankNumber, int program);
// The first pair from bank 0 and the given program upward (program 127 is followed by program
// 0 of the next bank) that no preset uses; false when even 127:127 is taken.
bool GetFreeBankPreset(const TSf2Riff& bank, uint16_t& bankNumber, uint16_t& program);

} // namespace tv
