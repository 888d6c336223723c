/*
 * Runs peaking equalizer bands as second-order filters. Each setter recalculates the five
 * coefficients and stores them in atomics; Process and ProcessPeakCascade read them once per block
 * and carry s1_ and s2_ from one block to the next.
 */
#include "engine/peak_filter.h"

#include <cmath>

namespace tv {

PeakCoefficients PeakFilterCoefficients(double sampleRate, double frequency, double bandwidth,
                                        double gainDb) {
    const double w0 = 2 * M_PI * frequency / sampleRate;
    const double sinW0 = std::sin(w0);
    const double cosW0 = std::cos(w0);
    // Turns the bandwidth in octaves into the filter's width. The division by sinW0 needs a
    // frequency strictly between 0 and half the sample rate, which Update checks before calling.
    const double alpha =
        sinW0 * std::sinh(std::log(2.0) / 2 * std::cos(w0 / 2) * bandwidth * w0 / sinW0);
    // The square root of the linear gain, since the peak reaches A * A: 12 dB gives about 1.995
    // and a peak of 3.98. At 0 dB A is 1, the b and a terms match and the signal passes unchanged.
    const double A = std::pow(10.0, gainDb / 40);
    const double a0 = 1 + alpha / A;
    PeakCoefficients c;
    // Dividing by a0 here spares the sample loop that division.
    c.b0 = (1 + alpha * A) / a0;
    c.b1 = -2 * cosW0 / a0;
    c.b2 = (1 - alpha * A) / a0;
    c.a1 = -2 * cosW0 / a0;
    c.a2 = (1 - alpha / A) / a0;
    return c;
}

void TSimplePeakFilter::SetSampleRate(double rate) {
    rate_ = rate;
    Update();
}

void TSimplePeakFilter::SetFrequency(double frequency) {
    frequency_ = frequency;
    Update();
}

void TSimplePeakFilter::SetBandwidth(double octaves) {
    bandwidth_ = octaves;
    Update();
}

void TSimplePeakFilter::SetGain(double gainDb) {
    gain_ = gainDb;
    Update();
}

void TSimplePeakFilter::Update() {
    if (rate_ <= 0 || frequency_ <= 0 || frequency_ >= rate_ / 2) {
        // Outside the usable range the band passes the signal unchanged.
        b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
        return;
    }
    PeakCoefficients c = PeakFilterCoefficients(rate_, frequency_, bandwidth_, gain_);
    b0_.store(c.b0, std::memory_order_relaxed);
    b1_.store(c.b1, std::memory_order_relaxed);
    b2_.store(c.b2, std::memory_order_relaxed);
    a1_.store(c.a1, std::memory_order_relaxed);
    a2_.store(c.a2, std::memory_order_relaxed);
}

PeakCoefficients TSimplePeakFilter::Coefficients() const {
    return {b0_.load(std::memory_order_relaxed), b1_.load(std::memory_order_relaxed),
            b2_.load(std::memory_order_relaxed), a1_.load(std::memory_order_relaxed),
            a2_.load(std::memory_order_relaxed)};
}

void TSimplePeakFilter::Process(float* data, int n) {
    // One copy serves the whole block, so a setter called meanwhile is heard from the next block
    // on.
    const PeakCoefficients c = Coefficients();
    double s1 = s1_, s2 = s2_;
    for (int i = 0; i < n; ++i) {
        const double x = data[i];
        const double y = s1 + c.b0 * x;
        // s1 takes the old s2, so it must be updated before s2 is.
        s1 = s2 + c.b1 * x - c.a1 * y;
        s2 = c.b2 * x - c.a2 * y;
        data[i] = static_cast<float>(y);
    }
    s1_ = s1;
    s2_ = s2;
}

// Gives the result of running Process for one band after another on each channel, but in a single
// pass over the samples. left and right must each point to count filters in a row.
void ProcessPeakCascade(TSimplePeakFilter* left, TSimplePeakFilter* right, int count, float* Left,
                        float* Right, int n) {
    constexpr int kMax = 16;
    if (count > kMax) {
        // The first 16 bands must finish the block before the rest start, because these filter
        // their output: 40 bands run as 16, 16 and 8.
        ProcessPeakCascade(left, right, kMax, Left, Right, n);
        ProcessPeakCascade(left + kMax, right + kMax, count - kMax, Left, Right, n);
        return;
    }
    PeakCoefficients cl[kMax], cr[kMax];
    double s1l[kMax], s2l[kMax], s1r[kMax], s2r[kMax];
    for (int k = 0; k < count; ++k) {
        cl[k] = left[k].Coefficients();
        cr[k] = right[k].Coefficients();
        s1l[k] = left[k].s1_, s2l[k] = left[k].s2_;
        s1r[k] = right[k].s1_, s2r[k] = right[k].s2_;
    }
    for (int i = 0; i < n; ++i) {
        float xl = Left[i], xr = Right[i];
        for (int k = 0; k < count; ++k) {
            // Each band hands the next its output as a float, as a block pass would.
            const double x = xl;
            const double y = s1l[k] + cl[k].b0 * x;
            s1l[k] = s2l[k] + cl[k].b1 * x - cl[k].a1 * y;
            s2l[k] = cl[k].b2 * x - cl[k].a2 * y;
            xl = static_cast<float>(y);
            const double u = xr;
            const double v = s1r[k] + cr[k].b0 * u;
            s1r[k] = s2r[k] + cr[k].b1 * u - cr[k].a1 * v;
            s2r[k] = cr[k].b2 * u - cr[k].a2 * v;
            xr = static_cast<float>(v);
        }
        Left[i] = xl;
        Right[i] = xr;
    }
    // Without this the next block would start from stale state.
    for (int k = 0; k < count; ++k) {
        left[k].s1_ = s1l[k], left[k].s2_ = s2l[k];
        right[k].s1_ = s1r[k], right[k].s2_ = s2r[k];
    }
}

} // namespace tv
