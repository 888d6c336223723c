/*
 * Computes the filter coefficients whenever a setting changes and runs audio through one filter or
 * a stereo cascade of them. Each setter stores its value and calls Update, which publishes five
 * atomics; Process and ProcessPeakCascade take a copy of them at the start of a block. The states
 * s1_ and s2_ carry the recursion from block to block, so blocks have to be processed in order.
 */
#include "engine/effects/peak_filter.h"

#include <algorithm>
#include <cmath>

namespace tv::engine {

PeakCoefficients PeakFilterCoefficients(double sampleRate, double frequency, double bandwidth,
                                        double gainDb) {
    const double w0 = 2 * M_PI * frequency / sampleRate;
    const double sinW0 = std::sin(w0);
    const double cosW0 = std::cos(w0);
    // The cos(w0 / 2) factor narrows the band as the centre nears half the rate, and w0 / sinW0
    // offsets the squeezing of bandwidth by the bilinear transform. sinW0 is a divisor, so
    // frequency must lie strictly between 0 and half the rate, which Update checks.
    const double alpha =
        sinW0 * std::sinh(std::log(2.0) / 2 * std::cos(w0 / 2) * bandwidth * w0 / sinW0);
    // A is the square root of the linear gain, since the response at the centre is A * A: 12 dB
    // gives about 2 here and 4 at the peak. At 0 dB A is 1 and the filter passes the signal
    // unchanged.
    const double A = std::pow(10.0, gainDb / 40);
    const double a0 = 1 + alpha / A;
    PeakCoefficients c;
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
    const PeakCoefficients c = Coefficients();
    double s1 = s1_, s2 = s2_;
    for (int i = 0; i < n; ++i) {
        const double x = data[i];
        const double y = s1 + c.b0 * x;
        // s1 is updated first because it needs the old s2.
        s1 = s2 + c.b1 * x - c.a1 * y;
        s2 = c.b2 * x - c.a2 * y;
        data[i] = static_cast<float>(y);
    }
    s1_ = s1;
    s2_ = s2;
}

namespace {

// Left and right side in one register pair; the arithmetic per side is the scalar one.
using Double2 = double __attribute__((vector_size(16)));

} // namespace

void ProcessPeakCascade(TSimplePeakFilter* left, TSimplePeakFilter* right, int count, float* Left,
                        float* Right, int n) {
    constexpr int kMax = 16;
    // The stack arrays hold 16 bands; a longer cascade runs its first 16 over the whole block,
    // then the rest.
    if (count > kMax) {
        ProcessPeakCascade(left, right, kMax, Left, Right, n);
        ProcessPeakCascade(left + kMax, right + kMax, count - kMax, Left, Right, n);
        return;
    }
    if (count <= 0 || n <= 0) return;
    Double2 b0[kMax], b1[kMax], b2[kMax], a1[kMax], a2[kMax], s1[kMax], s2[kMax];
    for (int k = 0; k < count; ++k) {
        const PeakCoefficients l = left[k].Coefficients(), r = right[k].Coefficients();
        b0[k] = Double2{l.b0, r.b0};
        b1[k] = Double2{l.b1, r.b1};
        b2[k] = Double2{l.b2, r.b2};
        a1[k] = Double2{l.a1, r.a1};
        a2[k] = Double2{l.a2, r.a2};
        s1[k] = Double2{left[k].s1_, right[k].s1_};
        s2[k] = Double2{left[k].s2_, right[k].s2_};
    }
    // Step t runs band k on sample t - k, which band k - 1 finished in step t - 1: the bands of
    // one step are independent, and each band still sees its samples in order.
    for (int t = 0; t < n + count - 1; ++t) {
        // With 4 samples and 3 bands there are 6 steps; step 4 runs band 1 on sample 3 and band 2
        // on sample 2.
        const int kFirst = std::max(0, t - n + 1);
        const int kLast = std::min(count - 1, t);
        for (int k = kFirst; k <= kLast; ++k) {
            const int i = t - k;
            const Double2 x = {Left[i], Right[i]};
            const Double2 y = s1[k] + b0[k] * x;
            s1[k] = s2[k] + b1[k] * x - a1[k] * y;
            s2[k] = b2[k] * x - a2[k] * y;
            Left[i] = static_cast<float>(y[0]);
            Right[i] = static_cast<float>(y[1]);
        }
    }
    for (int k = 0; k < count; ++k) {
        left[k].s1_ = s1[k][0], left[k].s2_ = s2[k][0];
        right[k].s1_ = s1[k][1], right[k].s2_ = s2[k][1];
    }
}

} // namespace tv::engine
