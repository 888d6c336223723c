// The Ogg Vorbis writer: the choice between quality and bit-rate mode, a stream the peer tools
// accept (serial number 0, the comments, the decoded length), and the failure paths.
#include "engine/output/vorbis_out.h"
#include "tests/engine/encoder_test_util.h"
#include "tests/engine/fake_output_host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv::engine {
namespace {

using test::TempPath;
namespace fs = std::filesystem;

// Checks the Ogg Vorbis writer from its choice of mode to the files it writes or must not leave
// behind. Encode drives one complete run, Prepare, one DoOutput per block, then Done, and returns
// the path so that command-line tools can inspect the file. The samples travel through the buffer
// handed to Prepare, so each block is refilled in place and DoOutput gets only a byte count. What
// depends on an absent library or tool is skipped.
std::string Encode(const std::string& name, int bitrate, int compression, int blocks,
                   const std::string& artist = "", const std::string& genre = "") {
    std::vector<int16_t> block;
    // Fills the vector before Prepare takes its data pointer; later fills have to keep the same
    // storage, or the writer would read from a stale address.
    test::FillTone(block, 0);
    TVorbisOut ogg;
    EXPECT_TRUE(
        ogg.Prepare(name, bitrate, 44100, block.data(), compression, artist, "", "", "", genre))
        << ogg.Error();
    for (int b = 0; b < blocks; ++b) {
        test::FillTone(block, uint32_t(b));
        ogg.DoOutput(uint32_t(block.size() * 2));
    }
    EXPECT_TRUE(ogg.Done()) << ogg.Error();
    return name;
}

// Index 0 means bit-rate mode if a rate is given, else quality 0.1. Indexes 1 to 5 choose a
// quality and ignore the rate. With index -1 the rate decides: 96 gives 96000 bit/s, and no rate
// gives quality 0.4, as index 7 does here.
TEST(VorbisOut, QualityOrBitRateByCompressionIndex) {
    struct Case {
        int bitrate, compression;
        bool quality;
        float q;
        long nominal;
    } cases[] = {
        {192, 0, false, 0, 192000}, {-1, 0, true, 0.1f, 0},  {192, 1, true, 0.2f, 0},
        {-1, 2, true, 0.4f, 0},     {192, 3, true, 0.6f, 0}, {-1, 4, true, 0.8f, 0},
        {128, 5, true, 0.9f, 0},    {-1, -1, true, 0.4f, 0}, {96, -1, false, 0, 96000},
        {-1, 7, true, 0.4f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitrate) + "/" + std::to_string(c.compression));
        const VorbisEncoding e = ChooseVorbisEncoding(c.bitrate, c.compression);
        EXPECT_EQ(e.QualityMode, c.quality);
        if (c.quality) {
            EXPECT_FLOAT_EQ(e.Quality, c.q);
        }
        EXPECT_EQ(e.NominalBitrate, c.nominal);
    }
}

