#include "engine/effects/comb_reverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tv::engine {
namespace {

// The blocker's level change for a sine of f Hz once it has settled, in dB.
double BlockerGainDb(double f, double fs) {
    DcBlocker blocker(fs);
    const int n = int(fs);
    double in = 0, out = 0;
    for (int i = 0; i < n; ++i) {
        const double x = std::sin(2 * M_PI * f * i / fs);
        const double y = blocker.Step(x);
        if (i >= n / 2) in += x * x, out += y * y;
    }
    return 10 * std::log10(out / in);
}

TEST(DcBlocker, PassesTheAudibleBandAndStopsDc) {
    for (double fs : {44100.0, 48000.0, 96000.0}) {
        for (double f : {40.0, 100.0, 1000.0, 10000.0}) {
            EXPECT_GT(BlockerGainDb(f, fs), -0.1) << f << " Hz at " << fs;
            EXPECT_LT(BlockerGainDb(f, fs), 0.01) << f << " Hz at " << fs;
        }
        EXPECT_GT(BlockerGainDb(20, fs), -0.5) << fs;
        // The corner: 3 dB down at 5 Hz, and far down below it.
        EXPECT_NEAR(BlockerGainDb(DcBlocker::kCornerHz, fs), -3, 0.2) << fs;
        EXPECT_LT(BlockerGainDb(0.5, fs), -19) << fs;
        // A constant input is gone within a second, and after a while of silence so is the
        // state (no denormal numbers).
        DcBlocker blocker(fs);
        double y = 0;
        for (int i = 0; i < int(fs); ++i)
            y = blocker.Step(1000);
        EXPECT_LT(std::fabs(y), 1e-9) << fs;
        for (int i = 0; i < 3 * int(fs); ++i)
            y = blocker.Step(0);
        EXPECT_EQ(y, 0) << fs;
    }
}

// The wet part of one block (the dry share taken off again).
std::vector<float> Wet(const std::vector<float>& out, const std::vector<float>& in, float dry) {
    std::vector<float> wet(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        wet[i] = out[i] - dry * in[i];
    return wet;
}

// A constant input, as a bank's offset gives: once the start has rung out, the reverb adds no
// DC to the dry share, whatever the room (feedback 0.95 would raise it twentyfold per comb).
TEST(CombReverb, AddsNoDc) {
    struct Case {
        int amount, room;
    } cases[] = {{60, 3}, {100, 5}, {30, 0}};
    for (const Case& c : cases) {
        TfReeverb verb;
        verb.SetAmount(c.amount);
        verb.SetRoomSize(c.room);
        verb.SetDamp(0.1f);
        verb.SetSampleRate(44100);
        verb.sampleframes = 2048;
        std::vector<float> l(2048), r(2048);
        double sum = 0, peak = 0;
        int count = 0;
        for (int block = 0; block < 65; ++block) { // three seconds, the last one measured
            std::fill(l.begin(), l.end(), 300.0f);
            std::fill(r.begin(), r.end(), 300.0f);
            verb.Process(l.data(), r.data());
            if (block < 43) continue;
            const std::vector<float> in(2048, 300.0f);
            for (const std::vector<float>* side : {&l, &r})
                for (float x : Wet(*side, in, 1 - c.amount / 100.0f)) {
                    sum += x;
                    peak = std::max(peak, double(std::fabs(x)));
                    ++count;
                }
        }
        EXPECT_NEAR(sum / count, 0, 1) << c.amount << "/" << c.room;
        EXPECT_LT(peak, 3) << c.amount << "/" << c.room;
    }
}

// From 40 Hz up the reverb sounds as its combs alone, fed without the blocker, would: tones
// come out within 0.1 dB of such a bank of combs.
TEST(CombReverb, AudibleBandAsTheCombsAlone) {
    for (double f : {50.0, 200.0, 1000.0, 5000.0}) {
        TfReeverb verb;
        verb.SetAmount(60);
        verb.SetWidth(80);
        verb.SetRoomSize(3);
        verb.SetDamp(0.1f);
        verb.SetSampleRate(44100);
        verb.sampleframes = 2048;
        std::array<TComb, 16> combs;
        for (size_t i = 0; i < combs.size(); ++i) {
            combs[i].SetBufferSize(TfReeverb::kCombLengths[i]);
            combs[i].fFeedback = 0.95f;
            combs[i].SetDamp(0.1f);
        }
        const float gain = 0.09f, wet1 = 0.54f, wet2 = 0.06f, dry = 0.4f;
        double ours = 0, alone = 0;
        std::vector<float> l(2048), r(2048);
        for (int block = 0, n = 0; block < 44; ++block) {
            for (int i = 0; i < 2048; ++i, ++n)
                l[size_t(i)] = r[size_t(i)] = float(3000 * std::sin(2 * M_PI * f * n / 44100));
            std::vector<float> dryL = l;
            verb.Process(l.data(), r.data());
            const std::vector<float> wet = Wet(l, dryL, dry);
            for (size_t i = 0; i < 2048; ++i) {
                const float in = 2 * dryL[i] * gain;
                float sumL = 0, sumR = 0;
                for (size_t c = 0; c < 8; ++c)
                    sumL += combs[c].Process(in);
                for (size_t c = 8; c < 16; ++c)
                    sumR += combs[c].Process(in);
                const double reference = sumL * wet1 + sumR * wet2;
                if (block < 22) continue; // the first second settles
                ours += double(wet[i]) * wet[i];
                alone += reference * reference;
            }
        }
        EXPECT_NEAR(10 * std::log10(ours / alone), 0, 0.1) << f << " Hz";
    }
}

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
        // The first echo is the shortest left comb (270); the right sum starts at 276. The DC
        // blocker's small undershoot after the impulse (under 1 per comb) rides along.
        EXPECT_NEAR(l[270], 1300 * c.leftFromLeftComb, 13) << c.width;
        EXPECT_NEAR(r[270], 1300 * c.leftFromRightComb, 13) << c.width;
        EXPECT_NEAR(l[276], 1300 * c.leftFromRightComb, 13) << c.width;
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
    // An echo carries the impulse (1300 into every comb); between echoes only the DC
    // blocker's undershoot sounds.
    std::vector<int> leftEchoes, rightEchoes;
    for (int i = 1; i < n; ++i) {
        if (std::fabs(l[i]) > 100) leftEchoes.push_back(i);
        if (std::fabs(r[i]) > 100) rightEchoes.push_back(i);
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
