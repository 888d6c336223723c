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
        x1_ = y1_ = 0;
    }
    double Step(double x) {
        double y = x - x1_ + r_ * y1_;
        // A decayed state becomes 0 before it reaches the denormal range.
        if (std::fabs(y) < 1e-30) y = 0;
        x1_ = x;
        y1_ = y;
        return y;
    }

private:
    double r_ = 0, x1_ = 0, y1_ = 0;
};

} // namespace tv::engine
