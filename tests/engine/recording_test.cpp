#include "engine/render/recording.h"
#include "tests/engine/wav_test_util.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <vector>

namespace tv::engine {
namespace {

using test::Le32;

// The null input: the test feeds it as the sound card would.
struct Input {
    NullAudioInDevice* device = nullptr;
    std::unique_ptr<AudioInDevice> Make() {
        auto d = std::make_unique<NullAudioInDevice>();
        device = d.get();
        return d;
    }
};

class FailingInput : public NullAudioInDevice {
public:
    int Open(const AudioInFormat&, AudioPush&) override { return 2; }
};

TEST(TrackRecorder, HeaderBuffersAndSizes) {
    const std::string path = test::TempPath("rec.wav");
    const WavFmt fmt = MakeWavFmt(wdPcm16, 1000); // buffers of 1000 bytes
    Input input;
    std::atomic<int> full{0};
    TrackRecorder rec;
    ASSERT_EQ(rec.Open(path, fmt, input.Make(), [&] { ++full; }), "");
    EXPECT_TRUE(rec.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path)); // written beside it until the end
    std::vector<uint8_t> bytes(2500);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    input.device->Feed(bytes.data(), 100); // not started: nothing is taken
    rec.Start();
    input.device->Feed(bytes.data(), 1500);
    EXPECT_EQ(full, 1);
    rec.StoreFullBuffers(); // the program's answer to a full buffer
    EXPECT_EQ(rec.TotBytesRecorded(), 1000u);
    input.device->Feed(bytes.data() + 1500, 1000);
    EXPECT_EQ(full, 2);
    // The full buffer not yet stored and the partial one are appended at the end, in order.
    EXPECT_EQ(rec.Finish(), 2500u);
    EXPECT_FALSE(rec.IsOpen());

    const std::vector<uint8_t> file = test::ReadBytes(path);
    ASSERT_EQ(file.size(), 44u + 2500u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(file, 4), 2500u + 36);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(file, 16), 16u);
    EXPECT_EQ(Le32(file, 20), 1u | 2u << 16); // PCM, 2 channels
    EXPECT_EQ(Le32(file, 24), 1000u);
    EXPECT_EQ(Le32(file, 28), 4000u);
    EXPECT_EQ(Le32(file, 32), 4u | 16u << 16);
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
    EXPECT_EQ(Le32(file, 40), 2500u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin() + 44));
}

TEST(TrackRecorder, FailureLeavesNoFile) {
    struct Case {
        const char* what;
        std::string path;
        bool failingDevice;
    } cases[] = {
        {"input cannot open", test::TempPath("fail.wav"), true},
        {"file cannot be created", test::TempPath("no/such/folder/x.wav"), false},
    };
    for (const Case& c : cases) {
        TrackRecorder rec;
        std::unique_ptr<AudioInDevice> device;
        if (c.failingDevice)
            device = std::make_unique<FailingInput>();
        else
            device = std::make_unique<NullAudioInDevice>();
        EXPECT_EQ(rec.Open(c.path, MakeWavFmt(wdPcm16, 44100), std::move(device), {}),
                  "Could not open audio input")
            << c.what;
        EXPECT_FALSE(rec.IsOpen());
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(c.path + ".part")) << c.what;
        EXPECT_EQ(rec.Finish(), 0u);
    }
}

// Each stored buffer is shown to the caller once, in recording order, with its left-channel
// peak: the largest absolute value of every second 16-bit sample.
TEST(TrackRecorder, StoredBuffersAndTheirLeftPeaks) {
    const std::string path = test::TempPath("peaks.wav");
    Input input;
    TrackRecorder rec;
    ASSERT_EQ(rec.Open(path, MakeWavFmt(wdPcm16, 8), input.Make(), {}), ""); // 8-byte buffers
    rec.Start();
    auto frame = [](int16_t left, int16_t right) {
        const auto l = uint16_t(left), r = uint16_t(right);
        return std::vector<uint8_t>{uint8_t(l), uint8_t(l >> 8), uint8_t(r), uint8_t(r >> 8)};
    };
    const struct {
        int16_t frames[2][2];
        int peak;
    } buffers[] = {
        {{{100, 30000}, {-200, 0}}, 200},   // the right channel does not count
        {{{-32768, 5}, {32767, 5}}, 32768}, // the most negative sample
        {{{0, -32768}, {0, 0}}, 0},
    };
    std::vector<int> peaks;
    std::vector<size_t> sizes;
    for (const auto& b : buffers) {
        for (const auto& f : b.frames) {
            const std::vector<uint8_t> bytes = frame(f[0], f[1]);
            input.device->Feed(bytes.data(), bytes.size());
        }
        rec.StoreFullBuffers([&](const uint8_t* bytes, size_t count) {
            peaks.push_back(LeftChannelPeak(bytes, count));
            sizes.push_back(count);
        });
    }
    EXPECT_EQ(peaks, (std::vector<int>{200, 32768, 0}));
    EXPECT_EQ(sizes, (std::vector<size_t>{8, 8, 8}));
    EXPECT_EQ(rec.TotBytesRecorded(), 24u);
    rec.StoreFullBuffers([&](const uint8_t*, size_t) { ADD_FAILURE() << "nothing is full"; });
    EXPECT_EQ(rec.Finish(), 24u);
    EXPECT_EQ(LeftChannelPeak(nullptr, 0), 0);
}

} // namespace
} // namespace tv::engine
