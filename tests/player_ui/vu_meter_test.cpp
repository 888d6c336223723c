// The segmented level meter: its segments, colours, fall-off and held-maximum marks, read from
// the meter's off-screen image.
#include "player/ui/vu_meter.h"
#include "tests/player_ui/window_app.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

// Feeds levels to a meter and reads back which segments it drew, comparing pixels of its image
// with the lit colour of each segment. Size has to come first, because the number of segments and
// their thresholds follow from the height of the shown meter. Sides 0 and 1 are left and right,
// and segments count upwards from the quietest. Levels go in on a scale where 32767 is full and
// come back as fractions of it.
class VUMeter : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsurePlayerWindowApp(); }
    // A shown meter of the size, so its image follows it.
    static void Size(TFBVUMeter& meter, int w, int h) {
        meter.resize(w, h);
        meter.show();
    }
    // Amplitude to decibels: 1.0 gives 0 dB and 0.1 gives -20 dB.
    static double Db(float level) { return 20 * std::log10(double(level)); }
    static QColor Pixel(const TFBVUMeter& m, int side, int i) {
        return m.Bitmap().pixelColor(m.ColumnStart(side) + 1, m.SegmentY(i));
    }
    static int LitCount(const TFBVUMeter& m, int side) {
        int lit = 0;
        for (int i = 0; i < m.numberLevels(); ++i)
            lit += Pixel(m, side, i) == m.LitColor(i);
        return lit;
    }
};

TEST_F(VUMeter, A152PixelMeterHas50SegmentsOf50Over49Db) {
    TFBVUMeter meter;
    Size(meter, 32, 152);
    // A segment takes 3 pixels of height, so 152 pixels hold 50 and leave 2 over.
    ASSERT_EQ(meter.numberLevels(), 50);
    EXPECT_NEAR(Db(meter.Level(0)), -50, 1e-4);
    EXPECT_NEAR(Db(meter.Level(49)), 0, 1e-4);
    for (int i = 1; i < 50; ++i)
        EXPECT_NEAR(Db(meter.Level(i)) - Db(meter.Level(i - 1)), 50.0 / 49, 1e-3) << i;
    // Every segment starts unlit: the lit colour with each component halved.
    EXPECT_EQ(Pixel(meter, 0, 0), QColor(0, 127, 0));
    EXPECT_EQ(Pixel(meter, 1, 49), QColor(127, 0, 0)); // above -6 dB: high
}

TEST_F(VUMeter, MasterMeterColours) {
    TFBVUMeter meter;
    Size(meter, 30, 160);
    meter.SetlevelMax(12);
    meter.SetlevelHigh(0);
    meter.SetlevelMed(-12);
    // 160 / 3 gives 53 segments, now spread from -50 to 12 dB in 52 steps of about 1.19 dB.
    // Segment 32 is the first above -12 dB and segment 42 the first above 0 dB, hence 32 green, 10
    // yellow and 11 red.
    ASSERT_EQ(meter.numberLevels(), 53);
    int red = 0, yellow = 0, green = 0;
    for (int i = 0; i < 53; ++i) {
        const QColor c = meter.LitColor(i);
        red += c == QColor(255, 0, 0);
        yellow += c == QColor(255, 255, 0);
        green += c == QColor(0, 255, 0);
    }
    EXPECT_EQ(red, 11);
    EXPECT_EQ(yellow, 10);
    EXPECT_EQ(green, 32);
}

TEST_F(VUMeter, SilenceAfterFullScaleFallsTenPercentPerUpdate) {
    TFBVUMeter meter;
    Size(meter, 32, 152);
    meter.SetValue(32767, 32767);
    EXPECT_FLOAT_EQ(meter.Value(0), 1.0f);
    const int full = LitCount(meter, 0);
    EXPECT_EQ(full, 49); // the top segment never lights: nothing exceeds its threshold
    EXPECT_EQ(meter.Current(0), 49);
    float expected = 1.0f;
    int lastLit = full;
    for (int update = 0; update < 5; ++update) {
        meter.SetValue(0, 0);
        expected *= 0.9f;
        EXPECT_FLOAT_EQ(meter.Value(0), expected);
        EXPECT_FLOAT_EQ(meter.Value(1), expected);
        const int lit = LitCount(meter, 0);
        // Equal counts are allowed: an update lowers the value by about 0.92 dB, less than the
        // 1.02 dB between segments. The first one still lights 49.
        EXPECT_LE(lit, lastLit);
        EXPECT_GT(lit, 0);
        // Lit exactly the segments below the shown value.
        for (int i = 0; i < meter.numberLevels() - 1; ++i)
            EXPECT_EQ(Pixel(meter, 0, i) == meter.LitColor(i), meter.Level(i) < expected) << i;
        lastLit = lit;
    }
    // -4.6 dB is 45.4 dB above the lowest threshold, or 44.5 steps of 50/49 dB, so segments 0 to
    // 44 are lit.
    EXPECT_EQ(lastLit, 45); // 0.9^5 is -4.6 dB
    // A rise shows at once.
    meter.SetValue(32767, 0);
    EXPECT_FLOAT_EQ(meter.Value(0), 1.0f);
    EXPECT_EQ(LitCount(meter, 0), full);
}

TEST_F(VUMeter, SteadyLevelKeepsItsSegments) {
    TFBVUMeter meter;
    Size(meter, 32, 152);
    const float level = 0.1f * 32767; // -20 dB
    // Repeating the value must neither let it fall off nor drop a segment.
    for (int update = 0; update < 4; ++update) {
        meter.SetValue(level, level);
        EXPECT_EQ(meter.Current(0), 30) << update; // thresholds below -20 dB: segments 0..29
        EXPECT_EQ(LitCount(meter, 0), 30) << update;
    }
}

TEST_F(VUMeter, HeldMaximumMarkMovesAndNullMaxClearsIt) {
    TFBVUMeter meter;
    Size(meter, 32, 152);
    // The row expected for a mark: 3 pixels up for each threshold the maximum reaches. For 0.5, or
    // -6 dB, that is 44 thresholds and row 152 - 132 - 1 = 19.
    const auto markRow = [&meter](float max) {
        int i = 0;
        while (i < meter.numberLevels() && meter.Level(i) <= max)
            ++i;
        return meter.height() - 3 * i - 1;
    };
    const auto white = [&meter](int side, int y) {
        return meter.Bitmap().pixelColor(meter.ColumnStart(side) + 2, y) == QColor(Qt::white);
    };
    meter.SetMaxValue(0.5f * 32767, 0.1f * 32767);
    EXPECT_TRUE(white(0, markRow(0.5f)));
    EXPECT_TRUE(white(1, markRow(0.1f)));
    // A lower maximum replaces the held one, so the old mark has to be wiped before the new one is
    // drawn at row 37.
    meter.SetMaxValue(0.25f * 32767, 0.1f * 32767);
    EXPECT_FALSE(white(0, markRow(0.5f)));
    EXPECT_TRUE(white(0, markRow(0.25f)));
    meter.NullMax(true);
    EXPECT_FALSE(white(0, markRow(0.25f)));
    EXPECT_FALSE(white(1, markRow(0.1f)));
    EXPECT_EQ(meter.MaxValue(0), 0.0f);
}

} // namespace
} // namespace tv
