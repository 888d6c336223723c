/*
 * Computes spectra of complex and real signals with an iterative radix-2 transform. RealFft packs
 * N real values into N/2 complex ones, runs ComplexFft on them and separates the result into the
 * packed layout that PackedMagnitudes reads. Both transforms take their sines and cosines from
 * tables kept per thread, as is RealFft's work buffer, so calls on different threads share no
 * state here.
 */
#include "editors/soundfont/wave_fft.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace tv {
namespace {

// Twiddles of the largest stage of a size; stage len uses every (n / len)-th of them. Kept per
// thread, since an analysis runs the same few sizes again and again.
struct Twiddles {
    size_t N = 0;
    std::vector<double> Cos, Sin;
};

const Twiddles& TwiddlesOf(size_t n) {
    thread_local std::array<Twiddles, 4> cache;
    thread_local size_t next = 0;
    for (const Twiddles& t : cache)
        if (t.N == n) return t;
    // Slots are refilled in turn, so a returned reference holds only until its slot is reused. A
    // real transform of 1024 values takes two slots, one for 512 and one for 1024.
    Twiddles& t = cache[next++ % cache.size()];
    t.N = n;
    t.Cos.resize(n / 2);
    t.Sin.resize(n / 2);
    for (size_t k = 0; k < n / 2; ++k) {
        const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / double(n);
        t.Cos[k] = std::cos(angle);
        t.Sin[k] = std::sin(angle);
    }
    return t;
}

} // namespace

void ComplexFft(std::span<std::complex<double>> data) {
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i) { // bit-reversed order
        size_t bit = n >> 1;
        // Adds one to j with the carry running from the top bit down. For n = 8, j goes 4, 2, 6,
        // 1, 5, 3, 7 while i goes 1 to 7.
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        // Swapping only when i < j exchanges each pair once; a second swap would undo the first.
        if (i < j) std::swap(data[i], data[j]);
    }
    const Twiddles& t = TwiddlesOf(n);
    const std::vector<double>& cosines = t.Cos;
    const std::vector<double>& sines = t.Sin;
    // Plain arithmetic on the parts: no special-value handling of complex products.
    auto* v = reinterpret_cast<double*>(data.data());
    for (size_t len = 2; len <= n; len <<= 1) {
        // For n = 8 and len = 4 the stride is 2, so the stage reads table entries 0 and 2, the
        // angles 0 and -pi/2.
        const size_t half = len / 2, stride = n / len;
        for (size_t start = 0; start < n; start += len) {
            for (size_t k = 0; k < half; ++k) {
                const double wr = cosines[k * stride], wi = sines[k * stride];
                double* a = v + 2 * (start + k);
                double* b = v + 2 * (start + k + half);
                const double tr = b[0] * wr - b[1] * wi, ti = b[0] * wi + b[1] * wr;
                // b is written first, while a still holds its old value.
                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
        }
    }
}

void RealFft(std::span<const double> in, std::span<double> out) {
    const size_t n = in.size();
    const size_t half = n / 2;
    // The N real values as N/2 complex ones, transformed, then split into the real spectrum.
    thread_local std::vector<std::complex<double>> z;
    z.resize(half);
    for (size_t k = 0; k < half; ++k)
        z[k] = {in[2 * k], in[2 * k + 1]};
    ComplexFft(z);
    const Twiddles& t = TwiddlesOf(n);
    // z[0] holds the sum of the even-indexed inputs as its real part and of the odd-indexed ones
    // as its imaginary part. Their sum is bin 0 and their difference bin N/2; both bins are real,
    // so one entry each is enough.
    out[0] = z[0].real() + z[0].imag();
    out[half] = z[0].real() - z[0].imag();
    for (size_t k = 1; k < half; ++k) {
        const std::complex<double> a = z[k];
        const std::complex<double> b = std::conj(z[half - k]);
        // Conjugate symmetry separates the spectra of the even- and odd-indexed inputs, and bin k
        // is even + twiddle * odd. For the input 1, 2, 3, 4 and k = 1, even and odd are both -2
        // and the twiddle is -i, which gives -2 + 2i.
        const std::complex<double> even = 0.5 * (a + b);
        const std::complex<double> odd = std::complex<double>(0.0, -0.5) * (a - b);
        const double wr = t.Cos[k], wi = t.Sin[k];
        out[k] = even.real() + wr * odd.real() - wi * odd.imag();
        out[half + k] = even.imag() + wr * odd.imag() + wi * odd.real();
    }
}

std::vector<float> PackedMagnitudes(std::span<const double> packed) {
    std::vector<float> mags;
    PackedMagnitudes(packed, mags);
    return mags;
}

void PackedMagnitudes(std::span<const double> packed, std::vector<float>& mags) {
    const size_t half = packed.size() / 2;
    mags.resize(half + 1);
    mags[0] = static_cast<float>(std::abs(packed[0]));
    mags[half] = static_cast<float>(std::abs(packed[half]));
    for (size_t k = 1; k < half; ++k)
        mags[k] = static_cast<float>(
            std::sqrt(packed[k] * packed[k] + packed[half + k] * packed[half + k]));
}

} // namespace tv
