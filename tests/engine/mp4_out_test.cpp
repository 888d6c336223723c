// The AAC writer through FFmpeg: an M4A file with its tags as the peer tools read them, the
// raw ADTS stream without libavformat, the quality steps, and the failure paths.
#include "engine/output/ffmpeg_libraries.h"
#include "engine/output/mp4_out.h"
#include "tests/engine/encoder_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv::engine {
namespace {

using test::TempPath;
namespace fs = std::filesystem;

// The encoder counts as available without libavformat too, so this check alone does not promise an
// M4A container. ffprobe is needed because the tests read the results through it.
bool HaveAac() {
    return EncoderAvailable(ofM4a) && test::HaveTool("ffprobe");
}

std::string Encode(const std::string& name, int quality, int blocks,
                   const std::string& artist = "") {
    std::vector<int16_t> block;
    test::FillTone(block, 0);
    TMP4Out mp4;
    EXPECT_TRUE(
        mp4.Prepare(name, 128, 44100, block.data(), quality, "(c) Us", "Pop", "Album", artist))
        << mp4.Error();
    for (int b = 0; b < blocks; ++b) {
        test::FillTone(block, uint32_t(b));
        // This writer counts in frames, not in bytes as the MP3 writer does.
        mp4.DoOutput(test::kToneFrames);
    }
    EXPECT_TRUE(mp4.Done()) << mp4.Error();
    return mp4.FileName();
}

// FFmpeg's libraries loaded again without libavformat while it lives.
class WithoutContainer {
public:
    // The member is built before the constructor's body runs, so the library is already hidden
    // when the unload forces a new search.
    WithoutContainer() : hidden_(EncoderLib::AvFormat) { UnloadFFmpegLibs(); }
    // The body runs before hidden_ is destroyed: the reduced set is unloaded first, then the name
    // is restored, and the next user loads everything again.
    ~WithoutContainer() { UnloadFFmpegLibs(); }

private:
    test::HiddenLibrary hidden_;
};

TEST(Mp4Out, QualityStepsAndBitRates) {
    // Steps outside 0 to 5 give 0, which leaves the rate to the encoder.
    const std::pair<int, int64_t> cases[] = {{0, 64000},  {1, 96000},  {2, 128000}, {3, 160000},
                                             {4, 192000}, {5, 256000}, {9, 0},      {-1, 0}};
    for (const auto& [quality, rate] : cases)
        EXPECT_EQ(Mp4BitRate(quality), rate) << quality;
    uint8_t header[7];
    // An ADTS header without a checksum has 7 bytes, and its length field counts header and
    // payload together: 107 for 100 bytes of AAC.
    AdtsHeader(header, 44100, 100);
    EXPECT_EQ(std::vector<uint8_t>(header, header + 7),
              (std::vector<uint8_t>{0xFF, 0xF9, 0x50, 0x80, 0x0D, 0x7F, 0xFC}));
}

TEST(Mp4Out, M4aFileWithItsTags) {
    if (!HaveAac()) GTEST_SKIP() << "FFmpeg's libraries or ffprobe are missing";
    const int blocks = 40;
    const std::string m4a = Encode(TempPath("song.wav"), 2, blocks, "Ann");
    EXPECT_EQ(m4a, TempPath("song.m4a"));
    EXPECT_EQ(test::Probe(m4a, "codec_name"), "aac");
    EXPECT_EQ(test::Probe(m4a, "profile"), "LC");
    EXPECT_EQ(test::Probe(m4a, "channels"), "2");
    EXPECT_EQ(test::Probe(m4a, "sample_rate"), "44100");
    const double duration = std::stod(test::Probe(m4a, "duration"));
    // The length may differ from the render by one AAC frame of 1024 samples.
    EXPECT_NEAR(duration * 44100, blocks * double(test::kToneFrames), 1024);
    const double rate = std::stod(test::Probe(m4a, "bit_rate"));
    // The tolerance is wide because the average over so short a file only comes near the target
    // rate.
    EXPECT_NEAR(rate, 128000, 20000);
    // The title is again taken from the file name. The doubled backslash lets Python, not C++,
    // read the escape for the © that begins these MP4 tag names.
    const std::string tags =
        test::Mutagen(m4a, "t = mutagen.File(f).tags; print([(k, str(t[k][0])) for k in "
                           "['\\xa9nam', '\\xa9ART', '\\xa9alb', '\\xa9gen', '\\xa9wrt', "
                           "'\\xa9cmt', '\\xa9day']]); print(t['\\xa9too'][0])");
    // Only the first printed line is compared in full. The second names the encoder with its
    // libavcodec version, which differs between machines, so it is checked up to the version.
    EXPECT_EQ(tags.substr(0, tags.find('\n')),
              "[('©nam', 'song'), ('©ART', 'Ann'), ('©alb', 'Album'), ('©gen', 'Pop'), "
              "('©wrt', '(c) Us'), ('©cmt', 'Made with Tonvale2'), ('©day', '" +
                  std::to_string(CurrentYear()) + "')]")
        << tags;
    EXPECT_TRUE(tags.find("\nFFmpeg aac encoder, libavcodec ") != std::string::npos) << tags;

    // Quality 0 is 64 kbit/s; quality 9 keeps the encoder's own rate (about 128 kbit/s).
    const std::string low = Encode(TempPath("low.m4a"), 0, blocks);
    EXPECT_NEAR(std::stod(test::Probe(low, "bit_rate")), 64000, 10000);
    const std::string plain = Encode(TempPath("plain.m4a"), 9, blocks);
    EXPECT_GT(std::stod(test::Probe(plain, "bit_rate")), 100000);
}

TEST(Mp4Out, RawAdtsStreamWithoutTheContainerLibrary) {
    if (!HaveAac()) GTEST_SKIP() << "FFmpeg's libraries or ffprobe are missing";
    // Has to live through the whole encode. The probing tools are separate programs and are not
    // affected.
    WithoutContainer hidden;
    ASSERT_TRUE(EncoderAvailable(ofM4a));
    const std::string aac = Encode(TempPath("song.wav"), 2, 20);
    // The name tells the caller which form was written: .aac for the bare stream.
    EXPECT_EQ(aac, TempPath("song.aac"));
    EXPECT_FALSE(fs::exists(TempPath("song.m4a")));
    EXPECT_EQ(test::Probe(aac, "codec_name"), "aac");
    EXPECT_EQ(test::Probe(aac, "format=format_name"), "aac");
    EXPECT_EQ(test::Probe(aac, "channels"), "2");
}

TEST(Mp4Out, MissingLibrariesOrRefusedRateLeaveNoFile) {
    // 4096 samples are 2048 stereo frames, the count passed to DoOutput below.
    std::vector<int16_t> block(4096);
    {
        test::HiddenLibrary hidden(EncoderLib::AvCodec);
        // Libraries loaded by an earlier test would still serve, so they are dropped to force a
        // search under the hidden name.
        UnloadFFmpegLibs();
        EXPECT_FALSE(EncoderAvailable(ofM4a));
        TMP4Out mp4;
        EXPECT_FALSE(mp4.libOK());
        EXPECT_FALSE(mp4.Prepare(TempPath("a.m4a"), 128, 44100, block.data(), 2, "", "", "", ""));
        EXPECT_NE(mp4.Error().find("no AAC encoder is available"), std::string::npos);
        mp4.DoOutput(2048);
        EXPECT_FALSE(mp4.Done());
    }
    // Clears the result of the failed search, so the next check finds the real libraries if they
    // are installed.
    UnloadFFmpegLibs();
    if (!EncoderAvailable(ofM4a)) return;
    TMP4Out mp4;
    // AAC has a fixed set of sample rates and 1234 Hz is not among them, so the encoder itself
    // refuses and Prepare must clear up the file.
    EXPECT_FALSE(mp4.Prepare(TempPath("b.m4a"), 128, 1234, block.data(), 2, "", "", "", ""));
    EXPECT_NE(mp4.Error().find("the AAC encoder refuses 1234 Hz"), std::string::npos)
        << mp4.Error();
    EXPECT_FALSE(fs::exists(TempPath("b.m4a")));
    EXPECT_FALSE(fs::exists(TempPath("b.m4a.part")));
}

} // namespace
} // namespace tv::engine
