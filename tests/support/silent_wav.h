// Test-only PCM WAV files of silence with a plain 44-byte header.
#pragma once
#include "tests/support/riff_builder.h"

#include <cstdint>
#include <string>

namespace tv::test {

inline void WriteSilentWav(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bits,
                           uint32_t frames) {
    const auto align = uint16_t(channels * bits / 8);
    Bytes fmt;
    PutU16(fmt, 1); // PCM
    PutU16(fmt, channels);
    PutU32(fmt, rate);
    PutU32(fmt, rate * align);
    PutU16(fmt, align);
    PutU16(fmt, bits);
    WriteFile(path, List("WAVE", {Chunk("fmt ", fmt), Chunk("data", Bytes(size_t(frames) * align))},
                         true));
}

} // namespace tv::test
