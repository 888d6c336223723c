// WAV outputs of a render: header bytes per depth, size patch at the close, the part
// name, failures (short write, failed close, missing folder) and the 4 GiB stop; sox and
// ffprobe read what we write.
#include "engine/output/sample_convert.h"
#include "engine/output/wav_writer.h"
#include "tests/engine/wav_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unistd.h>
#include <vector>

namespace tv::engine {
namespace {

using test::Le32;
using test::ReadAll;
using test::TempPath;
namespace fs = std::filesystem;

// Frames per test block. At 16-bit stereo a block is 2048 * 4 = 8192 bytes, the size the failure
// test passes as a literal, so the two must change together.
constexpr uint32_t kFrames = 2048;

// The ints are narrowed one by one through the iterator-range constructor, so the tables can hold
// plain literals such as 0xAC without casts. Only values from 0 to 255 survive unchanged.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    return {v.begin(), v.end()};
}
// The terminating zero is left out: "WAVEfmt " gives exactly the eight bytes the header holds,
// trailing space included.
std::vector<uint8_t> Text(const char* s) {
    return {s, s + std::strlen(s)};
}
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One block of a stereo sine (left) and its inverse (right) at the depth's format.
std::vector<uint8_t> SineBlock(int depth, uint32_t block) {
    // Samples are floats on the 16-bit scale, where 32767 is full level, not in the range -1 to 1.
    std::vector<float> l(kFrames), r(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        // The phase counts from the start of the file, not of the block: block 1 begins at sample
        // 2048, where block 0 left off, so consecutive blocks join into one unbroken sine.
        l[i] = float(16000 * std::sin(2 * M_PI * 440 * (block * kFrames + i) / 44100.0));
        r[i] = -l[i];
    }
    // Sized by BlockBytes for the depth, since the converters write straight into this storage:
    // 8192 bytes for 16 bits, 12288 for 24 and 16384 for float.
    std::vector<uint8_t> out(BlockBytes(depth, kFrames));
    if (depth == wdPcm16)
        ConvertBlock16(l.data(), r.data(), kFrames, 1, 1, reinterpret_cast<int16_t*>(out.data()));
    else if (depth == wdPcm24)
        ConvertBlock24(l.data(), r.data(), kFrames, 1, 1, out.data());
    else
        ConvertBlockFloat(l.data(), r.data(), kFrames, 1, 1, false,
                          reinterpret_cast<float*>(out.data()));
    return out;
}

// Checks are EXPECT because an ASSERT cannot be used in a function that returns a value. The path
// is usable by the caller only after Close, as until then the data sit under the part name.
std::string WriteSine(int depth, uint32_t blocks, const std::string& name) {
    std::string path = TempPath(name);
    WavWriter w;
    EXPECT_TRUE(w.Create(path, depth, 44100));
    for (uint32_t b = 0; b < blocks; ++b) {
        auto block = SineBlock(depth, b);
        EXPECT_TRUE(w.WriteBlock(block.data(), uint32_t(block.size())));
    }
    EXPECT_TRUE(w.Close()) << w.Error();
    return path;
}

TEST(WavWriter, HeaderBytesPerDepth) {
    // The fmt fields follow from the depth. For 16 bits, 44100 is 0xAC44, the frame size is 4 and
    // the byte rate is 176400, or 0x2B110, stored low byte first as 10 B1 02 00. Float uses format
    // tag 3 and an 18-byte fmt chunk whose last two bytes are an empty extension size, which is
    // why its RIFF size starts at 38 instead of 36.
    struct Case {
        int depth;
        std::vector<uint8_t> header;
    } cases[] = {
        {wdPcm16, Cat({Text("RIFF"), Bytes({36, 0, 0, 0}), Text("WAVEfmt "), Bytes({16, 0, 0, 0}),
                       Bytes({1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0, 4, 0, 16, 0}),
                       Text("data"), Bytes({0, 0, 0, 0})})},
        {wdPcm24, Cat({Text("RIFF"), Bytes({36, 0, 0, 0}), Text("WAVEfmt "), Bytes({16, 0, 0, 0}),
                       Bytes({1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x98, 0x09, 0x04, 0, 6, 0, 24, 0}),
                       Text("data"), Bytes({0, 0, 0, 0})})},
        {wdFloat,
         Cat({Text("RIFF"), Bytes({38, 0, 0, 0}), Text("WAVEfmt "), Bytes({18, 0, 0, 0}),
              Bytes({3, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x20, 0x62, 0x05, 0, 8, 0, 32, 0, 0, 0}),
              Text("data"), Bytes({0, 0, 0, 0})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        std::string path = TempPath("empty" + std::to_string(c.depth) + ".wav");
        WavWriter w;
        ASSERT_TRUE(w.Create(path, c.depth, 44100));
        // Copied before the close so that both names can be checked afterwards: the samples live
        // under the part name first, and the final name appears only once Close succeeds.
        const std::string part = w.PartName();
        EXPECT_EQ(ReadAll(part), c.header); // as opened: both sizes 0
        EXPECT_FALSE(fs::exists(path));
        ASSERT_TRUE(w.Close());
        // Nothing was written between open and close, so patching the sizes must give the same
        // bytes again.
        EXPECT_EQ(ReadAll(path), c.header);
        EXPECT_FALSE(fs::exists(part));
    }
}

TEST(WavWriter, SizesPatchedAtCloseForWholeBlocks) {
    for (int depth : {wdPcm16, wdPcm24, wdFloat}) {
        SCOPED_TRACE(depth);
        std::string path = WriteSine(depth, 5, "sine.wav");
        auto bytes = ReadAll(path);
        // The float header is two bytes longer because of the extension size, and so the data size
        // field moves from offset 40 to 42. Both are reached below as header - 4.
        const uint32_t header = depth == wdFloat ? 46 : 44;
        // For 16 bits this is 5 * 8192 = 40960 bytes, a file of 41004 and a RIFF size of 40996,
        // since that field leaves out its own first eight bytes.
        const uint32_t data = 5 * BlockBytes(depth, kFrames);
        ASSERT_EQ(bytes.size(), header + data);
        EXPECT_EQ(Le32(bytes, 4), data + header - 8); // + 36, or + 38 for float
        EXPECT_EQ(Le32(bytes, header - 4), data);
        if (depth == wdPcm16) {
            EXPECT_EQ(data % 8192, 0u);
        }
    }
}

// The 24-bit value is the 16-bit scale times 256, so 1.5 gives 384 and 0.4 gives 102 where 16 bits
// round to 0. The clamp acts on the 16-bit scale first: 40000 ends at 32767 * 256 = 8388352, not
// at the largest 24-bit number. Ties go to even, so both 1.5 and 2.5 become 2.
TEST(SampleConvert, LimitsAndRounding) {
    struct Case {
        float x;
        int16_t s16;
        int32_t s24;
    } cases[] = {
        {32767.0f, 32767, 8388352},
        {40000.0f, 32767, 8388352},
        {-32768.0f, -32768, -8388608},
        {-1e9f, -32768, -8388608},
        {1.5f, 2, 384},
        {2.5f, 2, 640},
        {0.4f, 0, 102},
        {-0.5f, 0, -128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ToPcm16(c.x), c.s16);
        EXPECT_EQ(ToPcm24(c.x), c.s24);
    }
    float l = 32767, r = -32768;
    uint8_t out[6];
    ConvertBlock24(&l, &r, 1, 1, 1, out);
    // Three bytes per sample, lowest first, left before right: 8388352 is 0x7FFF00 and -8388608 is
    // 0x800000 in 24 bits.
    EXPECT_EQ(Bytes({out[0], out[1], out[2], out[3], out[4], out[5]}),
              Bytes({0x00, 0xFF, 0x7F, 0x00, 0x00, 0x80}));
    float f[2];
    // The flag chooses the float scale: false divides by 32767 so that full level is 1.0, true
    // keeps the 16-bit scale.
    ConvertBlockFloat(&l, &r, 1, 1, 1, false, f);
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    ConvertBlockFloat(&l, &r, 1, 1, 1, true, f);
    EXPECT_FLOAT_EQ(f[0], 32767.0f);
}

// The 16-bit block, four frames at a time where it can, gives each frame what ToPcm16 gives its
// scaled sample: ties to even, clamps, infinities and signed zeros, with and without gains, in
// blocks whose lengths leave frames past the last group of four; NaN samples write 0.
TEST(SampleConvert, Block16AsEachSample) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Values near the edges of rounding and range. 0.49999997f is the largest float below one
    // half: it must give 0, while adding 0.5 and truncating would give 1. The 1e-40f entries are
    // subnormal, and 8388609.0f lies above 2^23, where floats have no fractional part.
    const std::vector<float> values = {
        0.5f,        1.5f,      2.5f,      -0.5f,      -1.5f, -2.5f,   32766.5f, 32767.49f,
        32767.5f,    -32767.5f, -32768.5f, 40000.0f,   -1e9f, inf,     -inf,     -0.0f,
        0.49999997f, 1e-40f,    -1e-40f,   12345.678f, -7.5f, 100.25f, -100.75f, 8388609.0f};
    for (const float gain : {1.0f, 0.7f, 3.0f}) {
        // 1 and 3 never fill a group of four, 4 and 24 fill groups exactly, and 7 and 27 leave
        // three frames over. 27 also runs past the 24 table entries, hence the modulo.
        for (const uint32_t frames : {1u, 3u, 4u, 7u, 24u, 27u}) {
            SCOPED_TRACE(testing::Message() << "gain " << gain << ", " << frames << " frames");
            // Left and right read the table from two places so that every value meets both sides.
            std::vector<float> l(frames), r(frames);
            for (uint32_t i = 0; i < frames; ++i) {
                l[i] = values[i % values.size()];
                r[i] = values[(i + 5) % values.size()];
            }
            std::vector<int16_t> out(2 * frames);
            // The sides get different gains, so a swap of left and right gain shows in every pass
            // but the one with gain 1.
            ConvertBlock16(l.data(), r.data(), frames, gain, 1 / gain, out.data());
            for (uint32_t i = 0; i < frames; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(out[2 * i], ToPcm16(l[i] * gain));
                EXPECT_EQ(out[2 * i + 1], ToPcm16(r[i] * (1 / gain)));
            }
        }
    }
    // NaN among the frames of full groups of four.
    const float l[8] = {nan, 1, 2, nan, 3, 4, 5, 6}, r[8] = {7, nan, nan, 8, 9, 10, 11, nan};
    // The expected values are spelled out here, interleaved: frame 0 has NaN on the left and 7 on
    // the right, giving 0, 7. A NaN must silence only its own sample, not its neighbours in the
    // group.
    int16_t out[16];
    ConvertBlock16(l, r, 8, 1, 1, out);
    const int16_t expected[16] = {0, 7, 1, 0, 2, 0, 0, 8, 3, 9, 4, 10, 5, 11, 6, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

// A sink that keeps the header writes and fails as told.
struct FakeSink : OutputSink {
    uint64_t failAfter = UINT64_MAX; // bytes accepted before a short write
    bool failClose = false;
    // Counts the bytes accepted by Write alone. WriteAt overwrites what is already there and
    // leaves it unchanged.
    uint64_t written = 0;
    // Shared with the test: the header as patched outlives the sink.
    std::shared_ptr<std::vector<uint8_t>> header = std::make_shared<std::vector<uint8_t>>(46);
    std::string error;
    bool Write(const void* data, size_t size) override {
        // All or nothing: a write that would cross the limit is refused whole and not counted.
        if (written + size > failAfter) {
            error = "No space left on device";
            return false;
        }
        // Only the first 46 bytes are kept, enough for the longer float header. With a 44-byte
        // header the last two hold the start of the first block. Dropping the rest lets the 4 GiB
        // test run without storing its data.
        if (written < header->size())
            std::memcpy(header->data() + written, data,
                        std::min<size_t>(size, header->size() - written));
        written += size;
        return true;
    }
    bool WriteAt(uint64_t offset, const void* data, size_t size) override {
        // The offset must lie within the 46 kept bytes, which holds for the two size fields.
        std::memcpy(header->data() + offset, data, std::min<size_t>(size, header->size() - offset));
        return true;
    }
    bool Close() override {
        if (failClose) error = "Input/output error";
        return !failClose;
    }
    const std::string& Error() const override { return error; }
};

// The fake stands for the write path; a real part file is created next to it so that its
// removal shows.
SinkFactory FakeFactory(FakeSink*& sink, FakeSink config) {
    // The config is copied into the factory, but the caller's pointer is captured by reference and
    // must outlive the factory's use. Every FakeSink copied from one config shares its header
    // buffer.
    return [&sink, config](const std::string& path, std::string& error) {
        std::unique_ptr<OutputSink> real = OpenFileSink(path, error);
        if (!real) return std::unique_ptr<OutputSink>();
        // Closing the real sink at once leaves an empty file on disk, which the writer can then
        // rename or remove like a genuine one.
        real->Close();
        auto s = std::make_unique<FakeSink>(config);
        // A plain look at the sink, which the writer owns: it is valid only as long as the writer
        // keeps it.
        sink = s.get();
        return std::unique_ptr<OutputSink>(std::move(s));
    };
}

TEST(WavWriter, FailuresAreReportedAndLeaveNoPartFileNorReplaceAGoodFile) {
    std::string path = TempPath("song.wav");
    { std::ofstream(path) << "the good old render"; }
    auto block = SineBlock(wdPcm16, 0);
    struct Case {
        const char* what;
        FakeSink config;
        bool failsAtWrite;
        const char* reason;
    } cases[] = {
        {"short write",
         [] {
             FakeSink s;
             // Room for the header and the first block, 8236 bytes, plus 100. The second block
             // would bring the total to 16428, past the limit of 8336, so it is the one that
             // fails.
             s.failAfter = 44 + 8192 + 100;
             return s;
         }(),
         true, "No space left on device"},
        {"failed close",
         [] {
             FakeSink s;
             // Both blocks are accepted here and the error comes up only at the close, so a caller
             // that checks writes alone would miss it.
             s.failClose = true;
             return s;
         }(),
         false, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSink* sink = nullptr;
        WavWriter w(FakeFactory(sink, c.config));
        ASSERT_TRUE(w.Create(path, wdPcm16, 44100));
        const std::string part = w.PartName();
        EXPECT_TRUE(fs::exists(part));
        EXPECT_TRUE(w.WriteBlock(block.data(), 8192));
        EXPECT_EQ(w.WriteBlock(block.data(), 8192), !c.failsAtWrite);
        // False in both cases: an earlier write error also makes the close fail, so its result
        // alone tells whether the file is good.
        EXPECT_FALSE(w.Close());
        // The message names the final path the user asked for, not the part file.
        EXPECT_EQ(w.Error(), std::string("Could not write audio file ") + path + ": " + c.reason);
        EXPECT_FALSE(fs::exists(part));
        EXPECT_FALSE(w.WriteBlock(block.data(), 8192));
        // The old file keeps its content because the final name is not touched until a render has
        // succeeded.
        std::ifstream f(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "the good old render");
    }
}

TEST(WavWriter, UncreatableFileAndAbandonedOutput) {
    WavWriter bad;
    EXPECT_FALSE(bad.Create(TempPath("missing-folder/song.wav"), wdPcm16, 44100));
    EXPECT_EQ(bad.Error(), "Could not create audio file " + TempPath("missing-folder/song.wav") +
                               ": No such file or directory");
    if (geteuid() != 0) { // root writes into read-only folders
        fs::create_directory(TempPath("ro"));
        fs::permissions(TempPath("ro"), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(bad.Create(TempPath("ro/song.wav"), wdPcm16, 44100));
    }

    std::string path = TempPath("gone.wav");
    std::string part;
    {
        WavWriter w;
        ASSERT_TRUE(w.Create(path, wdFloat, 44100));
        auto block = SineBlock(wdFloat, 0);
        w.WriteBlock(block.data(), uint32_t(block.size()));
        part = w.PartName();
        ASSERT_TRUE(fs::exists(part));
    } // destroyed without a close: abandoned
    EXPECT_FALSE(fs::exists(part));
    EXPECT_FALSE(fs::exists(path));
}

TEST(WavWriter, StopsBeforeTheDataReachFourGiB) {
    for (int depth : {wdPcm16, wdFloat}) {
        SCOPED_TRACE(depth);
        FakeSink* sink = nullptr;
        FakeSink config;
        // Copies the shared pointer, not the bytes, so the header stays readable after the writer
        // has let go of the sink.
        auto patched = config.header;
        WavWriter w(FakeFactory(sink, config));
        std::string path = TempPath("long.wav");
        ASSERT_TRUE(w.Create(path, depth, 44100));
        std::vector<uint8_t> block(BlockBytes(depth, kFrames));
        uint64_t blocks = 0;
        while (w.WriteBlock(block.data(), uint32_t(block.size())))
            ++blocks;
        EXPECT_TRUE(w.LimitReached());
        EXPECT_NE(w.Error().find("4 GB"), std::string::npos);
        const uint64_t header = depth == wdFloat ? 46 : 44;
        // The RIFF size, data + header - 8, has to fit in 32 bits, and only whole blocks are
        // written. For 16 bits that is 4294967259 / 8192 = 524287 blocks; for float, with
        // 16384-byte blocks, 262143.
        EXPECT_EQ(blocks, (uint64_t(UINT32_MAX) + 8 - header) / block.size());
        ASSERT_TRUE(w.Close()) << w.Error(); // the file up to the limit is good
        // The refused block must not be counted: for 16 bits the data size is 524287 * 8192 =
        // 4294959104 and the RIFF size is 36 more.
        EXPECT_EQ(Le32(*patched, 4), uint32_t(blocks * block.size() + header - 8));
        EXPECT_EQ(Le32(*patched, header - 4), uint32_t(blocks * block.size()));
        EXPECT_TRUE(fs::exists(path));
    }
}

TEST(WavWriter, SoxAndFfprobeReadOurFiles) {
    if (!test::HaveTool("soxi")) GTEST_SKIP() << "sox is not installed";
    struct Case {
        int depth;
        const char* soxEncoding;
        const char* ffCodec;
    } cases[] = {
        {wdPcm16, "16-bit Signed Integer PCM", "pcm_s16le"},
        {wdPcm24, "24-bit Signed Integer PCM", "pcm_s24le"},
        {wdFloat, "32-bit Floating Point PCM", "pcm_f32le"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soxEncoding);
        // 22 blocks of 2048 frames make the 45056 samples per channel that both tools must report.
        std::string path = WriteSine(c.depth, 22, "peer.wav");
        std::string info = test::Run("sox --i '" + path + "' 2>&1");
        EXPECT_NE(info.find("Channels       : 2"), std::string::npos) << info;
        EXPECT_NE(info.find("Sample Rate    : 44100"), std::string::npos) << info;
        EXPECT_NE(info.find("= 45056 samples"), std::string::npos) << info;
        EXPECT_NE(info.find(c.soxEncoding), std::string::npos) << info;
        // 16000 of 32767: -6.22 dB peak on both sides.
        std::string stats = test::Run("sox '" + path + "' -n stats 2>&1");
        EXPECT_NE(stats.find("Pk lev dB      -6.2"), std::string::npos) << stats;
        // Asked inside the loop so that the sox checks still count on a machine without ffprobe.
        if (test::HaveTool("ffprobe")) {
            std::string probe = test::Run("ffprobe -v error -show_entries "
                                          "stream=codec_name,sample_rate,channels,duration_ts "
                                          "-of default=nw=1 '" +
                                          path + "'");
            EXPECT_NE(probe.find(std::string("codec_name=") + c.ffCodec), std::string::npos)
                << probe;
            EXPECT_NE(probe.find("sample_rate=44100"), std::string::npos) << probe;
            EXPECT_NE(probe.find("channels=2"), std::string::npos) << probe;
            EXPECT_NE(probe.find("duration_ts=45056"), std::string::npos) << probe;
        }
    }
}

} // namespace
} // namespace tv::engine