TEST(VorbisOut, StreamAcceptedByThePeerTools) {
    if (!LoadOggLibs()) GTEST_SKIP() << "libvorbisenc is not installed";
    if (!test::HaveTool("ogginfo") || !test::HaveTool("vorbiscomment"))
        GTEST_SKIP() << "vorbis-tools is not installed";
    const int blocks = 25;
    const std::string ogg = Encode(TempPath("song.ogg"), 192, 0, blocks, "Ann", "Pop");
    // The 2>&1 puts the tool's error stream into the searched text, so that warnings printed there
    // are found too.
    const std::string info = test::Run("ogginfo " + test::Quoted(ogg) + " 2>&1");
    EXPECT_NE(info.find("serial: 00000000"), std::string::npos) << info;
    EXPECT_NE(info.find("Nominal bitrate: 192.000000 kb/s"), std::string::npos) << info;
    EXPECT_EQ(info.find("WARNING"), std::string::npos) << info;
    EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
    // An exact match also fixes the order of the comments. The title is the file name without its
    // extension, and the fields passed empty leave no line.
    EXPECT_EQ(test::Run("vorbiscomment -l " + test::Quoted(ogg)),
              "Comment=Made with Tonvale2\nYear=" + std::to_string(CurrentYear()) +
                  "\nTitle=song\nArtist=Ann\nGenre=Pop\n");
    if (test::HaveTool("oggdec") && test::HaveTool("soxi")) {
        const std::string wav = TempPath("song-decoded.wav");
        test::Run("oggdec -Q -o " + test::Quoted(wav) + " " + test::Quoted(ogg));
        // Every frame put in must come out again, no more and no fewer, so the stream's end
        // position has to be exact.
        EXPECT_EQ(test::WavFrames(wav), blocks * long(test::kToneFrames));
    }

    // Compression 3 is quality 0.6 whatever the bit rate: its nominal rate is 192 kbit/s at
    // 44.1 kHz stereo, against 128 kbit/s for the default 0.4.
    const std::string q6 = Encode(TempPath("q6.ogg"), 64, 3, 4);
    EXPECT_NE(test::Run("ogginfo " + test::Quoted(q6) + " 2>&1").find("Nominal bitrate: 192"),
              std::string::npos);
    const std::string q4 = Encode(TempPath("q4.ogg"), -1, -1, 4);
    EXPECT_NE(test::Run("ogginfo " + test::Quoted(q4) + " 2>&1").find("Nominal bitrate: 128"),
              std::string::npos);
}

TEST(VorbisOut, MissingLibraryRefusedRateOrFullDiskLeavesNoFile) {
    std::vector<int16_t> block;
    test::FillTone(block, 0);
    {
        // The inner scope ends the hiding before the cases below, which need the real library.
        test::HiddenLibrary hidden(EncoderLib::VorbisEnc);
        EXPECT_FALSE(EncoderAvailable(ofOgg));
        TVorbisOut ogg;
        EXPECT_TRUE(ogg.NoLibs());
        EXPECT_FALSE(
            ogg.Prepare(TempPath("a.ogg"), -1, 44100, block.data(), 2, "", "", "", "", ""));
        EXPECT_NE(ogg.Error().find("no Ogg Vorbis encoder is available"), std::string::npos);
        // A caller may carry on after a failed Prepare: DoOutput must then be harmless and Done
        // must report the failure.
        ogg.DoOutput(8192);
        EXPECT_FALSE(ogg.Done());
        EXPECT_FALSE(fs::exists(TempPath("a.ogg")));
    }
    // A plain return, not a skip, because the checks above have already run and count without the
    // library.
    if (!LoadOggLibs()) return;
    {
        // Index 0 with a rate selects bit-rate mode, so the 5000 really reaches the encoder; index
        // 2 would have ignored it.
        TVorbisOut ogg;
        EXPECT_FALSE(
            ogg.Prepare(TempPath("b.ogg"), 5000, 44100, block.data(), 0, "", "", "", "", ""));
        EXPECT_EQ(ogg.Error(), "Could not create audio file " + TempPath("b.ogg") +
                                   ": the Ogg Vorbis encoder refuses 44100 Hz at 5000 kbit/s");
        EXPECT_FALSE(fs::exists(TempPath("b.ogg.part")));
    }
    TVorbisOut ogg(
        [](const std::string&, std::string&) { return std::make_unique<test::ShortSink>(20000); });
    ASSERT_TRUE(ogg.Prepare(TempPath("c.ogg"), -1, 44100, block.data(), 2, "", "", "", "", ""));
    // The limit of 40 blocks ends the loop even if the sink never fails, and the check after it
    // then reports that.
    for (int b = 0; b < 40 && !ogg.Failed(); ++b)
        ogg.DoOutput(8192);
    EXPECT_TRUE(ogg.Failed());
    EXPECT_FALSE(ogg.Done());
    EXPECT_FALSE(fs::exists(TempPath("c.ogg")));
}

} // namespace
} // namespace tv::engine
