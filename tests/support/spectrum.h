// The spectrum of a render in a few bands: the power of the mono mix in Hann-windowed frames of
// 16384 (2.7 Hz per bin at 44.1 kHz), averaged, summed per band and given in dB.
#pragma once
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <utility>
#include <vector>

namespace tv::test {

// In-place radix-2 transform; the size is a power of two.
inline void Fft(std::vector<std::complex<double>>& x) {
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * wk;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
}

// Levels in dB (full scale 0) of the bands [edges[k], edges[k + 1]) of interleaved 16-bit
// stereo at the rate.
inline std::vector<double> BandLevelsDb(const std::vector<int16_t>& stereo,
                                        const std::vector<double>& edges, double rate = 44100) {
    constexpr size_t kFrame = 16384;
    const size_t frames = stereo.size() / 2;
    std::vector<double> power(kFrame / 2 + 1, 0);
    std::vector<std::complex<double>> x(kFrame);
    size_t count = 0;
    for (size_t start = 0; start + kFrame <= frames; start += kFrame / 2, ++count) {
        for (size_t i = 0; i < kFrame; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kFrame);
            const double mono = (stereo[2 * (start + i)] + stereo[2 * (start + i) + 1]) / 65536.0;
            x[i] = hann * mono;
        }
        Fft(x);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm(x[k]);
    }
    std::vector<double> levels;
    for (size_t b = 0; b + 1 < edges.size(); ++b) {
        double sum = 1e-30;
        for (size_t k = 0; k < power.size(); ++k) {
            const double f = double(k) * rate / kFrame;
            if (f >= edges[b] && f < edges[b + 1]) sum += power[k];
        }
        levels.push_back(10 * std::log10(sum / double(std::max<size_t>(count, 1))));
    }
    return levels;
}

} // namespace tv::test
