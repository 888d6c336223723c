#include "options/sine_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tv {
namespace {

TEST(SineSweep, StartsAtZeroAndRisesAcrossBuffers) {
    SineSweep sweep;
    std::vector<int16_t> first(2 * 4);
    sweep.Fill(first.data(), 4);
    // sin(phase / period) x 5000 with period 24 x 0.999993^phase.
    const int16_t want[] = {0, 208, 416, 623};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first[size_t(2 * i)], want[i]) << i;
        EXPECT_EQ(first[size_t(2 * i + 1)], want[i]) << i;
    }

    // The tone continues across buffers: two halves equal one whole.
    SineSweep whole, halves;
    std::vector<int16_t> a(2 * 2048), b(2 * 2048);
    whole.Fill(a.data(), 2048);
    halves.Fill(b.data(), 1024);
    halves.Fill(b.data() + 2 * 1024, 1024);
    EXPECT_EQ(a, b);

    // After N frames the period has shrunk to p = 24 x 0.999993^N; the angle n / p(n) then
    // grows by (1 - N ln 0.999993) / p a frame, which sets the rate of zero crossings.
    SineSweep late;
    std::vector<int16_t> skip(2 * 100000), probe(2 * 2000);
    late.Fill(skip.data(), 100000);
    late.Fill(probe.data(), 2000);
    int crossings = 0;
    for (size_t i = 1; i < 2000; ++i)
        if ((probe[2 * (i - 1)] < 0) != (probe[2 * i] < 0)) ++crossings;
    const double period = 24 * std::pow(0.999993, 100000);
    const double radiansPerFrame = (1 - 100000 * std::log(0.999993)) / period;
    EXPECT_NEAR(crossings, 2000 * radiansPerFrame / M_PI, 2.0);
}

} // namespace
} // namespace tv
