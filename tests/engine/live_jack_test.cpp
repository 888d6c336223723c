// The live engine on the low-latency output: a JACK server with its dummy backend decides the
// block size and rate, a held note sounds in the periods, and the engine stops cleanly.
// Skipped when jackd is missing or does not start.
#ifdef TONVALE_RTAUDIO
#include "live_engine_fixture.h"

#include "platform/device_names.h"
#include "tests/support/jack_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace tv::test {
namespace {

class LiveJackTest : public LiveEngineTest {};

TEST_F(LiveJackTest, TheServersPeriodIsTheBlockAndAHeldNoteSounds) {
    JackServer server(0, 256);
    if (!WaitFor([&] { return !server.Running() || JackServerRunning(); }) || !server.Running())
        GTEST_SKIP() << "no JACK server: jackd missing or it did not start";
    host.Settings.UseASIO = true;
    host.Settings.LiveBlockFrames = 3072; // the server's period wins
    std::atomic<int> loud{0}, blocks{0}, size{0};
    TRenderLive::SetObserver({.OnBlock = [&](const int16_t* f, int count) {
        size = count;
        ++blocks;
        for (int i = 0; i < 2 * count; ++i)
            loud += std::abs(f[i]) > 100;
    }});
    auto live = Started();
    ASSERT_TRUE(live->UseASIO());
    EXPECT_EQ(live->BlockFrames(), 256);
    EXPECT_EQ(live->SampleRate(), 44100);
    live->PlayOneNote(Sound(), 0, 0, 100, 60);
    EXPECT_TRUE(WaitFor([&] { return loud.load() > 0; }));
    EXPECT_EQ(size.load(), 256);
    live->Stop();
    live->Wait();
    EXPECT_TRUE(live->Ended());
    const int after = blocks.load();
    live.reset();
    EXPECT_EQ(blocks.load(), after); // nothing renders after the stop
    EXPECT_EQ(host.Errors(), std::vector<std::string>{});
    ASSERT_EQ(host.CountEvents(HostEvent::End), 1);
    EXPECT_EQ(host.Events().back().A, int(engine::PlayEndReason::Stopped));
}

TEST_F(LiveJackTest, NoServerIsAStartFailureWithItsBox) {
    JackTurn turn; // the device probe's client name would clash with another test's server
    setenv("JACK_DEFAULT_SERVER", "tonvale_no_such_server", 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    host.Settings.UseASIO = true;
    auto live = TRenderLive::Create(PlayModes::PlayKeyboard);
    ASSERT_TRUE(live);
    live->Wait();
    unsetenv("JACK_NO_START_SERVER");
    EXPECT_EQ(live->PlayMode(), PlayModes::NotPlaying);
    EXPECT_EQ(host.Errors(), std::vector<std::string>{"Could not start the rendering engine"});
}

} // namespace
} // namespace tv::test
#endif
