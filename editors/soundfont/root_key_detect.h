// The wave editor's pitch analysis of a sample: the spectrum of its beginning with its two
// strongest peak regions (for the spectrum view), and the fundamental frequency turned into
// the nearest key and a correction in cents.
#pragma once
#include "banks/sf2_model.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tv {

inline constexpr uint32_t kMaxSpectrumSize = 131072;
inline constexpr const char* kRootKeyNotFound = "Not found???";
inline constexpr const char* kRootKeyFailed = "Could not find root key.";

// 13.75 * 2^((k - 9) / 12) for keys 0..127, in single precision.
const std::array<float, 128>& KeyFrequencies();
// The key whose frequency lies nearest to f; the lower key on a tie.
int NearestKey(double f);

// What the analysis reads of a sample.
struct PitchSource {
    std::span<const int16_t> Wave; // the sample's own data
    uint32_t NumSamples = 0;
    uint32_t SampleRate = 0;
    uint32_t Startloop = 0;
    uint32_t Endloop = 0;
    bool Rom = false;
};
PitchSource PitchSourceOf(const RSampleData& sample);

struct PitchAnalysis {
    int FSize = 0; // spectrum bins; 0 = no spectrum
    std::vector<float> FFTSpectrum;
    float FMax1 = 0, FMax2 = 0;
    int FMax1_I = 0, FMax2_I = 0;
    float FMax1_area = 0, FMax2_area = 0;
    double FFTFreq = -1; // fundamental in Hz; 0 = not found, -1 = no analysis
    int FFTRootKey = 0;
    int FFTCorr = 0;         // cents the sample must be corrected by
    uint32_t SampleRate = 0; // rate the bins belong to
};

// Spectrum, peaks, fundamental, key and correction of a sample.
PitchAnalysis CalcFFT(const PitchSource& source);

// The result panel's text: key, note, octave, key frequency and correction, or "Not found???".
std::string PitchResultText(const PitchAnalysis& a, bool middleCIsC3);

} // namespace tv

namespace tv {

// "Set root and correction to calculated  values": the key and the correction clamped to the
// header's range.
struct CalculatedRoot {
    uint8_t RootKey = 60;
    int8_t Correction = 0;
};
CalculatedRoot CalculatedRootOf(const PitchAnalysis& a);

} // namespace tv
