/*
 * Checks the arithmetic of the speed factor and the rules by which volume and speed automation
 * lists grow. A list is started with one point and then takes a new one only at a later tick with
 * a different value; once built, a pair of volume lists is kept only if one of them gained a
 * point.
 */
#include "player/automation_points.h"
#include "player/speed_factor.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(SpeedFactor, TempoAtFactorAndFactorForTempo) {
    EXPECT_DOUBLE_EQ(*NewBpm(500000, 2.0f), 240.0);
    EXPECT_FALSE(NewBpm(0, 2.0f));
    EXPECT_FLOAT_EQ(*FactorForBpm(500000, "60"), 0.5f);
    // 500000 is 120 BPM, so 240.5 / 120 = 2.004166.
    EXPECT_FLOAT_EQ(*FactorForBpm(500000, "240.5"), 2.004166f);
    for (const char* bad : {"", "abc", "12x", "1", "inf", "nan"})
        EXPECT_FALSE(FactorForBpm(500000, bad)) << bad; // "1": factor below 0.1
    EXPECT_FALSE(FactorForBpm(0, "120"));
}

TEST(SpeedFactor, FineStepsStayInRange) {
    EXPECT_NEAR(FineStep(1.0, true), 1.01, 1e-9);
    EXPECT_NEAR(FineStep(1.0, false), 0.99, 1e-9);
    EXPECT_EQ(FineStep(100.0, true), 100.0);
    // 0.105 - 0.01 would be 0.095, below the lower limit of 0.1, so the factor stays.
    EXPECT_EQ(FineStep(0.105, false), 0.105);
    // The text is the float's 32 bits read as a signed integer: 1.0 is 0x3F800000, and -2.0 is
    // 0xC0000000, which comes out negative.
    EXPECT_EQ(FrozenFactorText(1.0f), "1065353216");
    EXPECT_EQ(FrozenFactorText(-2.0f), "-1073741824");
}

TEST(AutomationPoints, OnlyLaterTicksWithNewValuesAreRecorded) {
    TAutoList list;
    StartVolumeList(list, 1000);
    EXPECT_GE(list.capacity(), 100u);
    struct Step {
        int32_t tick, value;
        bool added;
    } steps[] = {
        {0, 900, false},                       // same tick as the first point
        {100, 1000, false},                    // unchanged value
        {100, 900, true},   {100, 800, false}, // twice in one tick keeps the first
        {50, 700, false},                      // earlier tick
        {200, 800, true},
    };
    for (const Step& s : steps)
        EXPECT_EQ(AppendVolumePoint(list, s.tick, s.value), s.added) << s.tick << " " << s.value;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].IValue, 900);

    TAutoList speed;
    StartSpeedList(speed, 1.0f);
    EXPECT_FALSE(AppendSpeedPoint(speed, 10, 1.0f));
    EXPECT_TRUE(AppendSpeedPoint(speed, 10, 1.5f));
    EXPECT_FLOAT_EQ(speed[1].SValue, 1.5f);
    for (int i = 0; i < 250; ++i) // grows past its first room
        AppendSpeedPoint(speed, 20 + i, float(i + 2));
    // The two points from above and 250 more, each with a later tick and a new value.
    EXPECT_EQ(speed.size(), 252u);
}

TEST(AutomationPoints, BuiltAutomationWithoutLevelsIsDropped) {
    TAutoList l, r;
    StartVolumeList(l, 1000);
    StartVolumeList(r, 1000);
    EXPECT_FALSE(FinishBuiltAutomation(l, r));
    EXPECT_TRUE(l.empty() && r.empty());
    StartVolumeList(l, 1000);
    StartVolumeList(r, 1000);
    AppendVolumePoint(r, 480, 500);
    EXPECT_TRUE(FinishBuiltAutomation(l, r));
    // One changing side is enough to keep both, even though the left list holds just its start
    // point.
    EXPECT_EQ(l.size(), 1u);
    EXPECT_EQ(r.size(), 2u);
}

} // namespace
} // namespace tv
