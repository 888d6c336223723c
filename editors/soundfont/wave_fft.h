// Our own radix-2 FFT: a forward transform of complex data in place and a real-input forward
// transform with the packed output layout the root-key detection reads.
#pragma once
#include <complex>
#include <span>
#include <vector>

namespace tv {

// Forward (e^-i) unnormalised transform in place; the size must be a power of two.
void ComplexFft(std::span<std::complex<double>> data);

// Unnormalised forward transform of real input of power-of-two size N >= 2. Output: entries
// 0..N/2 the real parts of bins 0..N/2, entry N/2 + k the imaginary part of bin k (k = 1..N/2-1).
void RealFft(std::span<const double> in, std::span<double> out);

// Magnitudes of bins 0..N/2 of a RealFft output of size N.
std::vector<float> PackedMagnitudes(std::span<const double> packed);
void PackedMagnitudes(std::span<const double> packed, std::vector<float>& mags);

// Whether n is a power of two (n > 0).
constexpr bool IsPowerOfTwo(size_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

} // namespace tv
