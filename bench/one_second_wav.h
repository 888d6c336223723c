// A one-second 16-bit mono WAV file of a saw tone, for the benchmarks that import WAV files.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>

namespace tv::bench {

inline void PutLe(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char((v >> (8 * i)) & 0xFF));
}

inline void WriteWav(const std::string& path) {
    const uint32_t rate = 44100, bytes = rate * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    PutLe(out, 36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 1, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, bytes, 4);
    for (uint32_t i = 0; i < rate; ++i)
        PutLe(out, uint32_t(int16_t((i % 100) * 300 - 15000)) & 0xFFFF, 2);
}

} // namespace tv::bench
