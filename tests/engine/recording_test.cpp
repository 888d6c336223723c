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

} // namespace
} // namespace tv::engine
