#include "engine/render/aftertouch.h"

#include <gtest/gtest.h>

namespace tv::engine {
namespace {

std::array<bool, kNumChannels> AllChannels() {
    std::array<bool, kNumChannels> a;
    a.fill(true);
    return a;
}

// A glide of 100 steps over two pieces of 60 frames: 60 steps after the first piece, then the
// target and the end of the glide.
TEST(Aftertouch, GlideOverTwoPieces) {
    ChannelState s;
    TKeyPressure& k = s.CAftertouch[3][60];
    k.Current = 0.5f, k.Goal = 0.6f, k.Step = 0.001f, k.Count = 100;
    UpdateAfterTouch(s, 60, AllChannels());
    EXPECT_NEAR(k.Current, 0.56f, 1e-6);
    EXPECT_EQ(k.Count, 40);
    UpdateAfterTouch(s, 60, AllChannels());
    EXPECT_EQ(k.Current, 0.6f);
    EXPECT_EQ(k.Count, 0);
    EXPECT_EQ(k.Step, 0.0f);
}

TEST(Aftertouch, OnlyMarkedChannelsGlide) {
    ChannelState s;
    TKeyPressure& k = s.CAftertouch[5][60];
    k.Current = 0.5f, k.Goal = 0.6f, k.Step = 0.001f, k.Count = 100;
    std::array<bool, kNumChannels> none{};
    UpdateAfterTouch(s, 60, none);
    EXPECT_EQ(k.Count, 100);
}

TEST(Aftertouch, TargetsAndWhenTheValueJumps) {
    struct Case {
        float current;
        int value;
        bool sounding;
        float wantCurrent; // right after the change
        int wantCount;
        float wantStep;
    } cases[] = {
        {1.0f, 0, true, 1.0f, 1000, -0.001f},  // falling pressure glides down
        {0.0f, 127, true, 0.0f, 1000, 0.001f}, // rising glides up
        {0.0f, 127, false, 1.0f, 0, 0.0f},     // no note of the key sounds: jump
        {0.0f, 5, true, 25.0f / 16129, 0, 0},  // at most 2 steps: jump
        {1.0f, 127, true, 1.0f, 0, 0},         // no change
    };
    for (const Case& c : cases) {
        ChannelState s;
        TKeyPressure& k = s.CAftertouch[0][64];
        k.Current = c.current;
        ChangeAftertouch(s, 0, 64, c.value, [&](int, int) { return c.sounding; });
        EXPECT_NEAR(k.Current, c.wantCurrent, 1e-6) << c.value;
        EXPECT_EQ(k.Count, c.wantCount) << c.value;
        EXPECT_NEAR(k.Step, c.wantStep, 1e-7) << c.value;
        for (int i = 0; i < 20; ++i)
            UpdateAfterTouch(s, 60, AllChannels());
        EXPECT_EQ(k.Current, k.Goal);
    }
}

TEST(Aftertouch, OutOfRangeChannelOrKeyIsIgnored) {
    ChannelState s;
    ChangeAftertouch(s, 64, 0, 127, [](int, int) { return true; });
    ChangeAftertouch(s, -1, 0, 127, [](int, int) { return true; });
    ChangeAftertouch(s, 0, 128, 127, [](int, int) { return true; });
    for (const auto& ch : s.CAftertouch)
        for (const TKeyPressure& k : ch)
            ASSERT_EQ(k.Goal, 1.0f);
}

} // namespace
} // namespace tv::engine
