// Helpers of the WAV output tests: whole-file reads, little-endian fields, tool output.
#pragma once
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tv::test {

inline std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// The 16-bit samples of a WAV file's "data" chunk as stored (interleaved); empty without one.
inline std::vector<int16_t> WavSamples16(const std::vector<uint8_t>& b) {
    std::vector<int16_t> out;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = Le32(b, at + 4);
        if (b[at] == 'd' && b[at + 1] == 'a' && b[at + 2] == 't' && b[at + 3] == 'a') {
            for (size_t i = at + 8; i + 2 <= at + 8 + size && i + 2 <= b.size(); i += 2)
                out.push_back(int16_t(b[i] | b[i + 1] << 8));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

} // namespace tv::test
