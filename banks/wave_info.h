// The header of a RIFF WAVE file: its format and where its sample data lie.
#pragma once
#include "banks/sf2_riff.h"

#include <cstdint>
#include <string>

namespace tv {

// Reads "RIFF", "WAVE", the "fmt " chunk (an extensible 40-byte chunk gives its first 18 bytes)
// and finds the "data" chunk, skipping "fact", "loop" and "smpl". DataSize is cut to the bytes
// the file holds (and taken from the file when the chunk says 0). False for a missing or
// non-WAVE file, 32-bit integer samples or a format without bits or channels.
bool GetWaveInfo(const std::string& FileName, TWaveFormatEx& Format, uint32_t& DataSize,
                 int64_t& DataOffset);

} // namespace tv
