/*
 * Computes each sample as 5000 times sin(phase_ / period_), then advances phase_ by one and
 * shrinks period_ by 0.0007 percent.
 */
#include "options/sine_sweep.h"

#include <cmath>

namespace tv {

void SineSweep::Fill(int16_t* out, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
        const auto sample = int16_t(std::nearbyint(std::sin(phase_ / period_) * 5000.0));
        out[2 * i] = out[2 * i + 1] = sample;
        phase_ += 1;
        period_ *= 0.999993;
    }
}

} // namespace tv
