// The WMA writer through FFmpeg's WMA encoders in ASF files: the codec and format lists, the
// choice of a format, the attributes as the peer tools read them, the sample times, and the
// failure paths.
#include "engine/output/wma_out.h"
#include "tests/engine/encoder_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tv::engine {
namespace {

using test::TempPath;
namespace fs = std::filesystem;

// Both the encoder and ffprobe are needed, since the file test reads its result back with the
// tool. The codec count comes from a temporary writer that is never prepared, so asking creates no
// output.
bool HaveWma() {
    return TWMAOut().GetCodecsCount() > 0 && test::HaveTool("ffprobe");
}

// Takes kilobits and stores bits per second, so 128 becomes 128000. Fields not set here, such as
// the VBR quality, keep the defaults of WmaFormat.
WmaFormat Fixed(int kbps, int channels = 2, int bits = 16, int rate = 44100) {
    WmaFormat f;
    f.BitRate = kbps * 1000;
    f.Channels = channels;
    f.BitsPerSample = bits;
    f.SampleRate = rate;
    return f;
}

TEST(WmaOut, CodecsAndTheirFormats) {
    if (!HaveWma()) GTEST_SKIP() << "FFmpeg's WMA encoder is missing";
    TWMAOut wma;
    ASSERT_GE(wma.GetCodecsCount(), 1);
    EXPECT_EQ(wma.GetCodecName(0), "Windows Media Audio 2");
    // An index past the list gives an empty name, description or format list rather than an error.
    EXPECT_EQ(wma.GetCodecName(9), "");
    const std::vector<std::string> formats = wma.GetFormats(0);
    EXPECT_NE(std::find(formats.begin(), formats.end(), "128 kbps, 44 kHz, stereo"), formats.end());
    EXPECT_EQ(wma.GetFormatsCount(0), int(formats.size()));
    EXPECT_EQ(wma.GetFormatDesc(0, 99), "");
    EXPECT_TRUE(wma.GetFormats(5).empty());
    // The switch changes what the same object lists: the fixed bit rates give way to five quality
    // steps.
    wma.VBR = true;
    EXPECT_EQ(wma.GetFormats(0), (std::vector<std::string>{"VBR Quality 25, 44 kHz, stereo",
                                                           "VBR Quality 50, 44 kHz, stereo",
                                                           "VBR Quality 75, 44 kHz, stereo",
                                                           "VBR Quality 90, 44 kHz, stereo",
                                                           "VBR Quality 98, 44 kHz, stereo"}));
}

TEST(WmaOut, BestConfigByBitRateQualityAndFormat) {
    WmaCodec a, b;
    a.Formats = {Fixed(64), Fixed(96), Fixed(128, 1), Fixed(160)};
    b.Formats = {Fixed(128, 2, 16, 22050), Fixed(128), Fixed(192)};
    // Pairs each quality with a bit rate so that the choice can be recognised by its rate: 25 with
    // 64 kbps, 50 with 96, 75 with 128, 90 with 160 and 98 with 192. Only the first codec has VBR
    // formats.
    for (int i = 0; i < 5; ++i) {
        WmaFormat v = Fixed(64 + 32 * i);
        v.VbrQuality = std::vector<int>{25, 50, 75, 90, 98}[size_t(i)];
        a.VbrFormats.push_back(v);
    }
    const std::vector<WmaCodec> codecs = {a, b};
    struct Case {
        int bitrate;
        bool vbr;
        int codec, kbps, rate;
    } cases[] = {
        {128000, false, 1, 128, 44100}, // the mono and the 22 kHz formats are passed over
        {100000, false, 0, 96, 44100},  // nearest
        {150000, false, 0, 160, 44100}, // nearest of all codecs
        {1000000, false, 1, 192, 44100}, {85, true, 0, 160, 44100}, // quality 90 is nearest 85
        {60, true, 0, 96, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitrate);
        WmaChoice choice;
        // Fixed(0) is the wanted format, and only its channels, sample size and rate count here;
        // the bit rate comes as its own argument. With VBR on, that argument is a quality instead:
        // 60 is 10 away from 50 and 15 from 75, so the 96 kbps entry wins. At a fixed 150000, 160
        // kbps in the first codec is closer than 128 in the second.
        ASSERT_TRUE(SelectBestConfig(codecs, Fixed(0), c.bitrate, false, choice, c.vbr));
        EXPECT_EQ(choice.Codec, c.codec);
        EXPECT_EQ(choice.Format.BitRate, c.kbps * 1000);
        EXPECT_EQ(choice.Format.SampleRate, c.rate);
    }
    WmaChoice none;
    EXPECT_FALSE(SelectBestConfig(codecs, Fixed(0), 128000, true, none, false)); // no lossless
    // With no codecs at all there is nothing to choose, and the call must report that instead of
    // returning a default.
    EXPECT_FALSE(SelectBestConfig({}, Fixed(0), 128000, false, none, false));
}

TEST(WmaOut, FileWithItsAttributesAndSampleTimes) {
    if (!HaveWma()) GTEST_SKIP() << "FFmpeg's WMA encoder is missing";
    // One second of stereo: 88200 samples of two bytes, the 176400 bytes handed to each DoOutput
    // below.
    std::vector<int16_t> second(2 * 44100);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = int16_t(8000 * std::sin(double(i) * 0.03));
    const std::string name = TempPath("song.wma");
    TWMAOut wma;
    // The buffer is named once here. DoOutput then takes only a byte count and reads from this
    // same memory, so the vector must live until Done.
    ASSERT_TRUE(wma.Prepare(name, 128, 44100, second.data(), 0, "Ann", "Album", "7", "", "Pop",
                            "Prod", "DE-A12-26-00001", true))
        << wma.Error();
    EXPECT_EQ(wma.Choice().Format.Description, "128 kbps, 44 kHz, stereo");
    // Each buffer is written at the time it ends: one second is 10,000,000.
    wma.DoOutput(176400);
    EXPECT_EQ(wma.TotalTime(), 10000000);
    // The same second is encoded again, which makes the file two seconds long.
    wma.DoOutput(176400);
    EXPECT_EQ(wma.TotalTime(), 20000000);
    ASSERT_TRUE(wma.Done()) << wma.Error();
    EXPECT_FALSE(fs::exists(name + ".part"));
    EXPECT_EQ(test::Probe(name, "codec_name"), "wmav2");
    EXPECT_EQ(test::Probe(name, "channels"), "2");
    EXPECT_NEAR(std::stod(test::Probe(name, "format=duration")), 2.0, 0.1);
    const std::string tags = test::Mutagen(
        name, "import mutagen.asf; t = mutagen.asf.ASF(f).tags; print([(k, str(t[k][0])) for k in "
              "['Title', 'Author', 'Copyright', 'WM/Year', 'WM/Genre', 'WM/Track', "
              "'WM/AlbumTitle', 'WM/Producer', 'WM/ISRC']])");
    EXPECT_EQ(tags, "[('Title', 'song'), ('Author', 'Ann'), ('Copyright', 'Made with Tonvale2'), "
                    "('WM/Year', '" +
                        std::to_string(CurrentYear()) +
                        "'), ('WM/Genre', 'Pop'), ('WM/Track', '7'), ('WM/AlbumTitle', "
                        "'Album'), ('WM/Producer', 'Prod'), ('WM/ISRC', 'DE-A12-26-00001')]\n");
}

TEST(WmaOut, NearestBitRateAndNoIsrcWithoutTheSwitch) {
    if (!HaveWma()) GTEST_SKIP() << "FFmpeg's WMA encoder is missing";
    std::vector<int16_t> block(4096);
    const std::string name = TempPath("near.wma");
    TWMAOut wma;
    // 100 kbps is not on offer, and 96 is nearer than 128. The ISRC is passed but the last
    // argument is false, so it must stay out of the file.
    ASSERT_TRUE(wma.Prepare(name, 100, 44100, block.data(), 3, "", "", "", "(c) Us", "", "",
                            "DE-A12-26-00001", false));
    EXPECT_EQ(wma.Choice().Format.Description, "96 kbps, 44 kHz, stereo");
    wma.DoOutput(8192);
    ASSERT_TRUE(wma.Done());
    EXPECT_EQ(test::Mutagen(name, "import mutagen.asf; t = mutagen.asf.ASF(f).tags; "
                                  "print(str(t['Copyright'][0]), 'WM/ISRC' in t, 'Author' in t)"),
              "(c) Us False False\n");
}

TEST(WmaOut, WithoutFfmpegNothingIsOffered) {
    // Must come before the writer is made, so that the writer already finds the library hidden
    // when it looks for codecs.
    test::HiddenLibrary hidden(EncoderLib::AvFormat);
    TWMAOut wma;
    EXPECT_EQ(wma.GetCodecsCount(), 0);
    EXPECT_FALSE(EncoderAvailable(ofWma));
    std::vector<int16_t> block(4096);
    EXPECT_FALSE(wma.Prepare(TempPath("none.wma"), 128, 44100, block.data(), 0, "", "", "", "", "",
                             "", "", false));
    EXPECT_NE(wma.Error().find("no WMA encoder is available"), std::string::npos) << wma.Error();
    // The calls a render would still make after a failed Prepare: DoOutput must do no harm, Done
    // must report the failure, and no file may appear.
    wma.DoOutput(8192);
    EXPECT_FALSE(wma.Done());
    EXPECT_FALSE(fs::exists(TempPath("none.wma")));
}

} // namespace
} // namespace tv::engine
