/*
 * Checks the master volume arithmetic on plain numbers, with no song or sound device. A gain is a
 * factor, where 1.0 is 100 % or 0 dB, and a scale decides how it turns into a bar position or an
 * edit value and back. The later tests turn measured peaks into corrected gains and levels into
 * pixels, with 32767 as full scale. The tests share no state.
 */
#include "player/master_volume.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// The number is cut to five characters, sign and point included, so -100 keeps a bare point. Gains
// of zero and below have no logarithm and read -INF.
TEST(MasterVolume, CaptionsShowPercentAndDecibels) {
    struct Case {
        double gain;
        const char* text;
    } cases[] = {
        {1.0, "100.0% = 0.0 dB"},  {0.5, "50.00% = -6.0 dB"},  {2.0, "200.0% = 6.0 dB"},
        {0.0, "0.000% = -INF dB"}, {-1.0, "-100.% = -INF dB"}, {4.0, "400.0% = 12.0 dB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetVolumeCaption(c.gain), c.text) << c.gain;
}

// Linear bars count thousandths of gain, decibel bars tenths of a dB: 0.5 is -6.0206 dB, hence
// position -60. A gain of 4.0 is 12.0412 dB, so the bar rests at its top of 120 while the edit
// keeps the exact value.
TEST(MasterVolume, EachScaleShowsAGainOnItsBarAndEdit) {
    struct Case {
        VolScale scale;
        double gain;
        int barMin, barMax, position, large;
        double edit;
    } cases[] = {
        {VolScale::Linear, 1.0, 0, 4000, 1000, 100, 100},
        {VolScale::Linear, 0.0, 0, 4000, 0, 100, 0},
        {VolScale::Db96, 1.0, -960, 120, 0, 60, 0},
        {VolScale::Db96, 0.0, -960, 120, -960, 60, -96},
        {VolScale::Db96, 1e-9, -960, 120, -960, 60, -96}, // below the floor
        {VolScale::Db120, 0.5, -1200, 120, -60, 60, -6.0206},
        {VolScale::Db120, 4.0, -1200, 120, 120, 60, 12.0412},
    };
    for (const Case& c : cases) {
        const VolumeControls v = ControlsForGain(c.scale, c.gain);
        EXPECT_EQ(v.BarMin, c.barMin) << c.gain;
        EXPECT_EQ(v.BarMax, c.barMax) << c.gain;
        EXPECT_EQ(v.BarPosition, c.position) << c.gain;
        EXPECT_EQ(v.LargeChange, c.large) << c.gain;
        EXPECT_NEAR(v.EditValue, c.edit, 1e-3) << c.gain;
    }
}

TEST(MasterVolume, BarPositionsMeanGainsOfTheirScale) {
    EXPECT_DOUBLE_EQ(GainFromBar(VolScale::Linear, 1000), 1.0);
    EXPECT_DOUBLE_EQ(GainFromBar(VolScale::Linear, 500), 0.5);
    EXPECT_EQ(GainFromBar(VolScale::Db96, -960), 0.0); // the minimum is silence
    EXPECT_NEAR(GainFromBar(VolScale::Db96, -60), 0.501, 1e-3);
    EXPECT_EQ(GainFromBar(VolScale::Db120, -1200), 0.0);
    // One stored position means another gain on another scale.
    EXPECT_NE(GainFromBar(VolScale::Linear, 100), GainFromBar(VolScale::Db96, 100));
    EXPECT_DOUBLE_EQ(GainFromEdit(VolScale::Linear, 50), 0.5);
    EXPECT_NEAR(GainFromEdit(VolScale::Db96, 6), 1.995, 1e-3);
}

// The moved side goes from 0.8 to 1.0. Keeping the difference gives 0.5 + 0.2 = 0.7, keeping the
// proportion 0.4 x 1.0 / 0.8 = 0.5.
TEST(MasterVolume, SyncKeepsDifferenceOrProportion) {
    EXPECT_NEAR(SyncedGain(true, 0.5, 0.8, 1.0), 0.7, 1e-9);
    EXPECT_NEAR(SyncedGain(false, 0.4, 0.8, 1.0), 0.5, 1e-9);
    EXPECT_NEAR(SyncedGain(false, 0.4, 0.0, 1.0), 0.4, 1e-9); // nothing to keep in proportion
}

TEST(MasterVolume, FixBringsPeaksToFullScale) {
    auto fixed = FixedGains(1.0, 1.0, 16383, 32767, false);
    ASSERT_TRUE(fixed);
    EXPECT_NEAR(fixed->first, 2.0, 1e-3);
    EXPECT_NEAR(fixed->second, 1.0, 1e-9);
    // With the flag set both sides share one factor, taken from the louder peak. That one is
    // already at 32767, so neither gain moves.
    fixed = FixedGains(1.0, 1.0, 16383, 32767, true);
    ASSERT_TRUE(fixed);
    EXPECT_NEAR(fixed->first, 1.0, 1e-9);
    EXPECT_NEAR(fixed->second, 1.0, 1e-9);
    fixed = FixedGains(0.5, 0.7, 0, 16383.5, false); // a silent side keeps its gain
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->first, 0.5);
    EXPECT_NEAR(fixed->second, 1.4, 1e-9);
    EXPECT_FALSE(FixedGains(1.0, 1.0, 0, 0, true));
    EXPECT_EQ(PeakPercent(16383.5, 2.0, 1.0), 100);
    EXPECT_EQ(PeakPercent(32767, 1.0, 0.0), 0);
}

TEST(MasterVolume, LevelBarsColourAndPlaceLevels) {
    const LevelBarScale linear(VolScale::Linear, 200);
    EXPECT_EQ(linear.Red(), 50);
    EXPECT_EQ(linear.Yellow(), 40);
    EXPECT_EQ(linear.Pixel(0), 0);
    EXPECT_EQ(linear.Pixel(32767), 50); // 100 % is a quarter of the bar
    const LevelBarScale db(VolScale::Db96, 109);
    // 108 dB over 108 pixels: full scale at pixel 96, 80 % (-1.94 dB) from pixel 95.
    EXPECT_EQ(db.Red(), 96);
    EXPECT_EQ(db.Yellow(), 95);
    EXPECT_EQ(db.Pixel(32767), 96);
    EXPECT_EQ(db.Pixel(327.67), 56); // -40 dB
    EXPECT_EQ(db.Pixel(1e9), 108);   // above the top: full
    // Entries are one decibel apart from -120 dB, which puts 0 dB at index 120. The lowest entry
    // is exact zero, not the tiny level that -120 dB would give.
    const std::vector<float> table = DecibelTable(-120, 133);
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_NEAR(table[120], 32767, 1);
}

TEST(MasterVolume, LevelsDecayUnlessLouderArrive) {
    DecayingLevel level;
    EXPECT_EQ(level.Update(1000), 1000);
    // A quieter input loses to nine tenths of the held level: 1000 becomes 900, then 810. Every
    // expectation builds on the calls before it.
    EXPECT_NEAR(level.Update(100), 900, 1e-9);
    EXPECT_NEAR(level.Update(0), 810, 1e-9);
    EXPECT_EQ(level.Update(5000), 5000);
}

} // namespace
} // namespace tv
