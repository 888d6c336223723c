#include "engine/effects/fade_out.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tv::engine {
namespace {

double Parabola(int i) {
    const double c = 18.0 * i / 1500;
    return 0.004 * c * c - 0.125 * c + 1;
}

TEST(FadeCurve, EntriesFollowTheParabolaThenALineToZero) {
    const float gain = 2.0f;
    const std::vector<float> v = FadeCurve(gain);
    ASSERT_EQ(v.size(), 1500u);
    // The line starts from entry 1299 with the step of entry 1300 / 199 over 200 entries.
    const double step = Parabola(1300) * gain / 199;
    struct Case {
        int ix;
        double want;
    } cases[] = {
        {0, 1.0}, // unscaled: never reached, the fade moves to entry 1 first
        {1, Parabola(1) * gain},
        {650, Parabola(650) * gain},
        {1299, Parabola(1299) * gain},
        {1300, Parabola(1299) * gain - step},
        {1400, Parabola(1299) * gain - 101 * step},
        {1499, 0.0}, // the line would dip just below 0
    };
    for (const Case& c : cases)
        EXPECT_NEAR(v[size_t(c.ix)], c.want, 1e-5) << "entry " << c.ix;
    for (size_t i = 2; i < v.size(); ++i)
        ASSERT_LE(v[i], v[i - 1]) << "the curve only falls, entry " << i;
}

struct FadeSong {
    std::vector<TrackDataRec> recs;
    std::vector<TrackDataRec*> events;
    explicit FadeSong(std::vector<int32_t> ticks) : recs(ticks.size()) {
        for (size_t i = 0; i < ticks.size(); ++i) {
            recs[i].When = ticks[i];
            events.push_back(&recs[i]);
        }
    }
};

TEST(PrepareFadeOut, StartEventAndPointLength) {
    FadeSong song({0, 0, 480, 960, 1920});
    struct Case {
        bool enabled;
        int64_t samples;
        int32_t startTick;
        int32_t wantIx;
        uint32_t wantCtr0;
    } cases[] = {
        {true, 150000, 960, 3, 100},
        {true, 150749, 0, 1, 100}, // index 0 is never the start; 100.499 rounds to 100
        {true, 150750, 500, 3, 101},
        {true, 150000, 1921, -1, 100}, // a start after the last event: no fade
        {false, 150000, 0, -1, 0},
        {true, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        TFadeOutNow fade;
        fade.Use = true;
        PrepareFadeOut(fade, c.enabled, c.samples, 1.0f, song.events, c.startTick);
        EXPECT_EQ(fade.EventIx, c.wantIx) << c.startTick;
        EXPECT_EQ(fade.Ctr0, c.wantCtr0) << c.samples;
        EXPECT_FALSE(fade.Use);
        EXPECT_EQ(StartFadeAt(fade, 3, true, 1.0f), c.wantIx == 3);
    }
}

// Each curve point lasts Ctr0 + 1 frames; the gain reaches 0 and stays there.
TEST(StepFade, EachPointLastsCtr0PlusOneFrames) {
    FadeSong song({0, 100});
    TFadeOutNow fade;
    const float startGain = 1.5f;
    PrepareFadeOut(fade, true, 1500 * 4, startGain, song.events, 50);
    ASSERT_EQ(fade.Ctr0, 4u);
    float gain = startGain;
    EXPECT_FALSE(StartFadeAt(fade, 1, false, gain)); // not on the last pass
    ASSERT_TRUE(StartFadeAt(fade, 1, true, gain));
    EXPECT_FALSE(StartFadeAt(fade, 1, true, gain)); // already running
    EXPECT_EQ(fade.MainVol, startGain);
    std::vector<int> changes;
    for (int frame = 0; frame < 1500 * 5 + 20; ++frame)
        if (StepFade(fade, gain)) changes.push_back(frame);
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0], 4);
    EXPECT_EQ(changes[1] - changes[0], 5);
    EXPECT_EQ(gain, 0.0f);
    EXPECT_EQ(changes.size(), 1499u); // one change per point after the first
}

} // namespace
} // namespace tv::engine
