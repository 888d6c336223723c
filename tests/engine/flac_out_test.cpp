// The FLAC writer over libFLAC: lossless files at 16 and 24 bits and from float samples as the
// peer tools check and decode them, the comment block that replaces the library's own, the
// sample conversions, and the failure paths.
#include "engine/output/flac_out.h"
#include "engine/output/sample_convert.h"
#include "tests/engine/encoder_test_util.h"
#include "tests/engine/fake_output_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace tv::engine {
namespace {

using test::TempPath;
namespace fs = std::filesystem;

// Tests that read files back need the library and both command-line tools, and skip without them.
// The conversion and comment block tests run without this check.
bool HaveFlacTools() {
    return LoadFLACLib() && test::HaveTool("flac") && test::HaveTool("metaflac");
}

// Frame n of a test signal at a depth's bytes: a tone with every bit of the depth moving.
std::vector<uint8_t> SourceBlock(int bits, uint32_t n) {
    const uint32_t bytes = bits / 8;
    std::vector<uint8_t> block(size_t(test::kToneFrames) * 2 * bytes);
    // i counts interleaved samples: i / 2 is the frame, and i % 2 picks the channel, 440 Hz on the
    // left and 660 Hz on the right.
    for (uint32_t i = 0; i < test::kToneFrames * 2; ++i) {
        // Counting time from the start of the signal, not of the block, lets successive blocks
        // join without a jump in phase.
        const double t = double(n * test::kToneFrames + i / 2) / 44100.0;
        // The two amplitudes add up to at most 0.71, so no sample reaches full scale and none is
        // clipped.
        const double v = std::sin(2 * M_PI * (i % 2 ? 660 : 440) * t) * 0.7 +
                         0.01 * std::sin(2 * M_PI * 9000 * t);
        uint8_t* p = block.data() + size_t(i) * bytes;
        // A depth of 32 means float samples, copied as they are; the other depths are signed
        // integers, low byte first.
        if (bits == 32) {
            const float f = float(v);
            std::memcpy(p, &f, 4);
        } else {
            // 8388352 is 32767 * 256, so the 24-bit signal has the same level as the 16-bit one,
            // with the low byte in use as well.
            const int32_t s = int32_t(std::lround(v * (bits == 16 ? 32767 : 8388352)));
            for (uint32_t k = 0; k < bytes; ++k)
                p[k] = uint8_t(s >> (8 * k));
        }
    }
    return block;
}

// Writes a tone of the given number of blocks and returns the file name. If expected is given, it
// collects the integer samples the file should hold. The checks are EXPECT because gtest's ASSERT
// cannot be used in a function that returns a value.
std::string Encode(const std::string& name, int bits, int blocks, const std::string& artist = "",
                   std::vector<int32_t>* expected = nullptr) {
    // Prepare() is handed this buffer's address and DoOutput() only a byte count, so the vector
    // must keep its storage and outlive the writer. It is therefore declared first and refilled in
    // place.
    std::vector<uint8_t> block = SourceBlock(bits, 0);
    TFLACOut flac;
    EXPECT_TRUE(flac.Prepare(name, 44100, bits, block.data(), artist, "", "", "", "", "Prod"))
        << flac.Error();
    for (int b = 0; b < blocks; ++b) {
        const std::vector<uint8_t> next = SourceBlock(bits, uint32_t(b));
        std::copy(next.begin(), next.end(), block.begin()); // the writer keeps the buffer
        flac.DoOutput(uint32_t(block.size()));
        if (expected)
            for (size_t i = 0; i < block.size(); i += size_t(bits / 8))
                expected->push_back(FlacSample(block.data() + i, bits));
    }
    // Done() has to come before the file is read, since it finishes the stream.
    EXPECT_TRUE(flac.Done()) << flac.Error();
    return name;
}

// The samples of a FLAC file of 16 or 24 bits as the flac tool decodes them.
std::vector<int32_t> DecodedSamples(const std::string& flac, int bits) {
    const std::string raw = flac + ".raw";
    // The options ask for headerless, signed, little-endian samples, the layout FlacSample() reads
    // at 16 and 24 bits. -f overwrites the output of an earlier run.
    test::Run("flac -s -d -f --force-raw-format --endian=little --sign=signed -o " +
              test::Quoted(raw) + " " + test::Quoted(flac));
    const std::vector<uint8_t> bytes = test::ReadAll(raw);
    std::vector<int32_t> out;
    const size_t size = size_t(bits / 8);
    for (size_t at = 0; at + size <= bytes.size(); at += size)
        out.push_back(FlacSample(bytes.data() + at, bits));
    return out;
}

TEST(FlacOut, SampleConversions) {
    struct Case {
        int bits;
        std::vector<uint8_t> bytes;
        int32_t value;
    } cases[] = {
        {24, {0x00, 0x00, 0x80}, -8388608},
        {24, {0xFF, 0xFF, 0x7F}, 8388607},
        {24, {0x01, 0x00, 0x00}, 1},
        {16, {0x00, 0x80}, -32768},
        {16, {0xFF, 0x7F}, 32767},
        {8, {0x00}, -128},
        {8, {0x80}, 0},
        {8, {0xFF}, 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlacSample(c.bytes.data(), c.bits), c.value) << c.bits;
    // Float samples as the render's 24-bit depth converts the same sound.
    for (float x : {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f, 0.123456f}) {
        uint8_t p[4];
        const float f = x;
        std::memcpy(p, &f, 4);
        EXPECT_EQ(FlacSample(p, 32), FloatTo24(x)) << x;
    }
}

TEST(FlacOut, LosslessAtEachDepth) {
    if (!HaveFlacTools()) GTEST_SKIP() << "libFLAC or flac is not installed";
    struct Case {
        int bits;
        const char* bps;
        int decodedBits;
    } cases[] = {{16, "16\n", 16}, {24, "24\n", 24}, {32, "24\n", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const std::string name = TempPath("song" + std::to_string(c.bits) + ".flac");
        std::vector<int32_t> expected;
        Encode(name, c.bits, 12, "", &expected);
        // flac reports the result of a test on stderr, hence the redirection.
        EXPECT_NE(test::Run("flac -t " + test::Quoted(name) + " 2>&1").find("ok"),
                  std::string::npos);
        EXPECT_EQ(test::Run("metaflac --show-bps " + test::Quoted(name)), c.bps);
        // FLAC counts a sample once for all channels, so the total is the number of frames, not
        // twice that.
        EXPECT_EQ(test::Run("metaflac --show-total-samples " + test::Quoted(name)),
                  std::to_string(12 * test::kToneFrames) + "\n");
        EXPECT_EQ(DecodedSamples(name, c.decodedBits), expected);
    }
}

TEST(FlacOut, OneCommentBlockOfOurOwnPerFile) {
    if (!HaveFlacTools()) GTEST_SKIP() << "libFLAC or flac is not installed";
    const std::string first = TempPath("first.flac");
    std::vector<uint8_t> block = SourceBlock(16, 0);
    {
        TFLACOut flac;
        ASSERT_TRUE(flac.Prepare(first, 44100, 16, block.data(), "Ann", "Album", "3", "(c) Us",
                                 "Pop", "Prod"));
        flac.DoOutput(uint32_t(block.size()));
        ASSERT_TRUE(flac.Done());
    }
    const std::string year = std::to_string(CurrentYear());
    const std::string list =
        test::Run("metaflac --list --block-type=VORBIS_COMMENT " + test::Quoted(first));
    // The title comes from the file name without its extension. The count of 7 rules out any
    // comment beyond those listed.
    EXPECT_NE(list.find("vendor string: comment=Made with Tonvale2\n"
                        "  comments: 7\n"
                        "    comment[0]: title=first\n"
                        "    comment[1]: artist=Ann\n"
                        "    comment[2]: album=Album\n"
                        "    comment[3]: date=" +
                        year +
                        "\n"
                        "    comment[4]: genre=Pop\n"
                        "    comment[5]: track=3\n"
                        "    comment[6]: reference=(c) Us\n"),
              std::string::npos)
        << list;
    // Searching again from just after the first match finds nothing, so there is a single comment
    // block and the library's own is gone.
    EXPECT_EQ(list.find("METADATA block #", list.find("METADATA block #") + 1), std::string::npos);
    // The library's block was the last one: ours keeps the flag (after "fLaC" and the stream
    // information).
    const auto bytes = test::ReadAll(first);
    // 4 + 4 + 34 = 42 skips the marker, the block header and the stream information. 0x84 is the
    // last-block flag 0x80 with type 4, a comment block.
    EXPECT_EQ(bytes[4 + 4 + 34], 0x84);

    // A second file of the same run without tags carries none of the first one's.
    const std::string second = Encode(TempPath("second.flac"), 16, 1);
    // Empty fields are left out altogether instead of being written as empty tags.
    EXPECT_EQ(test::Run("metaflac --export-tags-to=- " + test::Quoted(second)),
              "title=second\ndate=" + year + "\n");
}

TEST(FlacOut, CommentsBlockBytes) {
    TVComments c;
    c.Vendor = "v";
    c.Date = "date=2024";
    c.Title = "title=t";
    const std::vector<uint8_t> block = BuildCommentsBlock(c, false);
    // The block length in the header is big-endian: 4 + 1 + 4 + 4 + 7 + 4 + 9 = 33. The lengths
    // and the count after it are 32-bit little-endian. Only the two filled fields are counted, and
    // the title precedes the date whatever order they were set in.
    const std::vector<uint8_t> expected = {4, 0, 0,   33,  1,   0,   0,   0,   'v', 2,   0,   0, 0,
                                           7, 0, 0,   0,   't', 'i', 't', 'l', 'e', '=', 't', 9, 0,
                                           0, 0, 'd', 'a', 't', 'e', '=', '2', '0', '2', '4'};
    EXPECT_EQ(block, expected);
    // The second argument marks the last metadata block by setting the top bit of the type byte: 4
    // becomes 0x84.
    EXPECT_EQ(BuildCommentsBlock(c, true)[0], 0x84);
}

TEST(FlacOut, MissingLibraryOrFullDiskLeavesNoFile) {
    std::vector<uint8_t> block = SourceBlock(16, 0);
    {
        test::HiddenLibrary hidden(EncoderLib::Flac);
        EXPECT_FALSE(EncoderAvailable(ofFlac));
        TFLACOut flac;
        EXPECT_FALSE(flac.libOK());
        EXPECT_FALSE(
            flac.Prepare(TempPath("a.flac"), 44100, 16, block.data(), "", "", "", "", "", ""));
        EXPECT_NE(flac.Error().find("no FLAC encoder is available"), std::string::npos);
        // Output after a failed Prepare() must be tolerated, and Done() must still report the
        // failure.
        flac.DoOutput(8192);
        EXPECT_FALSE(flac.Done());
        EXPECT_FALSE(fs::exists(TempPath("a.flac")));
    }
    // A plain return, not a skip, because the missing-library half has already run.
    if (!LoadFLACLib()) return;
    TFLACOut flac(
        [](const std::string&, std::string&) { return std::make_unique<test::ShortSink>(9000); });
    ASSERT_TRUE(flac.Prepare(TempPath("b.flac"), 44100, 16, block.data(), "", "", "", "", "", ""));
    // The sink refuses the first write larger than what is left of its 9000 bytes. Since that need
    // not happen on the first block, the loop feeds up to 20 and stops once the failure shows.
    for (int b = 0; b < 20 && !flac.Failed(); ++b)
        flac.DoOutput(uint32_t(block.size()));
    EXPECT_FALSE(flac.Done());
    // The message joins the file name with the sink's own error text, so the user learns the
    // cause.
    EXPECT_EQ(flac.Error(),
              "Could not write audio file " + TempPath("b.flac") + ": " + std::strerror(ENOSPC));
    EXPECT_FALSE(fs::exists(TempPath("b.flac")));
}

} // namespace
} // namespace tv::engine
