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

// The reverb as its per-sample combs and input filter make it, every frame through every comb.
struct CombsSampleBySample {
    std::array<TComb, 16> combs;
    DcBlocker blocker;
    float gain, wet1, wet2, dry;

    CombsSampleBySample(float rate, int amount, int width, int room, float damp) : blocker(rate) {
        for (size_t i = 0; i < 16; ++i) {
            combs[i].SetBufferSize(int(std::nearbyint(TfReeverb::kCombLengths[i] * rate / 44100)));
            combs[i].fFeedback = 0.92f + 0.01f * room;
            combs[i].SetDamp(damp);
        }
        const float wet = amount / 100.0f, w = width / 100.0f;
        gain = 0.1f * wet + 0.03f, dry = 1 - wet;
        wet1 = (w / 2 + 0.5f) * wet, wet2 = wet * (1 - w) / 2;
    }
    void Process(float* L, float* R, size_t frames) {
        for (size_t k = 0; k < frames; ++k) {
            const float in = float(blocker.Step(double(L[k]) + R[k]) * gain);
            // A comb of no cells (a rate below 100 Hz) gives 0.
            auto comb = [&](size_t i) {
                return combs[i].fBufferSize ? BranchingComb(combs[i], in) : 0.0f;
            };
            float l = 0, r = 0;
            for (size_t i = 0; i < 8; ++i)
                l += comb(i);
            for (size_t i = 8; i < 16; ++i)
                r += comb(i);
            const float outL = l * wet1 + r * wet2 + L[k] * dry;
            const float outR = r * wet1 + l * wet2 + R[k] * dry;
            L[k] = outL;
            R[k] = outR;
        }
    }
};

// The reverb's block pass, with the combs in 16 lanes (where the CPU has them) and in 4, against
// the per-sample combs it is made of.
TEST(EffectFastPaths, CombReverbBlockEqualsCombsSampleBySample) {
    for (bool wide : {true, false})
        for (float rate : {44100.0f, 96000.0f}) {
            TfReeverb fast;
            fast.UseWideLanes(wide);
            fast.SetSampleRate(rate);
            fast.SetAmount(40);
            fast.SetWidth(70);
            fast.SetRoomSize(5);
            fast.SetDamp(0.3f);
            fast.sampleframes = 2048;
            CombsSampleBySample slow(rate, 40, 70, 5, 0.3f);
            for (int block = 0; block < 6; ++block) {
                auto L = Noise(2048, block < 3 ? 9000.0f : 0.0f, unsigned(block));
                auto R = Noise(2048, block < 3 ? 2000.0f : 0.0f, unsigned(50 + block));
                auto L2 = L, R2 = R;
                fast.Process(L.data(), R.data());
                slow.Process(L2.data(), R2.data(), L2.size());
                ASSERT_EQ(std::memcmp(L.data(), L2.data(), L.size() * 4), 0)
                    << wide << " " << rate << " " << block;
                ASSERT_EQ(std::memcmp(R.data(), R2.data(), R.size() * 4), 0)
                    << wide << " " << rate << " " << block;
            }
        }
}

// A song's channel: notes, then silence long enough for the tail to die away, then input below
// the combs' flush level and just above it, then notes again. The reverb skips its combs once they
// are silent and its input stays below that level, and gives exactly what every frame through every
// comb does, at rates whose shortest comb is longer or shorter than the reverb's chunk, in blocks
// of any size (16-lane chunks that end part-way through a register, combs that wrap inside one),
// with the combs in 16 lanes and in 4.
TEST(EffectFastPaths, CombReverbSkipsSilenceAsEveryCombWould) {
    struct Case {
        float rate;
        int frames;
    } cases[] = {{44100, 2048}, {22050, 1000}, {96000, 64}, {8000, 333},
                 {2700, 100},   {100, 50},     {50, 7}};
    for (bool wide : {true, false})
        for (const Case& c : cases) {
            const size_t second = size_t(c.rate);
            std::vector<float> L, R;
            auto append = [&](const std::vector<float>& l, const std::vector<float>& r) {
                L.insert(L.end(), l.begin(), l.end());
                R.insert(R.end(), r.begin(), r.end());
            };
            append(Noise(second / 2, 8000, 1), Noise(second / 2, 3000, 2));
            append(std::vector<float>(5 * second), std::vector<float>(5 * second));
            append(Noise(second, 0.02f, 3), Noise(second, 0.02f, 4)); // in = 0.09 x: below 0.01
            append(Noise(second, 0.15f, 7), Noise(second, 0.15f, 8)); // up to 0.027: the combs ring
            append(std::vector<float>(4 * second), std::vector<float>(4 * second));
            append(Noise(second / 2, 6000, 5), Noise(second / 2, 6000, 6));
            append(std::vector<float>(second), std::vector<float>(second));
            TfReeverb fast;
            fast.UseWideLanes(wide);
            fast.SetSampleRate(c.rate);
            fast.SetAmount(60);
            fast.SetWidth(80);
            fast.SetRoomSize(3);
            fast.SetDamp(0.1f);
            fast.sampleframes = c.frames;
            CombsSampleBySample slow(c.rate, 60, 80, 3, 0.1f);
            std::vector<float> L2 = L, R2 = R;
            slow.Process(L2.data(), R2.data(), L2.size());
            // Blocks in which the combs stood still: the skip ran.
            int still = 0;
            for (size_t k = 0; k + size_t(c.frames) <= L.size(); k += size_t(c.frames)) {
                const int index = fast.fComb[15].fBufferIndex;
                fast.Process(L.data() + k, R.data() + k);
                still += fast.fComb[15].fBufferIndex == index && fast.fComb[15].fBufferSize > 1;
            }
            const size_t done = L.size() / size_t(c.frames) * size_t(c.frames);
            ASSERT_EQ(std::memcmp(L.data(), L2.data(), done * 4), 0) << wide << " " << c.rate;
            ASSERT_EQ(std::memcmp(R.data(), R2.data(), done * 4), 0) << wide << " " << c.rate;
            if (fast.fComb[15].fBufferSize > 1) {
                EXPECT_GT(still * c.frames, int(5 * second)) << c.rate;
            }
        }
}

} // namespace
} // namespace tv::engine
