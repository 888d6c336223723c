// The render's event clock: whatever the gaps, tempo changes and speed factor, the frames
// rendered up to each event stay within half a frame of its exact time.
#include "engine/render/event_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

constexpr double kFactor = 1e-6 / 480 * 44100; // samples per tick per microsecond per quarter

struct Segment {
    int32_t fromTick;
    int32_t tempo; // microseconds per quarter
    float speed;   // the speed factor from this tick on
};

TEST(EventClock, FramesStayWithinHalfAFrameOfTheExactTime) {
    struct Case {
        std::string what;
        int32_t gap; // ticks between events
        std::vector<Segment> segments;
    } cases[] = {
        {"120 BPM, a controller every 3 ticks", 3, {{0, 500000, 1}}},
        {"odd tempos", 7, {{0, 461538, 1}, {30000, 689655, 1}, {61000, 500001, 1}}},
        {"speed factors", 5, {{0, 500000, 1.3f}, {40000, 500000, 0.7f}, {80000, 500000, 0}}},
        {"tempo and speed", 1, {{0, 434782, 1.1f}, {9001, 600000, 1.1f}, {15000, 600000, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventClock clock;
        clock.Start(0, c.segments[0].tempo * kFactor);
        long double exact = 0;
        int64_t frames = 0;
        size_t seg = 0;
        int32_t tick = 0;
        double worst = 0;
        for (int event = 0; event < 20000; ++event) {
            // A tempo event on its own tick is applied before the gap that follows it.
            if (seg + 1 < c.segments.size() && tick >= c.segments[seg + 1].fromTick) {
                ++seg;
                clock.SetSamplesPerTick(c.segments[seg].tempo * kFactor);
            }
            const Segment& s = c.segments[seg];
            const float speed = s.speed > 0 ? s.speed : 1;
            exact += (long double)c.gap * s.tempo * kFactor / speed;
            tick += c.gap;
            frames += clock.Advance(tick, s.speed);
            worst = std::max(worst, double(std::abs(frames - exact)));
        }
        EXPECT_LE(worst, 0.5 + 1e-6);
        EXPECT_NEAR(clock.Exact(), double(exact), 1e-3);
    }
}

TEST(EventClock, SameTickGivesNothingAndARestartGoesOnFromAWholeFrame) {
    EventClock clock;
    const double perTick = 500000 * kFactor; // 45.9375
    clock.Start(100, perTick);
    EXPECT_EQ(clock.Advance(100, 1), 0);
    EXPECT_EQ(clock.Advance(90, 1), 0);
    EXPECT_EQ(clock.Advance(101, 1), 46); // 45.9375
    EXPECT_EQ(clock.Advance(102, 1), 46); // 91.875
    EXPECT_EQ(clock.Advance(103, 1), 46); // 137.8125
    // A seek back: the event at tick 10 stands on the frame reached, later ones count from it.
    clock.Restart(10);
    int64_t frames = 0;
    for (int32_t t = 11; t <= 51; ++t)
        frames += clock.Advance(t, 1);
    EXPECT_EQ(frames, std::lround(41 * perTick)); // 1883.4375
}

} // namespace
} // namespace tv::engine
