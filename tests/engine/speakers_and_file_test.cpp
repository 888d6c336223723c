// Speakers and file together: the blocks the render queues on the audio output (captured by
// the file device) equal the data of the 16-bit WAV file written from the same blocks.
#include "engine/output/sample_convert.h"
#include "engine/output/wav_writer.h"
#include "platform/audio_file.h"
#include "platform/audio_out.h"
#include "tests/engine/wav_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv::engine {
namespace {

TEST(SpeakersAndFile, CapturedSpeakerStreamEqualsTheSixteenBitFile) {
    constexpr uint32_t kFrames = 2048;
    const int numWaveBuffers = 2;
    AudioOut out(std::make_unique<FileAudioDevice>(test::TempPath("speakers.pcm")));
    ASSERT_EQ(out.Open(44100, numWaveBuffers + 1, kFrames), aoOk);
    WavWriter file;
    ASSERT_TRUE(file.Create(test::TempPath("song.wav"), wdPcm16, 44100));

    std::vector<float> l(kFrames), r(kFrames);
    int next = 0;
    for (int b = 0; b < 10; ++b) {
        for (uint32_t i = 0; i < kFrames; ++i) {
            double t = (b * kFrames + i) / 44100.0;
            l[i] = float(40000 * std::sin(2 * M_PI * 220 * t)); // beyond full scale: limited
            r[i] = float(9000 * std::sin(2 * M_PI * 330 * t));
        }
        int16_t* block = out.Block(next);
        ConvertBlock16(l.data(), r.data(), kFrames, 1, 1, block);
        ASSERT_TRUE(file.WriteBlock(block, kFrames * 4));
        ASSERT_EQ(out.Write(next), aoOk);
        next = (next + 1) % (numWaveBuffers + 1);
        ASSERT_FALSE(out.IsQueued(next));
    }
    ASSERT_EQ(out.Close(), aoOk);
    ASSERT_TRUE(file.Close());

    auto pcm = test::ReadAll(test::TempPath("speakers.pcm"));
    auto wav = test::ReadAll(test::TempPath("song.wav"));
    ASSERT_EQ(pcm.size(), 10u * kFrames * 4);
    ASSERT_EQ(wav.size(), 44 + pcm.size());
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), wav.begin() + 44));
}

} // namespace
} // namespace tv::engine
