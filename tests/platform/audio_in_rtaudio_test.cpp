// The RtAudio input on a JACK server with its dummy backend. Skipped when jackd is missing or
// does not start.
#ifdef TONVALE_RTAUDIO
#include "platform/audio_in.h"
#include "platform/audio_in_rtaudio.h"
#include "tests/support/jack_server.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tv {
namespace {

TEST(RtAudioInDevice, CapturesIntoTheBuffersOnJackDummyServer) {
    test::JackServer server;
    std::unique_ptr<AudioIn> in;
    std::atomic<int> full{0};
    int rc = 1;
    test::WaitFor(
        [&] {
            if (!server.Running()) return true;
            in = std::make_unique<AudioIn>(
                std::make_unique<RtAudioInDevice>(RtAudioDevice::Api::Jack));
            rc = in->Open({44100, 2, 16}, 2, 8192, [&](int) { ++full; });
            return rc == 0;
        },
        std::chrono::milliseconds(5000));
    if (rc != 0) GTEST_SKIP() << "no JACK server: jackd missing or it did not start";
    ASSERT_EQ(in->Start(), 0);
    // The first buffer fills; once stored it is handed back and filled again.
    EXPECT_TRUE(test::WaitFor([&] { return in->IsFull(0); }, std::chrono::milliseconds(3000)));
    in->Requeue(0);
    EXPECT_TRUE(test::WaitFor([&] { return full >= 2; }, std::chrono::milliseconds(3000)));
    in->Stop();
    const int after = full;
    const size_t bytes = in->BytesRecorded(0) + in->BytesRecorded(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(full, after); // stopped: nothing more arrives
    EXPECT_EQ(in->BytesRecorded(0) + in->BytesRecorded(1), bytes);
    in->Close();
    EXPECT_FALSE(in->IsOpen());
}

TEST(RtAudioInDevice, NoServerOrBadFormatIsAnOpenError) {
    setenv("JACK_DEFAULT_SERVER", ("tonvale_absent_" + std::to_string(getpid())).c_str(), 1);
    for (uint16_t bits : {uint16_t(16), uint16_t(8), uint16_t(12)}) {
        AudioIn in(std::make_unique<RtAudioInDevice>(RtAudioDevice::Api::Jack));
        EXPECT_NE(in.Open({44100, 2, bits}, 2, 4096, {}), 0) << bits;
        EXPECT_FALSE(in.IsOpen());
        EXPECT_NE(in.Start(), 0);
    }
}

} // namespace
} // namespace tv
#endif
