#include "editors/soundfont/wave_fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace tv {

void ComplexFft(std::span<std::complex<double>> data) {
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i) { // bit-reversed order
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        const size_t half = len / 2;
        // Twiddles of this stage computed directly every 64 steps to keep rounding small.
        for (size_t start = 0; start < n; start += len) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < half; ++k) {
                if (k % 64 == 0) w = std::polar(1.0, angle * static_cast<double>(k));
                const std::complex<double> u = data[start + k];
                const std::complex<double> v = data[start + k + half] * w;
                data[start + k] = u + v;
                data[start + k + half] = u - v;
                w *= step;
            }
        }
    }
}

void RealFft(std::span<const double> in, std::span<double> out) {
    const size_t n = in.size();
    const size_t half = n / 2;
    // The N real values as N/2 complex ones, transformed, then split into the real spectrum.
    std::vector<std::complex<double>> z(half);
    for (size_t k = 0; k < half; ++k)
        z[k] = {in[2 * k], in[2 * k + 1]};
    ComplexFft(z);
    out[0] = z[0].real() + z[0].imag();
    out[half] = z[0].real() - z[0].imag();
    for (size_t k = 1; k < half; ++k) {
        const std::complex<double> a = z[k];
        const std::complex<double> b = std::conj(z[half - k]);
        const std::complex<double> even = 0.5 * (a + b);
        const std::complex<double> odd = std::complex<double>(0.0, -0.5) * (a - b);
        const std::complex<double> bin =
            even + std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k) /
                                       static_cast<double>(n)) *
                       odd;
        out[k] = bin.real();
        out[half + k] = bin.imag();
    }
}

std::vector<float> PackedMagnitudes(std::span<const double> packed) {
    const size_t half = packed.size() / 2;
    std::vector<float> mags(half + 1);
    mags[0] = static_cast<float>(std::abs(packed[0]));
    mags[half] = static_cast<float>(std::abs(packed[half]));
    for (size_t k = 1; k < half; ++k)
        mags[k] = static_cast<float>(std::hypot(packed[k], packed[half + k]));
    return mags;
}

} // namespace tv
