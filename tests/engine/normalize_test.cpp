// The normalisation pass and the ISRC running number.
#include "engine/output/isrc.h"
#include "engine/output/normalize.h"
#include "engine/output/sample_convert.h"
#include "platform/ini_file.h"
#include "tests/engine/wav_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace tv::engine {
namespace {

using test::ReadAll;
using test::TempPath;
namespace fs = std::filesystem;

// Frames in one block, for the raw file written here and for the block count expected of the final
// file.
constexpr uint32_t kFrames = 2048;

// A raw render as the render writes it: float frames in the 16-bit scale, 2.5 blocks
// (the last block half full, as a short last read would give). Returns the peaks.
std::pair<double, double> WriteRaw(const std::string& rawName) {
    WavWriter w;
    EXPECT_TRUE(w.Create(rawName, wdFloat, 44100));
    std::vector<float> l(kFrames), r(kFrames), block(kFrames * 2);
    // The peaks are taken from the samples themselves, since a sampled sine need not touch its
    // nominal 5000 or 12000.
    double pl = 0, pr = 0;
    for (int b = 0; b < 3; ++b) {
        for (uint32_t i = 0; i < kFrames; ++i) {
            double t = (b * kFrames + i) / 44100.0;
            l[i] = float(5000 * std::sin(2 * M_PI * 300 * t));
            r[i] = float(12000 * std::sin(2 * M_PI * 500 * t));
            pl = std::max(pl, double(std::fabs(l[i])));
            pr = std::max(pr, double(std::fabs(r[i])));
        }
        ConvertBlockFloat(l.data(), r.data(), kFrames, 1, 1, true, block.data());
        // A stereo float frame is 8 bytes: a full block has 2048 x 8 = 16384 bytes, and the last
        // one only 8192, which is 1024 frames.
        uint32_t bytes = b == 2 ? kFrames * 4 : kFrames * 8;
        EXPECT_TRUE(w.WriteBlock(block.data(), bytes));
    }
    EXPECT_TRUE(w.Close());
    return {pl, pr};
}

TEST(Normalize, FinalFileAtPointNineFiveOfPeakAndRawFileGone) {
    struct Case {
        int depth;
        // The 24-bit value is 32767 x 256 = 8388352, the 16-bit full scale moved up by 8 bits, and
        // not 2^23 - 1.
        double fullScale; // of the final file's samples
    } cases[] = {{wdPcm16, 32767}, {wdPcm24, 8388352}, {wdFloat, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        // The final name is the raw name without ".raw".
        std::string raw = TempPath("song.wav.raw");
        auto [pl, pr] = WriteRaw(raw);
        std::vector<std::string> shown;
        std::vector<int> progress;
        bool closed = false;
        NormalizeJob job;
        job.rawName = raw;
        job.output.BitDepth = c.depth;
        // The pass gets the peaks from the render's caller through the job; they must belong to
        // this raw file, or the final level would be off.
        job.peakL = pl;
        job.peakR = pr;
        job.wait.show = [&](const std::string& name, const std::string& caption) {
            shown = {name, caption};
        };
        job.wait.progress = [&](int p) { progress.push_back(p); };
        job.wait.close = [&] { closed = true; };
        std::string error;
        ASSERT_TRUE(WriteNormalizedFile(job, error)) << error;
        EXPECT_FALSE(fs::exists(raw));
        EXPECT_EQ(shown, (std::vector<std::string>{TempPath("song.wav"),
                                                   "Writing normalized file to WAV"}));
        // One report after each of the three blocks, rounded down: 100/3, 200/3 and 300/3.
        EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
        EXPECT_TRUE(closed);

        auto bytes = ReadAll(TempPath("song.wav"));
        // The float format chunk ends with a 2-byte extension size, which makes the header 46
        // bytes instead of 44.
        const size_t header = c.depth == wdFloat ? 46 : 44;
        const size_t frameBytes = BlockBytes(c.depth, 1);
        // The raw file holds 2.5 blocks, but the short last block is written out whole. For 16
        // bits that is 44 + 3 x 2048 x 4 = 24620 bytes.
        ASSERT_EQ(bytes.size(), header + 3 * kFrames * frameBytes); // whole blocks
        double peak[2] = {0, 0};
        for (size_t f = 0; f < 3 * kFrames; ++f)
            for (int side = 0; side < 2; ++side) {
                // The right sample lies half a frame further on: 3 bytes in a 6-byte frame of 24
                // bits.
                const uint8_t* p = bytes.data() + header + f * frameBytes + side * frameBytes / 2;
                double v;
                if (c.depth == wdPcm16) {
                    v = int16_t(p[0] | p[1] << 8);
                } else if (c.depth == wdPcm24) {
                    // Moving the 24 bits to the top of the word and back extends the sign, so
                    // negative samples keep their value.
                    v = int32_t(uint32_t(p[0] | p[1] << 8 | p[2] << 16) << 8) >> 8;
                } else {
                    float x;
                    // The 46-byte header leaves the floats off a 4-byte boundary, so they are
                    // copied and not read through a cast pointer.
                    std::memcpy(&x, p, 4);
                    v = x;
                }
                peak[side] = std::max(peak[side], std::fabs(v));
            }
        const double lsb = c.depth == wdFloat ? 1e-6 : 1.0;
        // Each side has its own gain: the peaks of about 5000 and 12000 both end at 0.95 of full
        // scale, 31129 for 16 bits, with gains near 6.23 and 2.59.
        EXPECT_NEAR(peak[0], 0.95 * c.fullScale, lsb);
        EXPECT_NEAR(peak[1], 0.95 * c.fullScale, lsb);
        if (c.depth == wdPcm16 && test::HaveTool("sox")) {
            // sox prints its statistics on the error stream, hence the redirection. 20 x
            // log10(0.95) is -0.446, shown as -0.45 dB.
            std::string stats = test::Run("sox '" + TempPath("song.wav") + "' -n stats 2>&1");
            EXPECT_NE(stats.find("Pk lev dB      -0.45"), std::string::npos) << stats;
        }
    }
}

TEST(Normalize, MissingRawFileOrFailedWriteLeavesNoFinalFile) {
    NormalizeJob job;
    job.rawName = TempPath("none.wav.raw");
    std::string error;
    // Without a raw file the pass must stop with the reason in error, before the peaks matter.
    EXPECT_FALSE(WriteNormalizedFile(job, error));
    EXPECT_EQ(error, "Could not read audio file " + job.rawName + ": No such file or directory");

    job.rawName = TempPath("song.wav.raw");
    auto [pl, pr] = WriteRaw(job.rawName);
    job.peakL = pl;
    job.peakR = pr;
    // Stands in for a folder without write permission: the factory gives no sink and passes its
    // reason on, which has to appear in the final message.
    job.output.Sinks = [](const std::string&, std::string& e) {
        e = "Permission denied";
        return std::unique_ptr<OutputSink>();
    };
    EXPECT_FALSE(WriteNormalizedFile(job, error));
    EXPECT_EQ(error, "Could not create audio file " + TempPath("song.wav") + ": Permission denied");
    EXPECT_FALSE(fs::exists(TempPath("song.wav")));
    EXPECT_FALSE(fs::exists(TempPath("song.wav.part")));
    EXPECT_TRUE(fs::exists(job.rawName)); // the render's audio is kept
}

TEST(Isrc, RunningNumberIsFormattedAndSaved) {
    std::string ini = TempPath("Tonvale.ini");
    {
        // The inner scope ends this object before NextIsrc opens the same file on its own.
        DirectIniFile f(ini);
        ASSERT_TRUE(f.WriteInteger("ISRC", "Next", 41));
    }
    // The stored number is the next one to give out: 41 is used, padded to five digits, and 42 is
    // written back.
    EXPECT_EQ(NextIsrc(ini, "DE-A12-26"), "DE-A12-26-00041");
    EXPECT_EQ(DirectIniFile(ini).ReadInteger("ISRC", "Next", 0), 42);
    // The raw file and the final file of a normalised render each take a number.
    EXPECT_EQ(NextIsrc(ini, "X"), "X-00042");
    EXPECT_EQ(DirectIniFile(ini).ReadInteger("ISRC", "Next", 0), 43);
    // Without an ini file the count starts at 1.
    EXPECT_EQ(NextIsrc(TempPath("new.ini"), "X"), "X-00001");
}

} // namespace
} // namespace tv::engine
