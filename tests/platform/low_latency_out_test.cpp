// The low-latency output on a JACK server with its dummy backend: the server's rate and period
// size win, the render callback fills every period until Stop, and without a server the open
// fails with a result. Skipped when jackd is missing or does not start.
#ifdef TONVALE_RTAUDIO
#include "platform/audio_out.h"
#include "platform/device_names.h"
#include "platform/low_latency_out.h"

#include "tests/support/jack_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tv {
namespace {

using namespace std::chrono_literals;

TEST(LowLatencyOut, TakesTheServersPeriodAndRendersEveryPeriodUntilStopped) {
    test::JackServer server(0, 256);
    if (!test::WaitFor([&] { return !server.Running() || JackServerRunning(); }, 5000ms) ||
        !server.Running())
        GTEST_SKIP() << "no JACK server: jackd missing or it did not start";
    std::unique_ptr<LowLatencyOut> out = MakeJackOut();
    ASSERT_EQ(out->Open(-1), aoOk);
    EXPECT_EQ(out->SampleRate(), 44100u);
    EXPECT_EQ(out->BlockFrames(), 256u);
    std::atomic<int> periods{0};
    std::atomic<uint32_t> frames{0};
    ASSERT_EQ(out->Start([&](float* f, uint32_t count) {
        for (uint32_t i = 0; i < 2 * count; ++i)
            f[i] = 0.25f;
        frames = count;
        ++periods;
    }),
              aoOk);
    EXPECT_TRUE(test::WaitFor([&] { return periods.load() >= 10; }, 3000ms));
    EXPECT_EQ(frames.load(), 256u);
    out->Stop();
    const int stopped = periods.load();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(periods.load(), stopped);
}

TEST(LowLatencyOut, NoServerIsAnOpenResult) {
    setenv("JACK_DEFAULT_SERVER", "tonvale_no_such_server", 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    std::unique_ptr<LowLatencyOut> out = MakeJackOut();
    EXPECT_NE(out->Open(-1), aoOk);
    EXPECT_EQ(out->Start([](float*, uint32_t) {}), aoNotOpen);
    unsetenv("JACK_NO_START_SERVER");
}

} // namespace
} // namespace tv
#endif
