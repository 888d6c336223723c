// A one-pole DC-blocking high-pass: y = x - x1 + r y1 with its corner at 5 Hz, in double
// precision. The comb reverb's input goes through it, so that the offsets the banks' samples
// carry do not build up in the combs' feedback; from 40 Hz up it changes the level by less than
// 0.1 dB.
#pragma once
#include <cmath>
#include <numbers>

namespace tv::engine {

class DcBlocker {
public:
    static constexpr double kCornerHz = 5;

    explicit DcBlocker(double sampleRate = 44100) { SetSampleRate(sampleRate); }
    // The coefficient for the rate; the state starts from silence.
    void SetSampleRate(double rate) {
        r_ = std::exp(-2 * std::numbers::pi * kCornerHz / rate);
        x1_ = t_ = 0;
    }
    // At rest: fed zeros it gives zeros and stays at rest.
    bool Resting() const { return x1_ == 0 && Flushed(t_) == 0; }
    // y = x - x1 + r y1, where y1 is the last output and a decayed output becomes 0 before it
    // reaches the denormal range. Kept as the unflushed value t, so that the flush test runs
    // beside the next step's multiply instead of before it (same results: r * 0 + d is d + 0).
    double Step(double x) {
        const double d = x - x1_;
        t_ = Flushed(t_) != 0 ? d + r_ * t_ : d + 0.0;
        x1_ = x;
        return Flushed(t_);
    }

private:
    static double Flushed(double y) { return std::fabs(y) < 1e-30 ? 0.0 : y; }
    double r_ = 0, x1_ = 0, t_ = 0;
};

} // namespace tv::engine
