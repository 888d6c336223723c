// Pitch change by resampling: the filter table, the length factor and its limits, the new
// length, loop points and header, saturation, and the pitch heard afterwards.
#include "editors/soundfont/fundamental_detect.h"
#include "editors/soundfont/pitch_change.h"
#include "tests/sf_edit/wave_dsp_fixture.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Checks changing a sample's pitch by resampling, from the filter table to the pitch measured
// afterwards. PitchLengthFactor turns a key change into a length factor, PlanPitchChange turns
// that factor and the sample count into a plan or a refusal, and ResampleWave applies the plan.
// Pitched joins the last two steps for the resampling tests, which expect a Ready plan.
// PitchedHeader then moves the loop points by the same factor.
TEST(SfEditPitchFilter, ImpIsTheWindowedSincWithItsDifferences) {
    const int16_t head[] = {32767, 32766, 32764, 32760, 32755, 32749,
                            32741, 32731, 32721, 32708, 32695, 32679};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Imp()[i], head[i]) << i;
    std::vector<int> crossings;
    for (int i = 1; i < kImpSize; ++i)
        if ((Imp()[i - 1] > 0) != (Imp()[i] > 0) && i < 1200) crossings.push_back(i);
    ASSERT_GE(crossings.size(), 4u);
    // A sinc crosses zero at even distances, so the mean gap and the position of the first
    // crossing must be the same number.
    const double spacing =
        double(crossings.back() - crossings.front()) / double(crossings.size() - 1);
    EXPECT_NEAR(spacing, 284.4, 0.5);
    EXPECT_NEAR(crossings.front(), 284.4, 1);
    EXPECT_LE(std::abs(Imp()[kImpSize - 1]), 3);
    for (int i = 0; i + 1 < kImpSize; ++i)
        ASSERT_EQ(ImpD()[i], Imp()[i + 1] - Imp()[i]) << i;
    // The last entry has no successor to subtract from, so its difference is zero.
    EXPECT_EQ(ImpD()[kImpSize - 1], 0);
}

TEST(SfEditPitchPlan, LengthFactorsAndLimits) {
    struct Case {
        double newRoot;
        int root;
        double correction;
        double r;
    };
    // One key is a factor of 2^(1/12): 61 against 60 gives 2^(-1/12) = 0.94387, and a correction
    // of 30 gives 2^(-0.3/12) = 0.98282. A new root of 60.4 counts as 60.
    const Case cases[] = {
        {61, 60, 0, 0.94387}, {60, 60, 30, 0.98282}, {59, 60, 0, 1.05946}, {60.4, 60, 0, 1.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(PitchLengthFactor(c.newRoot, c.root, c.correction), c.r, 1e-5) << c.newRoot;

    PitchPlan plan;
    EXPECT_EQ(PlanPitchChange(1.0, 44100, plan), PitchPlanResult::NothingToDo);
    ASSERT_EQ(PlanPitchChange(PitchLengthFactor(61, 60, 0), 44100, plan), PitchPlanResult::Ready);
    EXPECT_FALSE(plan.Up);
    EXPECT_EQ(plan.Dt, std::llround(32768 / 0.943874));
    // 44100 * 0.943874 is about 41625, so the limit lies a few samples above the expected length.
    EXPECT_EQ(plan.Limit, 41630);
    ASSERT_EQ(PlanPitchChange(PitchLengthFactor(59, 60, 0), 100, plan), PitchPlanResult::Ready);
    EXPECT_TRUE(plan.Up);
    EXPECT_EQ(PlanPitchChange(-1.0, 10, plan), PitchPlanResult::TooLarge);
    EXPECT_EQ(PlanPitchChange(-0.5, 10, plan), PitchPlanResult::TooSmall);
}

// EXPECT has to be used here, because gtest's ASSERT macros don't compile in a function that
// returns a value. After a failed plan the resampling therefore still runs.
std::vector<int16_t> Pitched(const std::vector<int16_t>& wave, double r) {
    PitchPlan plan;
    EXPECT_EQ(PlanPitchChange(r, uint32_t(wave.size()), plan), PitchPlanResult::Ready);
    return ResampleWave(wave, plan);
}

TEST(SfEditPitchResample, OneKeyUpShortensAndRaisesThePitch) {
    const std::vector<int16_t> a4 = test::Sine(440, 44100, 44100, 20000);
    const double r = PitchLengthFactor(61, 60, 0);
    const std::vector<int16_t> up = Pitched(a4, r);
    EXPECT_NEAR(double(up.size()), 41625, 3);
    EXPECT_NEAR(DetectFundamental(up, 44100, 0, 0), 466.16, 0.1);

    const std::vector<int16_t> down = Pitched(a4, PitchLengthFactor(59, 60, 0));
    EXPECT_NEAR(double(down.size()), 46722, 3);
    EXPECT_NEAR(DetectFundamental(down, 44100, 0, 0), 415.30, 0.1);
    // The level stays near the input's in both directions (the table's scale).
    auto peak = [](const std::vector<int16_t>& w) {
        int p = 0;
        // Only the middle half is measured, which keeps the ends of the wave out of the level.
        for (size_t j = w.size() / 4; j < w.size() * 3 / 4; ++j)
            p = std::max(p, std::abs(int(w[j])));
        return p;
    };
    EXPECT_NEAR(peak(up), 20000 * 0.89, 20000 * 0.03);
    EXPECT_NEAR(peak(down), 20000 * 0.89, 20000 * 0.03);

    PitchHeader h{44100, 1000, 40000, 60, -12};
    const PitchHeader pitched = PitchedHeader(h, r, 61, uint32_t(up.size()));
    // 1000 * 0.943874 = 943.9 and 40000 * 0.943874 = 37755.0, rounded to the nearest sample. The
    // old correction of -12 is cleared.
    EXPECT_EQ(pitched.Startloop, 944u);
    EXPECT_EQ(pitched.Endloop, 37755u);
    EXPECT_EQ(pitched.OriginalKey, 61);
    EXPECT_EQ(pitched.Correction, 0);
    EXPECT_EQ(pitched.NumSamples, up.size());
}

TEST(SfEditPitchResample, FullScaleSquareSaturates) {
    std::vector<int16_t> square(8000), half(8000);
    for (size_t j = 0; j < square.size(); ++j) {
        square[j] = (j / 50) % 2 ? -32768 : 32767;
        half[j] = static_cast<int16_t>(square[j] / 2);
    }
    // The factors are 0.944 and 2.0, so both shortening and lengthening are covered.
    for (double r : {PitchLengthFactor(61, 60, 0), PitchLengthFactor(48, 60, 0)}) {
        const std::vector<int16_t> out = Pitched(square, r);
        const std::vector<int16_t> quiet = Pitched(half, r);
        const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
        EXPECT_EQ(*hi, 32767) << r;
        EXPECT_EQ(*lo, -32768) << r;
        // No value wraps round: where the half-level output is loud, the full one keeps its sign.
        for (size_t j = 0; j < out.size(); ++j) {
            if (quiet[j] > 12000) ASSERT_GT(out[j], 24000) << j;
            if (quiet[j] < -12000) ASSERT_LT(out[j], -24000) << j;
        }
    }
}

TEST(SfEditPitchResample, ShortInputEndsEarly) {
    const std::vector<int16_t> two = {1000, -1000};
    EXPECT_EQ(Pitched(two, PitchLengthFactor(61, 60, 0)).size(), 1u);
    EXPECT_TRUE(Pitched({5}, PitchLengthFactor(48, 60, 0)).empty());
}

} // namespace
} // namespace tv
