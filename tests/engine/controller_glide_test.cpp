/*
 * Steps controller records by hand to check that StepGlide takes Delta off Val until MaxIx steps
 * are done, then clears NewVal.
 */
#include "engine/voice/controller_glide.h"

#include <gtest/gtest.h>

namespace tv::engine {
namespace {

TEST(StepGlide, IdleControllerStays) {
    TController c;
    // NewVal is still false, so Delta has no effect.
    c.Val = 0.3f;
    c.Delta = 0.1f;
    StepGlide(c);
    EXPECT_EQ(c.Val, 0.3f);
}

TEST(StepGlide, RunsMaxIxStepsThenStops) {
    TController c;
    // 300 steps of 0.001 take 0.5 down to 0.2.
    c.Val = 0.5f, c.Delta = 0.001f, c.NewVal = true, c.MaxIx = 300, c.Ix = 1;
    int steps = 0;
    while (c.NewVal)
        StepGlide(c), ++steps;
    EXPECT_EQ(steps, 300);
    EXPECT_NEAR(c.Val, 0.2f, 1e-5);
}

TEST(StepGlide, GainNeverGoesBelowZero) {
    TController c;
    c.Val = 0.0015f, c.Delta = 0.001f, c.NewVal = true, c.MaxIx = 10, c.Ix = 1;
    StepGlide(c);
    // The first step leaves 0.0005; this one would reach -0.0005, so Val stops at 0 and the glide
    // ends early.
    StepGlide(c);
    EXPECT_EQ(c.Val, 0);
    EXPECT_FALSE(c.NewVal);
}

// Pan positions are signed: a glide to the left passes 0 and keeps going.
TEST(StepGlide, PanCrossesCentreAndKeepsSidesSummingToOne) {
    TPanRec p;
    p.Val = 0.2f, p.Delta = 0.001f, p.NewVal = true, p.MaxIx = 600, p.Ix = 1;
    while (p.NewVal) {
        StepGlide(p);
        ASSERT_NEAR(p.Left + p.Right, 1, 1e-6);
    }
    EXPECT_NEAR(p.Val, -0.4f, 1e-4);
    EXPECT_NEAR(p.Left, 0.9f, 1e-4);
}

} // namespace
} // namespace tv::engine
