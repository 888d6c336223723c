/*
 * Estimates the key a sample sounds at. PitchSourceOf gathers the input and CalcFFT does the work:
 * it transforms the beginning of the wave, finds two peak regions, asks DetectFundamental for a
 * frequency and derives key and cents from it. The strongest peak stands in when no fundamental is
 * found. PitchResultText and CalculatedRootOf then turn the finished analysis into panel text and
 * header values.
 */
#include "editors/soundfont/root_key_detect.h"

#include "core/names.h"
#include "editors/soundfont/fundamental_detect.h"
#include "editors/soundfont/wave_fft.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tv {
namespace {

struct PeakRegion {
    float Max = 0;
    int Bin = 0;
    float Area = 0;
};

// The strongest bin at or above `start` (lowest of equals) and the mean of the region around
// it that stays at or above a tenth of it; the region is zeroed in the work copy.
PeakRegion FindMaxMeanArea(std::vector<float>& work, int fsize, int start) {
    PeakRegion p{0, start, 0};
    for (int k = 1; k < fsize; ++k) {
        if (work[k] > p.Max) {
            p.Max = work[k];
            p.Bin = k;
        }
    }
    // A peak of 50 gives a threshold of 5: neighbours of 20 and 6 join the region, a 4 ends it,
    // and the mean is 76 / 3, about 25.3.
    const float threshold = p.Max / 10;
    double sum = 0;
    int count = 0;
    auto take = [&](int k) {
        sum += work[k];
        ++count;
        work[k] = 0;
    };
    for (int k = p.Bin; k < fsize && work[k] >= threshold; ++k)
        take(k);
    // Starts one below the peak, which the upward pass has already counted and zeroed.
    for (int k = p.Bin - 1; k >= 0 && work[k] >= threshold; --k)
        take(k);
    p.Area = count > 0 ? static_cast<float>(sum / count) : 0;
    return p;
}

void DropSecondPeak(PitchAnalysis& a) {
    a.FMax2_I = a.FMax1_I;
    a.FMax2_area = a.FMax1_area;
}

// Which of the two peaks is the first: a lower peak with more than half the area wins; a
// second peak that is no local maximum is dropped.
void ChoosePeaks(PitchAnalysis& a) {
    if (a.FMax2_I <= 1 || a.FMax2_I == a.FMax1_I) return;
    const auto& s = a.FFTSpectrum;
    const float v = s[a.FMax2_I];
    // Compared in the full spectrum, not the work copy, where zeroed neighbours would make the
    // slope of the first peak look like a maximum.
    if (v <= s[a.FMax2_I - 1] || v <= s[a.FMax2_I + 1]) {
        // With the first peak at bin 200, area 10, and the second at bin 100, area 6, the second
        // takes over, since 6 is more than 5.
        DropSecondPeak(a);
    } else if (a.FMax2_I < a.FMax1_I && a.FMax2_area > a.FMax1_area / 2) {
        a.FMax1_I = a.FMax2_I;
        a.FMax1_area = a.FMax2_area;
    }
}

} // namespace

const std::array<float, 128>& KeyFrequencies() {
    static const std::array<float, 128> table = [] {
        std::array<float, 128> t{};
        // Key 69 gives 13.75 * 2^5 = 440 Hz.
        for (int k = 0; k < 128; ++k)
            t[k] = static_cast<float>(13.75 * std::pow(2.0, (k - 9) / 12.0));
        return t;
    }();
    return table;
}

int NearestKey(double f) {
    const auto& keys = KeyFrequencies();
    int best = 0;
    // Distance is measured in hertz, so the border between 440 and 466.16 lies at about 453.08.
    for (int k = 1; k < 128; ++k)
        if (std::abs(keys[k] - f) < std::abs(keys[best] - f)) best = k;
    return best;
}

PitchSource PitchSourceOf(const RSampleData& sample) {
    PitchSource s;
    // The span only views the sample's data, so the sample must outlive the result. Without a wave
    // it stays empty and CalcFFT returns early.
    if (const TWaveArr* wave = sample.Wave()) s.Wave = *wave;
    s.NumSamples = sample.NumSamples;
    s.SampleRate = sample.SampleRate;
    s.Startloop = sample.Startloop;
    s.Endloop = sample.Endloop;
    s.Rom = sample.SampleType >= smpl::RomFirst;
    return s;
}

