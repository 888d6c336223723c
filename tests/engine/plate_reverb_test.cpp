#include "engine/effects/plate_reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

TEST(PlateReverb, LengthsAndTapsFollowRateAndSize) {
    struct Case {
        int rate;
        int preset;
        int allpass0, fourTap1, static0, earlyL, earlyR;
    } cases[] = {
        // Stadium: size 1.0, so static line 0 is 0.15 s long.
        {44100, 4, 212, 2646, 6615, 3925, 3043},
        {48000, 4, 230, 2880, 7200, 4272, 3312},
        // Cupboard: size 0.95 * 0.25 + 0.05 = 0.2875.
        {44100, 1, 212, 761, 1902, 3925, 3043},
    };
    for (const auto& c : cases) {
        TMVerb verb;
        verb.SetRateAndSize(c.rate, 64);
        verb.SelectProgram(c.preset);
        EXPECT_EQ(verb.Allpass[0].Length(), c.allpass0) << c.rate;
        EXPECT_EQ(verb.allpassFourTap[1].Length(), c.fourTap1) << c.rate;
        EXPECT_EQ(verb.staticDelayLine[0].Length(), c.static0) << c.rate;
        EXPECT_EQ(verb.earlyReflectionsDelayL.Length(), c.earlyL) << c.rate;
        EXPECT_EQ(verb.earlyReflectionsDelayR.Length(), c.earlyR) << c.rate;
    }
}

// An impulse into the left early line comes out of the line after its whole length (3925
// samples at 44.1 kHz); taps are read after the step, so tap k sees it length - position - 1
// samples later.
TEST(PlateReverb, EarlyReflectionTimes) {
    TMVerb verb;
    verb.SetRateAndSize(44100, 64);
    TTapLine& line = verb.earlyReflectionsDelayL;
    std::vector<int> arrivals(8, -1);
    for (int n = 0; n <= 4000; ++n) {
        float out = line.Delay(n == 0 ? 1.0f : 0.0f);
        if (out != 0 && arrivals[1] < 0) arrivals[1] = n;
        for (int k = 2; k <= 7; ++k)
            if (line.Tap(k) != 0 && arrivals[k] < 0) arrivals[k] = n;
    }
    EXPECT_EQ(arrivals, (std::vector<int>{-1, 3925, 3046, 2958, 2363, 2209, 2098, 872}));
}

TEST(PlateReverb, PresetParameters) {
    TMVerb verb;
    verb.SelectProgram(1);
    EXPECT_FLOAT_EQ(verb.Size, 0.2875f);
    EXPECT_FLOAT_EQ(verb.Mix, 0.35f);
    EXPECT_FLOAT_EQ(verb.EarlyMix, 0.75f);
    EXPECT_FLOAT_EQ(verb.Decay, 0.4f);
    verb.SelectProgram(4);
    EXPECT_FLOAT_EQ(verb.Size, 1.0f);
    verb.SelectProgram(7); // outside 0..4: only the mix goes to 0
    EXPECT_FLOAT_EQ(verb.Mix, 0.0f);
    EXPECT_FLOAT_EQ(verb.Size, 1.0f);
}

std::vector<float> Impulse(int n, float level = 10000) {
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    v[0] = level;
    return v;
}

TEST(PlateReverb, MixZeroLeavesInputAndNegativeProgramDoesNothing) {
    TMVerb verb;
    verb.SetRateAndSize(44100, 256);
    verb.setParameter(rMIX, 0);
    std::vector<float> l(256, 500.0f), r(256, -300.0f);
    verb.Process(l.data(), r.data());
    for (float x : l)
        ASSERT_EQ(x, 500.0f);
    for (float x : r)
        ASSERT_EQ(x, -300.0f);

    verb.SelectProg(-1);
    verb.SelectProgram(-1);
    l.assign(256, 0.05f);
    verb.Process(l.data(), r.data());
    EXPECT_EQ(l[0], 0.05f); // untouched, not even the small-value gate ran
}

TEST(PlateReverb, SmallInputsAreGatedAndPresetChangesAtNextProcess) {
    TMVerb verb;
    verb.SetRateAndSize(44100, 128);
    verb.SelectProgram(3);
    std::vector<float> l(128, 0.09f), r(128, -0.09f);
    verb.Process(l.data(), r.data());
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_LT(std::fabs(l[i]), 1e-20f) << i; // only the anti-denormal offset
    verb.SelectProg(2);
    EXPECT_EQ(verb.currProgNum, 3);
    verb.Process(l.data(), r.data());
    EXPECT_EQ(verb.currProgNum, 2);
    EXPECT_FLOAT_EQ(verb.DampingFreq, 0.9f);
}

TEST(PlateReverb, EarlyMixOneDisablesEarlyLines) {
    // With the early mix at 1 the output is the tank only, which starts after the shortest
    // tank path; the direct early terms (0.2 lowL...) would appear at once.
    TMVerb verb;
    verb.SetRateAndSize(44100, 64);
    verb.SelectProgram(3);
    verb.setParameter(rEARLYMIX, 1);
    verb.setParameter(rMIX, 1);
    auto l = Impulse(64), r = Impulse(64);
    verb.Process(l.data(), r.data());
    for (float x : l)
        ASSERT_EQ(x, 0.0f);

    TMVerb withEarly;
    withEarly.SetRateAndSize(44100, 64);
    withEarly.SelectProgram(3);
    withEarly.setParameter(rEARLYMIX, 0.5f);
    withEarly.setParameter(rMIX, 1);
    l = Impulse(64), r = Impulse(64);
    withEarly.Process(l.data(), r.data());
    EXPECT_NE(l[0], 0.0f);
}

