// Test waves for the pitch and equalizer tools: generated tones, white noise, and sox runs on
// raw 16-bit mono files.
#pragma once
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tv::test {

inline int16_t ToWave(double v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

// Partials k = 1..count at f0 * k * sqrt(1 + b k^2) with amplitudes amp(k), below Nyquist,
// scaled to `peak`, after `attack` values of noise; sin through rotating phasors.
template <class Amp>
std::vector<int16_t> PartialTone(double f0, double b, int count, Amp amp, uint32_t rate,
                                 size_t length, size_t attack, double peak, uint32_t seed) {
    std::vector<double> sum(length, 0.0);
    for (int k = 1; k <= count; ++k) {
        const double f = f0 * k * std::sqrt(1 + b * k * k);
        if (f >= rate / 2.0 * 0.95) break;
        const std::complex<double> step = std::polar(1.0, 2 * M_PI * f / rate);
        std::complex<double> z = std::polar(amp(k), 0.3 * k);
        for (size_t j = 0; j < length; ++j, z *= step)
            sum[j] += z.imag();
    }
    double top = 1e-9;
    for (double v : sum)
        top = std::max(top, std::abs(v));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-1, 1);
    std::vector<int16_t> out(length);
    for (size_t j = 0; j < length; ++j)
        out[j] = ToWave(j < attack ? peak * noise(rng) : sum[j] / top * peak);
    return out;
}

inline std::vector<int16_t> Sine(double f, uint32_t rate, size_t length, double peak = 29491) {
    return PartialTone(
        f, 0, 1, [](int) { return 1.0; }, rate, length, 0, peak, 1);
}

inline std::vector<int16_t> WhiteNoise(size_t length, double peak, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-peak, peak);
    std::vector<int16_t> out(length);
    for (auto& v : out)
        v = ToWave(noise(rng));
    return out;
}

inline void WriteRaw(const std::string& path, const std::vector<int16_t>& wave) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()),
               static_cast<std::streamsize>(wave.size() * 2));
}

inline std::vector<int16_t> ReadRaw(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<int16_t> wave(bytes.size() / 2);
    for (size_t j = 0; j < wave.size(); ++j)
        wave[j] = static_cast<int16_t>(bytes[2 * j] | (bytes[2 * j + 1] << 8));
    return wave;
}

// Cents of a frequency above 8.176 Hz (key 0).
inline double CentsOf(double f) {
    return 1200 * std::log2(f / 8.176);
}

} // namespace tv::test