PitchAnalysis CalcFFT(const PitchSource& source) {
    PitchAnalysis a;
    if (source.Wave.empty() || source.Rom || source.SampleRate == 0 || source.NumSamples == 0)
        return a;
    // The header's count may exceed the data present, so the smaller of the two bounds every read.
    const size_t length = std::min<size_t>(source.NumSamples, source.Wave.size());
    size_t n = 2;
    // Takes the largest power of two that fits, up to kMaxSpectrumSize: 100000 samples give 65536.
    while (n * 2 <= length && n < kMaxSpectrumSize)
        n *= 2;
    // Too short a sample returns with FFTFreq still -1 and no spectrum.
    if (n < 32 || n > length) return a;
    float absSum = 0;
    for (size_t j = 0; j < n; ++j)
        absSum += static_cast<float>(std::abs(source.Wave[j]));
    if (absSum < 5.0F) return a;

    // Kept between analyses: fresh buffers of this size cost more than the transform.
    thread_local std::vector<double> in, packed;
    in.assign(source.Wave.begin(), source.Wave.begin() + static_cast<ptrdiff_t>(n));
    packed.resize(n);
    RealFft(in, packed);
    a.FSize = static_cast<int>(n / 2);
    a.SampleRate = source.SampleRate;
    a.FFTSpectrum = PackedMagnitudes(packed);
    thread_local std::vector<float> work;
    // The peak search zeroes what it finds, so it works on a copy. The second call then sees the
    // rest, and the stored spectrum stays whole.
    work = a.FFTSpectrum;
    const PeakRegion first = FindMaxMeanArea(work, a.FSize, 1);
    // Passing the first bin makes both indices equal when nothing above zero is left, which
    // ChoosePeaks reads as no second peak.
    const PeakRegion second = FindMaxMeanArea(work, a.FSize, first.Bin);
    a.FMax1 = first.Max;
    a.FMax1_I = first.Bin;
    a.FMax1_area = first.Area;
    a.FMax2 = second.Max;
    a.FMax2_I = second.Bin;
    a.FMax2_area = second.Area;
    ChoosePeaks(a);
    const double nyquist = source.SampleRate / 2.0;
    a.FFTFreq = DetectFundamental(source.Wave.first(length), source.SampleRate, source.Startloop,
                                  source.Endloop);
    // Bin i stands for i * nyquist / FSize. At 44100 Hz with 32768 bins, bin 654 is about 440.1
    // Hz, key 69.
    a.FFTRootKey = NearestKey(a.FFTFreq > 0 ? a.FFTFreq : a.FMax1_I * nyquist / a.FSize);
    if (a.FFTFreq > 0) {
        // Fractional key of the frequency; the sign is then turned, as a sharp sample must come
        // down. 450 Hz gives about 69.39, so key 69 and -39 cents.
        const float s =
            12.0F * std::log10(static_cast<float>(a.FFTFreq) / 8.176F) / std::log10(2.0F);
        a.FFTCorr = -static_cast<int>(std::lround((s - static_cast<float>(a.FFTRootKey)) * 100));
    }
    // A second peak on the first one's key adds nothing to the view.
    if (a.FMax2_I != a.FMax1_I && NearestKey(a.FMax2_I * nyquist / a.FSize) == a.FFTRootKey)
        DropSecondPeak(a);
    return a;
}

std::string PitchResultText(const PitchAnalysis& a, bool middleCIsC3) {
    if (a.FFTFreq <= 0) return kRootKeyNotFound;
    const int key = a.FFTRootKey;
    char text[96];
    // Key 60 shows octave 3 with middleCIsC3 and octave 5 without.
    std::snprintf(text, sizeof text, "%d (%s%d=%.1fHz) + Correction %d cent", key,
                  NoteName(key).c_str(), key / 12 - (middleCIsC3 ? 2 : 0),
                  static_cast<double>(KeyFrequencies()[key]), a.FFTCorr);
    return text;
}

} // namespace tv

namespace tv {

CalculatedRoot CalculatedRootOf(const PitchAnalysis& a) {
    // Clamped before narrowing, as a correction of 130 would otherwise wrap to -126.
    return {static_cast<uint8_t>(std::clamp(a.FFTRootKey, 0, 127)),
            static_cast<int8_t>(std::clamp(a.FFTCorr, -128, 127))};
}

} // namespace tv
