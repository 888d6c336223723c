// A single WAV file as a bank: three presets ("Trigger Note ON", "Trigger Note ON/OFF", "No
// Triggers") over one instrument that plays the whole file at its own pitch on every key. The
// data are loaded at once, 8-bit, 24-bit, 32-bit and float values converted to 16 bits.
#pragma once
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

#include <string>

namespace tv {

// 0 on success; -4 when the file is missing, -1 when it cannot be opened ("Could not access
// the file!"), -2 when it is no usable WAV file, -3 when its data cannot be read.
int ReadWavAsBank(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw);

} // namespace tv
