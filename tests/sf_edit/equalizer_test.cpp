// The sample equalizer: flat and normalised runs, a silent sample, stored preset values, and
// the eight bands against sox's equalizer on white noise.
#include "editors/soundfont/equalizer.h"
#include "tests/sf_edit/wave_dsp_fixture.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// A size mismatch is recorded as a failure, but the loop still covers the shared length, so
// neither vector is read past its end.
int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    int worst = 0;
    for (size_t j = 0; j < std::min(a.size(), b.size()); ++j)
        worst = std::max(worst, std::abs(int(a[j]) - int(b[j])));
    return worst;
}

// The wave must not be empty, since the sum is divided by its size.
double MeanAbs(const std::vector<int16_t>& w) {
    double sum = 0;
    for (int16_t v : w)
        sum += std::abs(v);
    return sum / double(w.size());
}

TEST(SfEditEqualizerApply, FlatAndNormalisedRuns) {
    const std::vector<int16_t> noise = test::WhiteNoise(20000, 12000, 5);
    std::vector<int16_t> out;
    // Empty braces mean zero gain in all bands. One step of difference is allowed for rounding.
    ASSERT_TRUE(ApplyEQ(noise, {}, EqNormalize::None, out));
    EXPECT_LE(MaxDifference(out, noise), 1);

    const EqGains boost = {0, 0, 0, 15, 0, 0, 0, 0};
    ASSERT_TRUE(ApplyEQ(noise, boost, EqNormalize::Maximum, out));
    const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
    // The peak may lie on either side of zero, so the lowest value is negated and compared too.
    // This is done in int, because -(-32768) does not fit in 16 bits.
    EXPECT_EQ(std::max<int>(*hi, -*lo), 32767);

    ASSERT_TRUE(ApplyEQ(noise, boost, EqNormalize::Mean, out));
    // Mean mode brings the average level back to that of the input, within one percent, despite
    // the boosted band.
    EXPECT_NEAR(MeanAbs(out), MeanAbs(noise), MeanAbs(noise) * 0.01);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 12000); // louder peaks, clipped

    // Without normalising the same boost must raise the average clearly, which shows that the Mean
    // result above came from rescaling.
    ASSERT_TRUE(ApplyEQ(noise, boost, EqNormalize::None, out));
    EXPECT_GT(MeanAbs(out), MeanAbs(noise) * 1.5);
}

TEST(SfEditEqualizerApply, SilentSampleWithNormalisingKeepsTheTarget) {
    // Both normalising modes scale by a measured level, which is 0 here, so no factor exists.
    // ApplyEQ reports false and leaves the target as it was.
    const std::vector<int16_t> silence(1000, 0);
    for (EqNormalize mode : {EqNormalize::Mean, EqNormalize::Maximum}) {
        std::vector<int16_t> target = {1, 2, 3};
        EXPECT_FALSE(ApplyEQ(silence, {}, mode, target));
        EXPECT_EQ(target, (std::vector<int16_t>{1, 2, 3}));
    }
    std::vector<int16_t> target;
    // With no level to divide by, silence is a valid input: the call succeeds and fills the empty
    // target.
    EXPECT_TRUE(ApplyEQ(silence, {}, EqNormalize::None, target));
    EXPECT_EQ(target, silence);
}

TEST(SfEditEqualizerPresets, StoredValues) {
    struct Case {
        const char* value;
        bool counted;
        std::vector<int> gains;
        bool complete;
    };
    // The number of comma-separated fields is checked first: seven or nine are rejected outright.
    // With eight, reading stops at the first field that is not a number, so "1,2,x,4,..." keeps
    // {1, 2}, and a trailing comma leaves seven gains. Both count as incomplete.
    const Case cases[] = {
        {"3,0,0,-2,0,0,0,6", true, {3, 0, 0, -2, 0, 0, 0, 6}, true},
        {"3,0,0,-2,0,0,6", false, {}, false},
        {"3,0,0,-2,0,0,0,6,1", false, {}, false},
        {"1,2,x,4,5,6,7,8", true, {1, 2}, false},
        {"1,2,3,4,5,6,7,", true, {1, 2, 3, 4, 5, 6, 7}, false},
        {"", false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto parsed = ParseEqPreset(c.value);
        ASSERT_EQ(parsed.has_value(), c.counted);
        if (!parsed) continue;
        EXPECT_EQ(parsed->Gains, c.gains);
        EXPECT_EQ(parsed->Complete, c.complete);
    }
    EXPECT_EQ(EqPresetText({3, 0, 0, -2, 0, 0, 0, 6}), "3,0,0,-2,0,0,0,6");
}

TEST(SfEditEqualizerApply, EightBandsMatchSoxEqualizer) {
    if (!test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const std::vector<int16_t> noise = test::WhiteNoise(44100, 6000, 9);
    // The eight gains all differ, so a mix-up between bands would change the result.
    const EqGains gains = {6, -4, 3, -8, 5, -2, 7, -6};
    const std::string in = test::TempPath("eq_noise_in.raw");
    const std::string out = test::TempPath("eq_noise_out.raw");
    test::WriteRaw(in, noise);
    // Raw files have no header, so sample format, rate and channel count are given. -D turns off
    // dither, whose random noise would spoil the comparison.
    std::string command = "sox -D -t s16 -r 44100 -c 1 '" + in + "' -t s16 '" + out + "'";
    // Adds one equalizer effect per band to the chain, each two octaves wide, with the gain in
    // decibels.
    for (int b = 0; b < kEqBands; ++b)
        command += " equalizer " + std::to_string(int(kEqFrequencies[b])) + " 2o " +
                   std::to_string(gains[b]);
    test::Run(command + " 2>&1");
    std::vector<int16_t> ours;
    ASSERT_TRUE(ApplyEQ(noise, gains, EqNormalize::None, ours));
    EXPECT_LE(MaxDifference(ours, test::ReadRaw(out)), 1);
}

} // namespace
} // namespace tv
