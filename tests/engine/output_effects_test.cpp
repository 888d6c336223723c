// The render's reverb and equalizer slots: set up from the stored settings at the render
// start, dropped and muted at its end; a stage that is off leaves the block alone.
#include "engine/effects/equalizer.h"
#include "engine/effects/output_effects.h"
#include "engine/effects/reverb_instances.h"
#include "engine/effects/reverb_settings.h"
#include "engine/output/channel_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tv::engine {
namespace {

// Already a multiple of eight, so the peak test below adds blocks of 13 and 5 frames to reach a
// remainder.
constexpr uint16_t kFrames = 2048;

// The effect slots, their settings and the reverb model outlive a test, so each test's changes are
// put back here; otherwise an equalizer or reverb left on would colour the next test's blocks.
struct EffectsFixture : ::testing::Test {
    void TearDown() override {
        // Slots run from -1 to 63. ReverbSettings takes the slot itself, while Equalizers() is
        // indexed from 0, so slot -1 is element 0 and slot 63 is element 64.
        for (int i = -1; i < 64; ++i) {
            ReverbSettings(i) = TReverbSettings{};
            Equalizers()[size_t(i + 1)].Enabled = false;
            Equalizers()[size_t(i + 1)].SetGain(-1, 0);
        }
        ReverbModel() = 0;
        ResetOutputEffects();
    }
};

TEST_F(EffectsFixture, RenderStartSetsUpEverySlotFromItsSettings) {
    // Room and Width are given above their limits on purpose: 99 must come back as 7 and 150 as
    // 100. Damping is a percentage, so 30 is read back as 0.3.
    ReverbSettings(3) = {.Amount = 40, .Room = 99, .Width = 150, .Damping = 30};
    PrepareOutputEffects(48000, kFrames);
    for (int i = -1; i < 64; ++i) {
        ASSERT_TRUE(Equalizers()[size_t(i + 1)].bandsCreated) << i;
        EXPECT_EQ(CombReverb(i).sampleframes, kFrames);
        EXPECT_EQ(PlateReverb(i).SampleRate, 48000);
        EXPECT_EQ(PlateReverb(i).sampleFrames, kFrames);
    }
    EXPECT_EQ(CombReverb(3).GetAmount(), 40);
    EXPECT_EQ(CombReverb(3).GetWidth(), 100); // limited
    EXPECT_EQ(CombReverb(3).GetRoom(), 7);    // feedback stays at or below 0.99
    EXPECT_FLOAT_EQ(CombReverb(3).GetDamp(), 0.3f);
    // Element 4 belongs to slot 3.
    EXPECT_EQ(Equalizers()[4].sampleframes, kFrames);

    ResetOutputEffects();
    for (const auto& eq : Equalizers())
        EXPECT_FALSE(eq.bandsCreated);
}

// The rate is fixed at 44100, so a test has to prepare the effects at that rate for the tone to
// meet the band it aims at.
std::vector<float> Sine(double hz, float amp) {
    std::vector<float> x(kFrames);
    for (int i = 0; i < kFrames; ++i)
        x[size_t(i)] = amp * float(std::sin(2 * M_PI * hz * i / 44100.0));
    return x;
}

// Level of the samples from index `from` on; `from` must lie below the size, or the division is by
// zero.
double Rms(const std::vector<float>& x, size_t from) {
    double s = 0;
    for (size_t i = from; i < x.size(); ++i)
        s += double(x[i]) * x[i];
    return std::sqrt(s / double(x.size() - from));
}

TEST_F(EffectsFixture, StagesChangeTheBlockOnlyWhenOn) {
    PrepareOutputEffects(44100, kFrames);
    auto l = Sine(1000, 8000), r = Sine(1000, 8000);
    const auto l0 = l;
    ProcessOutputEffects(5, l.data(), r.data()); // both off: untouched
    EXPECT_EQ(l, l0);

    // Element 6 is the equalizer of slot 5, the slot processed here.
    TEqualizer& eq = Equalizers()[6];
    eq.Enabled = true;
    eq.SetGain(5, 12); // the 1 kHz band
    ProcessOutputEffects(5, l.data(), r.data());
    // Only the second half of the block is measured, which leaves out the filter's settling. A
    // gain of 12 dB means a ratio of about 3.98.
    EXPECT_NEAR(20 * std::log10(Rms(l, 1024) / Rms(l0, 1024)), 12, 0.5);

    for (int model : {0, 1}) {
        SCOPED_TRACE(model);
        PrepareOutputEffects(44100, kFrames);
        ReverbModel() = model;
        ReverbSettings(-1) = {
            .Amount = 50, .Room = 3, .Width = 100, .Damping = 10, .Enabled = true};
        // Prepared again because the stored settings are taken over at the render start, and they
        // were written after the previous call.
        PrepareOutputEffects(44100, kFrames);
        std::vector<float> il(kFrames, 0.0f), ir(kFrames, 0.0f);
        il[0] = ir[0] = 20000;
        ProcessOutputEffects(-1, il.data(), ir.data());
        // Counting from sample 1 leaves out the impulse itself. The rest of the input was zero, so
        // what is measured was added by the reverb.
        EXPECT_GT(Rms(il, 1), 1.0); // a tail after the impulse
    }
}

TEST(ChannelLevels, PeaksOfChannelsWithNotes) {
    std::vector<float> a(kFrames, 0.0f), b(kFrames, 0.0f);
    a[7] = -300;
    b[9] = 200;
    std::array<const float*, 64> L, R;
    // All 64 channels point at the same two buffers, so only the note flags can make their levels
    // differ: channel 3 has the same peaks as channel 2 but reports 0.
    L.fill(a.data());
    R.fill(b.data());
    bool notes[64] = {};
    notes[2] = true;
    ChannelLevels levels;
    HandleChannelVolumes(notes, L.data(), R.data(), kFrames, levels);
    EXPECT_EQ(levels[2].left.load(), 300);
    EXPECT_EQ(levels[2].right.load(), 200);
    EXPECT_EQ(levels[3].left.load(), 0);
}

// The peak wherever it lies (also in a block's last frames, past whole groups of eight), with
// NaN samples passed over and negative samples counted by their size.
TEST(ChannelLevels, PeakAnywhereIgnoringNaN) {
    // Of 13 frames the first eight fill a group, so index 12 lies in the remaining five and index
    // 5 in the group; 5 frames fill no group at all.
    const struct {
        uint32_t Frames, At;
        float Value;
    } cases[] = {{kFrames, 0, -0.5f}, {kFrames, 1000, 0.75f}, {kFrames, kFrames - 1, -2.0f},
                 {13, 12, 3.0f},      {13, 5, -1.5f},         {5, 4, 0.25f}};
    for (const auto& c : cases) {
        // The background of 0.1 lies below every case's peak on the left; on the right it is
        // negative and is itself the expected peak.
        std::vector<float> a(c.Frames, 0.1f), b(c.Frames, -0.1f);
        a[c.At] = c.Value;
        // The remainder keeps the NaN inside the block, for example (12 + 3) % 13 = 2, and with
        // these lengths it never lands on the peak.
        a[(c.At + 3) % c.Frames] = std::nanf("");
        b[(c.At + 1) % c.Frames] = std::nanf("");
        std::array<const float*, 64> L, R;
        L.fill(a.data());
        R.fill(b.data());
        bool notes[64] = {};
        notes[0] = true;
        ChannelLevels levels;
        HandleChannelVolumes(notes, L.data(), R.data(), c.Frames, levels);
        EXPECT_EQ(levels[0].left.load(), std::fabs(c.Value)) << c.Frames << " at " << c.At;
        EXPECT_EQ(levels[0].right.load(), 0.1f) << c.Frames << " at " << c.At;
    }
}

} // namespace
} // namespace tv::engine
