// The piano roll's follow-scroll step per mode, and the tick of a percentage click.
#include "editors/midi/follow_scroll.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(FollowScroll, StepPerModeAndPosition) {
    using S = RollScrollTo;
    using M = RollSmoothMode;
    // 480 PPQN at 16 px a quarter: tick 4800 is x 160; the view is 100 px wide.
    struct Case {
        S to;
        M mode;
        int32_t tick;
        int lastBar, nextBar;
        int fromX, scrollX, lineX;
        bool scrolled;
    } cases[] = {
        {S::Nothing, M::SmoothlyMiddle, 4800, 0, 0, 40, 40, 120, false}, // the line only
        {S::Tick, M::SmoothlyMiddle, 4800, 0, 0, 40, 110, 50, true},     // centred
        {S::Beat, M::PageWise, 4800, 0, 0, 40, 110, 50, true},           // beat: always centred
        {S::Tick, M::SmoothlyLeft, 4800, 0, 0, 40, 155, 5, true},        // 5 px from the left
        {S::Tick, M::SmoothlyMiddle, 600, 0, 0, 40, 0, 20, true},        // never below 0
        {S::Tick, M::PageWise, 4800, 128, 0, 40, 128, 32, true},         // passed the last bar
        {S::Tick, M::PageWise, 4800, 160, 0, 40, 40, 120, false},        // not yet passed
        {S::Tick, M::BarWise, 4800, 0, 128, 40, 78, 82, true},           // next bar less half
        {S::Tick, M::BarWise, 4800, 0, 192, 40, 40, 120, false},
        {S::Beat, M::SmoothlyMiddle, 5400, 0, 0, 130, 130, 50, false}, // centred already
    };
    for (const Case& c : cases) {
        RollFollowInput in;
        in.ScrollTo = c.to;
        in.Mode = c.mode;
        in.FollowTick = c.tick;
        in.QuartWidth = 16;
        in.ScrollX = c.fromX;
        in.Width = 100;
        in.LastWholeBarX = c.lastBar;
        in.NextWholeBarX = c.nextBar;
        const std::optional<RollFollowStep> step = FollowPlayPosition(in);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->ScrollX, c.scrollX) << int(c.to) << "/" << int(c.mode) << " " << c.tick;
        EXPECT_EQ(step->PlayLineX, c.lineX) << int(c.to) << "/" << int(c.mode);
        EXPECT_EQ(step->Scrolled, c.scrolled) << int(c.to) << "/" << int(c.mode);
    }
    RollFollowInput none;
    none.PPQN = 0;
    EXPECT_FALSE(FollowPlayPosition(none));
}

TEST(FollowScroll, OverviewRegionAndPercentClick) {
    // A song of 9600 ticks and four quarters more on a 480 px overview, 16 px a quarter in the
    // roll: 480 / 11520 x 480 / 16 = 1.25 overview pixels a roll pixel.
    EXPECT_EQ(OverviewLeft(100, 480, 9600, 0, 480, 16), 125);
    EXPECT_EQ(OverviewLeft(100, 480, 0, 9600, 480, 16), 125); // the last note's end instead
    EXPECT_EQ(OverviewLeft(100, 480, 0, 0, 480, 16), std::nullopt);
    EXPECT_EQ(TickX(4800, 480, 16), 160);
    EXPECT_EQ(TickX(15, 480, 16), 0); // 0.5 rounds to even

    EXPECT_EQ(ScrollToPercentTick(25, 9600, true, false, RollScrollTo::Tick), 2400);
    EXPECT_EQ(ScrollToPercentTick(25, 9600, true, true, RollScrollTo::Beat), 2400);
    EXPECT_EQ(ScrollToPercentTick(25, 9600, true, true, RollScrollTo::Tick), std::nullopt);
    EXPECT_EQ(ScrollToPercentTick(25, 9600, false, false, RollScrollTo::Beat), std::nullopt);
}

} // namespace
} // namespace tv
