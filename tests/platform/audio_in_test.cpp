/*
 * Feeds bytes by hand into a null input device and checks how AudioIn spreads them over its
 * buffers. A full buffer is reported through the callback and takes no more bytes until Requeue
 * hands it back. Zero buffers or a zero size must fail to open.
 */
#include "platform/audio_in.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tv {
namespace {

struct Ring {
    // Must stay declared before in: Make runs while in is initialised and sets this pointer, which
    // a later nullptr initialiser would wipe out.
    NullAudioInDevice* device = nullptr;
    std::vector<int> full;
    AudioIn in;
    Ring() : in(Make()) {}
    std::unique_ptr<AudioInDevice> Make() {
        auto d = std::make_unique<NullAudioInDevice>();
        device = d.get();
        return d;
    }
};

TEST(AudioIn, FillsBuffersInTurnAndWaitsForThemToBeStored) {
    Ring r;
    ASSERT_EQ(r.in.Open({8000, 1, 16}, 2, 10, [&](int b) { r.full.push_back(b); }), 0);
    EXPECT_EQ(r.device->Format().sampleRate, 8000u);
    ASSERT_EQ(r.in.Start(), 0);
    std::vector<uint8_t> bytes(40);
    std::iota(bytes.begin(), bytes.end(), 0);
    // 25 bytes into two buffers of 10: both fill and 5 are lost. Each byte's value is its offset,
    // so buffer 1 starts with 10.
    r.device->Feed(bytes.data(), 25);
    EXPECT_EQ(r.full, (std::vector<int>{0, 1}));
    EXPECT_TRUE(r.in.IsFull(0));
    EXPECT_EQ(r.in.Data(1)[0], 10);
    // Buffer 0 is not stored yet: the next bytes are lost.
    EXPECT_EQ(r.in.BytesLost(), 5u);
    r.in.Requeue(0);
    r.device->Feed(bytes.data() + 25, 4);
    EXPECT_EQ(r.in.BytesRecorded(0), 4u);
    EXPECT_EQ(r.in.Data(0)[0], 25);
    r.in.Stop();
    r.device->Feed(bytes.data(), 4); // stopped: nothing arrives
    EXPECT_EQ(r.in.BytesRecorded(0), 4u);
    r.in.Close();
    EXPECT_FALSE(r.in.IsOpen());
}

TEST(AudioIn, BadSizesDoNotOpen) {
    Ring r;
    EXPECT_NE(r.in.Open({}, 0, 10, {}), 0);
    EXPECT_NE(r.in.Open({}, 2, 0, {}), 0);
    EXPECT_FALSE(r.in.IsOpen());
    EXPECT_NE(r.in.Start(), 0);
}

} // namespace
} // namespace tv
