// Test-only writer of Gravis UltraSound patch files: one instrument, one layer, the samples
// given.
#pragma once
#include "tests/support/riff_builder.h"

#include <string>
#include <vector>

namespace tv::test {

struct GusSample {
    std::string name = "smp";
    uint32_t lowFreq = 8176, highFreq = 12543854, rootFreq = 261626; // thousandths of a hertz
    uint8_t balance = 7;
    uint8_t rates[6] = {63, 63, 63, 63, 63, 63};
    uint8_t modes = 1; // bit 0 16-bit, bit 1 unsigned, bit 2 looped
    uint32_t loopStart = 0, loopEnd = 0;
    uint16_t rate = 22050;
    Bytes data;
    int64_t storedSize = -1; // data size written in the header; -1: the real size
};

// instName empty: an empty name field. layers 0 makes an instrument without layers.
Bytes GusPatch(const std::vector<GusSample>& samples, const std::string& instName = "Piano",
               int layers = 1);

} // namespace tv::test
