#include "engine/effects/comb_reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tv::engine {
namespace {

TEST(CombReverb, SettersAndGains) {
    TfReeverb verb;
    EXPECT_EQ(verb.GetRoom(), 3);
    EXPECT_EQ(verb.GetAmount(), 50);
    EXPECT_EQ(verb.GetWidth(), 80);
    verb.sampleframes = 1;
    float l = 0, r = 0;
    verb.Process(&l, &r); // combs take room and damping at the next block
    for (const TComb& comb : verb.fComb)
        EXPECT_FLOAT_EQ(comb.fFeedback, 0.95f);
    verb.SetRoomSize(8);
    verb.Process(&l, &r);
    EXPECT_FLOAT_EQ(verb.fComb[0].fFeedback, 1.0f);
    verb.SetDamp(0.1f);
    verb.Process(&l, &r);
    EXPECT_FLOAT_EQ(verb.fComb[5].fDampA, 0.1f);
    EXPECT_FLOAT_EQ(verb.fComb[5].fDampB, 0.9f);
}

// Width 100: no crossfeed; width 0: both wet gains are half the wet amount.
TEST(CombReverb, WidthControlsCrossfeed) {
    struct Case {
        int width;
        float leftFromLeftComb, leftFromRightComb;
    } cases[] = {{100, 1.0f, 0.0f}, {0, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        TfReeverb verb;
        verb.SetAmount(100);
        verb.SetWidth(c.width);
        verb.SetSampleRate(44100);
        const int n = 300;
        verb.sampleframes = n;
        std::vector<float> l(n, 0.0f), r(n, 0.0f);
        l[0] = 10000; // in = 10000 * gain 0.13 = 1300 into every comb
        verb.Process(l.data(), r.data());
        // The first echo is the shortest left comb (270); the right sum starts at 276.
        EXPECT_NEAR(l[270], 1300 * c.leftFromLeftComb, 0.01) << c.width;
        EXPECT_NEAR(r[270], 1300 * c.leftFromRightComb, 0.01) << c.width;
        EXPECT_NEAR(l[276], 1300 * c.leftFromRightComb, 0.01) << c.width;
    }
}

TEST(CombReverb, EchoesAtCombLengthsScaledByRate) {
    TfReeverb verb;
    verb.SetAmount(100);
    verb.SetWidth(100);
    verb.SetSampleRate(48000);
    const int n = 500;
    verb.sampleframes = n;
    std::vector<float> l(n, 0.0f), r(n, 0.0f);
    l[0] = 10000;
    verb.Process(l.data(), r.data());
    std::vector<int> leftEchoes, rightEchoes;
    for (int i = 1; i < n; ++i) {
        if (l[i] != 0) leftEchoes.push_back(i);
        if (r[i] != 0) rightEchoes.push_back(i);
    }
    std::vector<int> expectedLeft, expectedRight;
    for (int i = 0; i < 8; ++i) {
        expectedLeft.push_back(int(std::nearbyint(TfReeverb::kCombLengths[i] * 48000.0 / 44100)));
        expectedRight.push_back(
            int(std::nearbyint(TfReeverb::kCombLengths[i + 8] * 48000.0 / 44100)));
    }
    EXPECT_EQ(leftEchoes, expectedLeft);
    EXPECT_EQ(rightEchoes, expectedRight);
}

TEST(CombReverb, AmountZeroLeavesBuffersUntouched) {
    TfReeverb verb;
    verb.SetAmount(0);
    verb.sampleframes = 64;
    std::vector<float> l(64, 123.0f), r(64, -7.0f);
    verb.Process(l.data(), r.data());
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(l[i], 123.0f);
        ASSERT_EQ(r[i], -7.0f);
    }
}

TEST(CombReverb, TailsFlushToZero) {
    TfReeverb verb;
    verb.SetAmount(60);
    verb.SetRoomSize(3);
    verb.SetDamp(0.1f);
    verb.sampleframes = 2048;
    std::vector<float> l(2048, 0.0f), r(2048, 0.0f);
    l[0] = 30000;
    for (int block = 0; block < 200; ++block) {
        verb.Process(l.data(), r.data());
        std::fill(l.begin(), l.end(), 0.0f);
        std::fill(r.begin(), r.end(), 0.0f);
    }
    verb.Process(l.data(), r.data());
    for (float x : l)
        ASSERT_EQ(x, 0.0f);
}

} // namespace
} // namespace tv::engine
