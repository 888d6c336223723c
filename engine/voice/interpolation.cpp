#include "engine/voice/interpolation.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv::engine {

namespace {

constexpr double kRollOff = 0.9;
constexpr double kKaiserBeta = 9.3;
constexpr int kPhaseBits = 7;                          // table interpolation bits
constexpr int kWingEnd = kImpSize << kPhaseBits;       // table end in 1/128 entries
constexpr int kFullStep = kImpPerSample << kPhaseBits; // one input sample in 1/128 entries

// Modified Bessel function of the first kind, order 0 (power series).
double BesselI0(double x) {
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 60; ++k) {
        term *= x / 2 / k;
        sum += term * term;
    }
    return sum;
}

struct SampleReader {
    const int16_t* data;
    int stride;
    int32_t operator[](int64_t i) const { return data[i * stride]; }
};

SampleReader ReaderFor(const WNoteWaveRec& v, InterpolationSide side) {
    if (v.WStereoData) return {v.Wave.S() + (side.RightSide ? 1 : 0), 2};
    return {side.LinkedChannel ? v.Wave.R : v.Wave.L, 1};
}

// Both wings of the filter around the position; the table advances by step (1/128 entries) per
// input sample. Returns the tap sum in the sample scale.
inline int64_t FilterSum(const WNoteWaveRec& v, int64_t pos, bool looping, uint32_t step,
                         InterpolationSide side) {
    const BandLimitedTables& t = ImpTables();
    const SampleReader x = ReaderFor(v, side);
    const int64_t centre = pos >> 15;
    const uint32_t fraction = uint32_t(pos & 32767);
    int64_t sum = 0;

    // Left wing: the current sample and those before it.
    uint32_t ph = (fraction * step) >> 15;
    for (int64_t i = centre; ph < uint32_t(kWingEnd) && i >= 0; ph += step, --i) {
        const int k = int(ph >> kPhaseBits);
        const int32_t coef = t.ImpTable[k] + ((t.ImpDTable[k] * int32_t(ph & 127)) >> kPhaseBits);
        sum += (coef * x[i]) >> 14;
    }

    // Right wing: the samples after it; at fraction 0 the centre tap is already counted.
    const uint32_t rfraction = (-fraction) & 32767;
    ph = (rfraction * step) >> 15;
    if (rfraction == 0) ph += step;
    const int64_t loopEnd = v.WELoop;
    const int64_t end = v.WSize;
    for (int64_t i = centre + 1; ph < uint32_t(kWingEnd); ph += step, ++i) {
        if (looping) {
            if (i > loopEnd) i = v.WSLoop;
        } else if (i >= end) {
            break;
        }
        const int k = int(ph >> kPhaseBits);
        const int32_t coef = t.ImpTable[k] + ((t.ImpDTable[k] * int32_t(ph & 127)) >> kPhaseBits);
        sum += (coef * x[i]) >> 14;
    }
    return sum;
}

int ScaleSum(int64_t sum, int scale) {
    return int(std::lrint(double(sum) * scale / 32768.0));
}

} // namespace

void BuildImpTables() {
    BandLimitedTables& t = ImpTables();
    const double windowNorm = 1 / BesselI0(kKaiserBeta);
    double imp[kImpSize];
    for (int k = 0; k < kImpSize; ++k) {
        const double u = std::numbers::pi * kRollOff * k / kImpPerSample;
        const double sinc = k == 0 ? 1 : std::sin(u) / u;
        const double w = double(k) / (kImpSize - 1);
        const double window = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - w * w)));
        imp[k] = 32767 * sinc * window * windowNorm;
    }
    for (int k = 0; k < kImpSize; ++k)
        t.ImpTable[k] = int16_t(std::lrint(imp[k]));
    for (int k = 0; k + 1 < kImpSize; ++k)
        t.ImpDTable[k] = int16_t(t.ImpTable[k + 1] - t.ImpTable[k]);
    t.ImpDTable[kImpSize - 1] = 0;
}

int FilterUp(const WNoteWaveRec& v, int64_t pos, bool looping, InterpolationSide side) {
    return ScaleSum(FilterSum(v, pos, looping, kFullStep, side), kImpScale);
}

int FilterDn(const WNoteWaveRec& v, int64_t pos, bool looping, int filterStep, int scale,
             InterpolationSide side) {
    return ScaleSum(
        FilterSum(v, pos, looping, uint32_t(std::clamp(filterStep, 1, kFullStep)), side), scale);
}

} // namespace tv::engine
