#include "engine/peak_filter.h"

#include <cmath>

namespace tv {

PeakCoefficients PeakFilterCoefficients(double sampleRate, double frequency, double bandwidth,
                                        double gainDb) {
    const double w0 = 2 * M_PI * frequency / sampleRate;
    const double sinW0 = std::sin(w0);
    const double cosW0 = std::cos(w0);
    const double alpha =
        sinW0 * std::sinh(std::log(2.0) / 2 * std::cos(w0 / 2) * bandwidth * w0 / sinW0);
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
        s1 = s2 + c.b1 * x - c.a1 * y;
        s2 = c.b2 * x - c.a2 * y;
        data[i] = static_cast<float>(y);
    }
    s1_ = s1;
    s2_ = s2;
}

} // namespace tv
