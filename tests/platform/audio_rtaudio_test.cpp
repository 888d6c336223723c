// The RtAudio device on a JACK server with its dummy backend (no sound card needed). Skipped
// when jackd is missing or does not start.
#ifdef TONVALE_RTAUDIO
#include "platform/audio_out.h"
#include "platform/audio_rtaudio.h"

#include "tests/support/jack_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tv {
namespace {

using test::JackServer;
using test::WaitFor;

TEST(RtAudioDevice, PlaysQueuedBlocksOnJackDummyServer) {
    JackServer server;
    // The server needs a moment to come up; opening is retried until it answers.
    std::unique_ptr<AudioOut> out;
    int rc = aoError;
    WaitFor(
        [&] {
            if (!server.Running()) return true;
            out = std::make_unique<AudioOut>(
                std::make_unique<RtAudioDevice>(RtAudioDevice::Api::Jack));
            rc = out->Open(44100, 3, 2048);
            return rc == aoOk;
        },
        std::chrono::milliseconds(5000));
    if (rc != aoOk) GTEST_SKIP() << "no JACK server: jackd missing or it did not start";

    std::vector<int16_t> block(2048 * 2, 1000);
    int done = 0;
    out->OnBlockDone([&] { ++done; });
    ASSERT_EQ(out->Write(0, block.data()), aoOk);
    ASSERT_EQ(out->Write(1, block.data()), aoOk);
    EXPECT_TRUE(WaitFor([&] { return !out->IsQueued(0) && !out->IsQueued(1); },
                        std::chrono::milliseconds(3000)));
    EXPECT_GE(out->FramesPlayed(), 4096u);

    // Paused, a queued block stays queued; close refuses until a reset.
    out->Pause();
    ASSERT_EQ(out->Write(2, block.data()), aoOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(out->IsQueued(2));
    EXPECT_EQ(out->Close(), aoStillPlaying);
    EXPECT_EQ(out->Reset(), aoOk);
    EXPECT_EQ(out->Close(), aoOk);
}

TEST(RtAudioDevice, NoServerIsAnOpenErrorNotACrash) {
    setenv("JACK_DEFAULT_SERVER", ("tonvale_absent_" + std::to_string(getpid())).c_str(), 1);
    AudioOut out(std::make_unique<RtAudioDevice>(RtAudioDevice::Api::Jack));
    int rc = out.Open(44100, 3, 2048);
    EXPECT_NE(rc, aoOk);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(out.Write(0), aoNotOpen);
}

} // namespace
} // namespace tv
#endif
