// The wave-out ring over the null and file devices (and RtAudio on JACK's dummy backend):
// queue order, queued flags, pacing by a clock, pause, reset, close while playing.
#include "platform/audio_file.h"
#include "platform/audio_null.h"
#include "platform/audio_out.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace tv {
namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kFrames = 2048;

// Fills a stereo block with values that identify it: seed 3 gives 3000 to 3976, so blocks of
// different seeds share no value. Seeds above 31 would no longer fit into 16 bits.
std::vector<int16_t> Pattern(int seed) {
    std::vector<int16_t> v(kFrames * 2);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int16_t(seed * 1000 + int(i % 977));
    return v;
}

// A clock the test moves; the device pumps only when the test says.
struct FakeClock {
    double now = 0;
    NullAudioDevice::Clock Fn() {
        // Captures this, so the clock must stay in place and outlive the device; the tests declare
        // it before the AudioOut.
        return [this] { return now; };
    }
};

TEST(AudioOut, InstantDevicePlaysEachBlockAtOnceAndReportsIt) {
    AudioOut out(std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant));
    ASSERT_EQ(out.Open(kRate, 3, kFrames), aoOk);
    int done = 0;
    out.OnBlockDone([&] { ++done; });
    for (int i = 0; i < 7; ++i) {
        auto block = Pattern(i);
        ASSERT_EQ(out.Write(i % 3, block.data()), aoOk);
        // In instant mode the block is finished when Write returns, so seven blocks pass through
        // three slots without waiting.
        EXPECT_FALSE(out.IsQueued(i % 3));
    }
    EXPECT_EQ(done, 7);
    EXPECT_EQ(out.FramesPlayed(), 7u * kFrames);
    EXPECT_EQ(out.Close(), aoOk);
}

// The render's loop: queue the block, move on, and wait 5 ms at a time while the next block
// is still queued. With NumWaveBuffers 2 (three blocks) it never runs more than three
// blocks ahead of the clock, and the device never starves once the ring is full.
TEST(AudioOut, RenderNeverRunsMoreThanRingAheadOfTheClock) {
    for (int numWaveBuffers : {2, 4, 8}) {
        SCOPED_TRACE(numWaveBuffers);
        FakeClock clock;
        auto device =
            std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime, clock.Fn());
        // Kept for Pump, since ownership moves into the AudioOut; valid as long as that object
        // lives.
        NullAudioDevice* dev = device.get();
        AudioOut out(std::move(device));
        const int blocks = numWaveBuffers + 1;
        ASSERT_EQ(out.Open(kRate, blocks, kFrames), aoOk);
        int next = 0;
        for (int written = 1; written <= 60; ++written) {
            ASSERT_EQ(out.Write(next), aoOk);
            next = (next + 1) % blocks;
            while (out.IsQueued(next)) {
                // A step is 220.5 frames, so a block of 2048 frames takes about ten steps to play.
                clock.now += 0.005;
                dev->Pump();
            }
            double playedByClock = clock.now * kRate;
            EXPECT_LE(written * double(kFrames), playedByClock + blocks * double(kFrames));
            // Before the ring has gone round once there is nothing to compare. By now at least two
            // blocks of clock time have passed, so the unsigned subtraction below cannot wrap. The
            // check allows two blocks of lag in all.
            if (written > blocks) {
                EXPECT_GE(out.FramesPlayed() + kFrames, uint64_t(playedByClock) - kFrames);
            }
        }
        // Blocks are still queued after the last write, and Close refuses while they are.
        out.Reset();
        EXPECT_EQ(out.Close(), aoOk);
    }
}

// The device's own thread on the steady clock: one block of 2048 frames (46 ms) plays.
TEST(AudioOut, RealTimeNullDevicePlaysOnItsOwnThread) {
    AudioOut out(std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime));
    ASSERT_EQ(out.Open(kRate, 3, kFrames), aoOk);
    // Atomic because the callback comes from the device's thread. The count is read as soon as the
    // flag clears, so the callback has to run before that.
    std::atomic<int> done{0};
    out.OnBlockDone([&] { ++done; });
    ASSERT_EQ(out.Write(0), aoOk);
    auto start = std::chrono::steady_clock::now();
    // The two-second limit turns a block that never finishes into a failed expectation instead of
    // a hang.
    while (out.IsQueued(0) && std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(out.IsQueued(0));
    EXPECT_EQ(done.load(), 1);
    // Less than the 46 ms of the block, because the clock is read only after Write has already
    // started it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    EXPECT_EQ(out.Close(), aoOk);
}

