// The RtAudio device on a JACK server with its dummy backend (no sound card needed). The
// server runs under a name of its own so parallel tests do not meet; it is stopped by its
// process id. Skipped when jackd is missing or does not start.
#ifdef TONVALE_RTAUDIO
#include "platform/audio_out.h"
#include "platform/audio_rtaudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tv {
namespace {

class JackServer {
public:
    JackServer() {
        name_ = "tonvale_test_" + std::to_string(getpid());
        setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        pid_ = fork();
        if (pid_ == 0) {
            execlp("jackd", "jackd", "-n", name_.c_str(), "-d", "dummy", "-r", "44100", "-p",
                   "1024", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~JackServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // False once the server process has ended (missing program or a failed start).
    bool Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    std::string name_;
    pid_t pid_ = -1;
};

template <typename Pred> bool WaitFor(Pred pred, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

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
