/*
 * Checks the floor chosen for a voice's envelope by running a table of stop flag, limit and voice
 * count through EnvelopeFloor and comparing the floats exactly.
 */
#include "engine/voice/envelope_floor.h"

#include <gtest/gtest.h>

namespace tv::engine {
namespace {

// Counts sit on both sides of a change, 19 and 20 or 150 and 151, so a threshold moved by one
// voice fails.
TEST(EnvelopeFloor, ByVoiceCountUnderALimit) {
    struct Case {
        bool stopped;
        int limit;
        bool noLimit;
        int voices;
        float want;
    } cases[] = {
        {false, -1, false, 500, 0.0005f}, {false, 64, true, 500, 0.0005f},
        {false, 64, false, 19, 0.0005f},  {false, 64, false, 20, 0.01f},
        {false, 64, false, 79, 0.01f},    {false, 64, false, 80, 0.05f},
        {false, 0, false, 120, 0.05f},    {false, 64, false, 121, 0.1f},
        {false, 64, false, 150, 0.1f},    {false, 64, false, 151, 0.2f},
        {true, -1, false, 0, 0.01f},      {true, 64, false, 500, 0.01f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnvelopeFloor(c.stopped, c.limit, c.noLimit, c.voices), c.want)
            << c.limit << " " << c.voices;
}

} // namespace
} // namespace tv::engine