TEST(AudioOut, PauseHoldsThePositionAndRestartGoesOn) {
    FakeClock clock;
    auto device = std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime, clock.Fn());
    NullAudioDevice* dev = device.get();
    AudioOut out(std::move(device));
    ASSERT_EQ(out.Open(kRate, 3, kFrames), aoOk);
    out.Write(0);
    out.Write(1);
    // Half a block: 1024 of 2048 frames.
    clock.now = 1024.0 / kRate;
    dev->Pump();
    EXPECT_EQ(out.FramesPlayed(), 1024u);
    out.Pause();
    // A whole second passes while paused and must not count. After Restart another 1024 frames
    // complete slot 0 at 2048, and slot 1 remains queued.
    clock.now += 1.0;
    dev->Pump();
    EXPECT_EQ(out.FramesPlayed(), 1024u);
    EXPECT_TRUE(out.IsQueued(0));
    out.Restart();
    clock.now += 1024.0 / kRate;
    dev->Pump();
    EXPECT_EQ(out.FramesPlayed(), 2048u);
    EXPECT_FALSE(out.IsQueued(0));
    EXPECT_TRUE(out.IsQueued(1));
}

TEST(AudioOut, CloseWhilePlayingFailsUntilReset) {
    FakeClock clock;
    AudioOut out(std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime, clock.Fn()));
    ASSERT_EQ(out.Open(kRate, 3, kFrames), aoOk);
    EXPECT_EQ(out.Open(kRate, 3, kFrames), aoAllocated);
    ASSERT_EQ(out.Write(0), aoOk);
    ASSERT_EQ(out.Write(1), aoOk);
    // A slot that is still queued cannot be written again, and the device cannot be closed. Reset
    // drops both blocks and sets the frame count back to 0, after which Close succeeds.
    EXPECT_EQ(out.Write(0), aoStillPlaying);
    EXPECT_EQ(out.Close(), aoStillPlaying);
    EXPECT_EQ(out.Reset(), aoOk);
    EXPECT_FALSE(out.IsQueued(0));
    EXPECT_FALSE(out.IsQueued(1));
    EXPECT_EQ(out.FramesPlayed(), 0u);
    EXPECT_EQ(out.Close(), aoOk);
    EXPECT_EQ(out.Write(0), aoNotOpen);
}

TEST(AudioOut, QueueOrderNotSlotOrderDecidesWhatPlays) {
    std::string path = std::string(std::getenv("TMPDIR")) + "/speakers.pcm";
    auto device = std::make_unique<FileAudioDevice>(path);
    FileAudioDevice* dev = device.get();
    AudioOut out(std::move(device));
    ASSERT_EQ(out.Open(kRate, 4, kFrames), aoOk);
    std::vector<int16_t> expect;
    // Paused, the blocks queue up in the order 2, 0, 3 and play in that order on restart.
    out.Pause();
    for (int slot : {2, 0, 3}) {
        // The seed follows the slot number, so playing in slot order would put different samples
        // into the file.
        auto block = Pattern(slot + 1);
        ASSERT_EQ(out.Write(slot, block.data()), aoOk);
        expect.insert(expect.end(), block.begin(), block.end());
    }
    EXPECT_EQ(out.FramesPlayed(), 0u);
    out.Restart();
    auto last = Pattern(9);
    ASSERT_EQ(out.Write(1, last.data()), aoOk);
    expect.insert(expect.end(), last.begin(), last.end());
    // Closes without a Reset, so no block may still be queued here. The file is read back only
    // after this.
    ASSERT_EQ(out.Close(), aoOk);
    EXPECT_TRUE(dev->Good());

    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    // Four blocks of 2048 stereo frames at 2 bytes a sample make 32768 bytes. The size is asserted
    // first so that memcmp stays inside both buffers.
    ASSERT_EQ(bytes.size(), expect.size() * 2);
    EXPECT_EQ(0, std::memcmp(bytes.data(), expect.data(), bytes.size()));
}

TEST(AudioOut, FileDeviceThatCannotCreateItsFileFailsToOpen) {
    AudioOut out(std::make_unique<FileAudioDevice>("/nonexistent-folder/x.pcm"));
    EXPECT_EQ(out.Open(kRate, 3, kFrames), aoBadDevice);
    EXPECT_FALSE(out.IsOpen());
}

TEST(AudioOut, ErrorTexts) {
    // An allocated device has a text of its own; error 2 gets the general one with its number. The
    // last check also pins aoStillPlaying to 33.
    EXPECT_EQ(AudioOutOpenErrorText(aoAllocated),
              "Audio device already allocated. Cannot play to speakers.");
    EXPECT_EQ(AudioOutOpenErrorText(2), "Could not open wave out device (Error 2)");
    EXPECT_EQ(AudioOutCloseErrorText(aoStillPlaying),
              "Could not close wave out device: error code=33");
}

} // namespace
} // namespace tv