TEST(PlateReverb, ImpulseTailDecaysAndStaysFinite) {
    TMVerb verb;
    verb.SetRateAndSize(44100, 2048);
    verb.SelectProgram(4);
    std::vector<float> l(2048), r(2048);
    double firstEnergy = 0, lastEnergy = 0;
    for (int block = 0; block < 200; ++block) {
        std::fill(l.begin(), l.end(), 0.0f);
        std::fill(r.begin(), r.end(), 0.0f);
        if (block == 0) l[0] = r[0] = 20000;
        verb.Process(l.data(), r.data());
        double e = 0;
        for (size_t i = 0; i < l.size(); ++i) {
            ASSERT_TRUE(std::isfinite(l[i]));
            e += double(l[i]) * l[i];
        }
        if (block == 1) firstEnergy = e;
        if (block == 199) lastEnergy = e;
    }
    EXPECT_GT(firstEnergy, 0);
    EXPECT_LT(lastEnergy, firstEnergy * 1e-6);
}

// Output fingerprint of every preset (and the tank-only setting) on an impulse plus noise,
// a few blocks and a silent tail, at two rates and odd block sizes. Any rework of the inner
// loop must keep the output bit for bit.
TEST(PlateReverb, OutputStaysBitIdentical) {
    struct Case {
        int rate, frames, program;
        bool tankOnly;
        uint64_t hash;
    };
    const Case cases[] = {
        {44100, 1000, 0, false, 3877470552926639042ull},
        {44100, 1000, 1, false, 17451211185167869634ull},
        {44100, 1000, 2, false, 8743615613421089347ull},
        {44100, 1000, 3, false, 13090910199810571107ull},
        {44100, 2048, 4, false, 11539675817678985926ull},
        {48000, 777, 4, false, 9823701109218465283ull},
        {22050, 64, 2, false, 3121814401949988471ull},
        {44100, 512, 3, true, 13391986262631692342ull},
    };
    for (const Case& c : cases) {
        TMVerb verb;
        verb.SetRateAndSize(c.rate, c.frames);
        verb.SelectProgram(c.program);
        if (c.tankOnly) verb.setParameter(rEARLYMIX, 1);
        std::vector<float> l(c.frames), r(c.frames);
        uint32_t seed = 12345;
        uint64_t hash = 1469598103934665603ull;
        const int blocks = (20 * c.rate) / (10 * c.frames) + 2; // about two seconds
        for (int block = 0; block < blocks; ++block) {
            for (int i = 0; i < c.frames; ++i) {
                seed = seed * 1664525u + 1013904223u;
                float noise = block < blocks / 2 ? float(int(seed >> 16) - 32768) * 0.25f : 0.0f;
                l[i] = noise;
                r[i] = block < blocks / 2 ? noise * -0.5f : 0.0f;
            }
            if (block == 0) l[0] = r[0] = 20000;
            verb.Process(l.data(), r.data());
            for (int i = 0; i < c.frames; ++i)
                for (float x : {l[i], r[i]}) {
                    uint32_t bits;
                    std::memcpy(&bits, &x, 4);
                    hash = (hash ^ bits) * 1099511628211ull;
                }
        }
        EXPECT_EQ(hash, c.hash) << c.rate << " " << c.frames << " " << c.program;
    }
}

// A bank's offset and the slow swell of notes that carry it: with every preset the plate gives
// out no more DC than it is given (its tank loses 0.4 per turn), and a 2 Hz swell at most 3 dB
// louder (the taps' signs no longer cancel there as they do at DC).
TEST(PlateReverb, NoDcOrSubsonicBuildUp) {
    for (int program = 0; program < 5; ++program)
        for (double f : {0.0, 2.0}) {
            TMVerb verb;
            verb.SetRateAndSize(44100, 2048);
            verb.SelectProgram(program);
            std::vector<float> l(2048), r(2048);
            double in = 0, out = 0, mean = 0;
            int count = 0;
            for (int block = 0, n = 0; block < 87; ++block) { // four seconds, the last two measured
                for (int i = 0; i < 2048; ++i, ++n)
                    l[size_t(i)] = r[size_t(i)] = float(300 * std::cos(2 * M_PI * f * n / 44100));
                const std::vector<float> dry = l;
                verb.Process(l.data(), r.data());
                if (block < 44) continue;
                for (size_t i = 0; i < 2048; ++i, ++count) {
                    in += double(dry[i]) * dry[i];
                    out += (double(l[i]) * l[i] + double(r[i]) * r[i]) / 2;
                    mean += (l[i] + r[i]) / 2;
                }
            }
            SCOPED_TRACE("preset " + std::to_string(program) + ", " + std::to_string(f) + " Hz");
            if (f == 0) {
                EXPECT_GT(mean / count, 0);
                EXPECT_LE(mean / count, 300);
            } else {
                EXPECT_LE(out, 2 * in);
            }
        }
}

} // namespace
} // namespace tv::engine
