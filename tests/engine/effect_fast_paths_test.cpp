// The equalizer's cascade and the branch-free comb give exactly what the straightforward
// forms give: every band over the block in turn, and the comb with its two flush branches.
#include "engine/effects/comb_reverb.h"
#include "engine/effects/peak_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace tv::engine {
namespace {

std::vector<float> Noise(size_t n, float amp, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amp, amp);
    std::vector<float> x(n);
    for (float& v : x)
        v = d(rng);
    return x;
}

TEST(EffectFastPaths, CascadeEqualsBandAfterBand) {
    constexpr int kBands = 10;
    std::array<TSimplePeakFilter, kBands> l1, r1, l2, r2;
    const int gains[kBands] = {-15, 12, 0, 3, -3, 15, -7, 1, 9, -12};
    for (int k = 0; k < kBands; ++k)
        for (auto* f : {&l1[k], &r1[k], &l2[k], &r2[k]}) {
            f->SetSampleRate(48000);
            f->SetFrequency(32.0 * (1 << k) * 48000 / 44100);
            f->SetBandwidth(2);
            f->SetGain(gains[k]);
        }
    for (int block = 0; block < 4; ++block) {
        auto L = Noise(2048, 20000, block), R = Noise(2048, 300, 100 + block);
        auto L2 = L, R2 = R;
        for (int k = 0; k < kBands; ++k) {
            l1[k].Process(L.data(), 2048);
            r1[k].Process(R.data(), 2048);
        }
        ProcessPeakCascade(l2.data(), r2.data(), kBands, L2.data(), R2.data(), 2048);
        ASSERT_EQ(std::memcmp(L.data(), L2.data(), L.size() * 4), 0) << block;
        ASSERT_EQ(std::memcmp(R.data(), R2.data(), R.size() * 4), 0) << block;
    }
}

// The comb as written with its branches.
float BranchingComb(TComb& c, float x) {
    float y = c.fBuffer[size_t(c.fBufferIndex)];
    if (y > -0.01f && y < 0.01f) {
        c.fFilterStore *= c.fDampA;
        y = 0;
    } else {
        c.fFilterStore = y * c.fDampB + c.fFilterStore * c.fDampA;
    }
    if (c.fFilterStore > -0.01f && c.fFilterStore < 0.01f)
        c.fFilterStore = 0;
    else
        x += c.fFilterStore * c.fFeedback;
    c.fBuffer[size_t(c.fBufferIndex)] = x;
    if (++c.fBufferIndex >= c.fBufferSize) c.fBufferIndex = 0;
    return y;
}

TEST(EffectFastPaths, BranchFreeCombEqualsTheBranchingOne) {
    TComb a, b;
    for (TComb* c : {&a, &b}) {
        c->SetBufferSize(277);
        c->SetDamp(0.3f);
        c->fFeedback = 0.95f;
    }
    // Loud, then quiet around the flush threshold, then silence: every branch is taken.
    auto x = Noise(20000, 5000, 1);
    auto quiet = Noise(20000, 0.03f, 2);
    x.insert(x.end(), quiet.begin(), quiet.end());
    x.resize(x.size() + 40000, 0.0f);
    for (size_t i = 0; i < x.size(); ++i) {
        const float ya = a.Process(x[i]);
        const float yb = BranchingComb(b, x[i]);
        ASSERT_EQ(std::memcmp(&ya, &yb, 4), 0) << i;
        ASSERT_EQ(a.fFilterStore, b.fFilterStore) << i;
    }
}

// The reverb's block pass against the per-sample combs it is made of.
TEST(EffectFastPaths, CombReverbBlockEqualsCombsSampleBySample) {
    for (float rate : {44100.0f, 96000.0f}) {
        TfReeverb fast;
        fast.SetSampleRate(rate);
        fast.SetAmount(40);
        fast.SetWidth(70);
        fast.SetRoomSize(5);
        fast.SetDamp(0.3f);
        fast.sampleframes = 2048;
        std::array<TComb, 16> slow;
        for (size_t i = 0; i < 16; ++i) {
            slow[i].SetBufferSize(int(std::nearbyint(TfReeverb::kCombLengths[i] * rate / 44100)));
            slow[i].fFeedback = 0.92f + 0.01f * 5;
            slow[i].SetDamp(0.3f);
        }
        DcBlocker blocker(rate); // the reverb's input filter
        const float gain = 0.1f * 0.4f + 0.03f, wet = 0.4f, dry = 1 - wet;
        const float wet1 = (0.7f / 2 + 0.5f) * wet, wet2 = wet * (1 - 0.7f) / 2;
        for (int block = 0; block < 6; ++block) {
            auto L = Noise(2048, block < 3 ? 9000.0f : 0.0f, unsigned(block));
            auto R = Noise(2048, block < 3 ? 2000.0f : 0.0f, unsigned(50 + block));
            auto L2 = L, R2 = R;
            fast.Process(L.data(), R.data());
            for (size_t k = 0; k < 2048; ++k) {
                const float in = float(blocker.Step(double(L2[k]) + R2[k]) * gain);
                float l = 0, r = 0;
                for (size_t i = 0; i < 8; ++i)
                    l += BranchingComb(slow[i], in);
                for (size_t i = 8; i < 16; ++i)
                    r += BranchingComb(slow[i], in);
                const float outL = l * wet1 + r * wet2 + L2[k] * dry;
                const float outR = r * wet1 + l * wet2 + R2[k] * dry;
                L2[k] = outL;
                R2[k] = outR;
            }
            ASSERT_EQ(std::memcmp(L.data(), L2.data(), L.size() * 4), 0) << rate << " " << block;
            ASSERT_EQ(std::memcmp(R.data(), R2.data(), R.size() * 4), 0) << rate << " " << block;
        }
    }
}

} // namespace
} // namespace tv::engine
