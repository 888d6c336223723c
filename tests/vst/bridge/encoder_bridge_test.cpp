// Encoded files made through a bridge program, as the 64-bit program makes them: the proxies
// drive the encoders in this tree's bridge (the same code as the 32-bit one) with a generated
// stereo signal, and the peer tools check what arrives on disk.
#include "bridge/protocol/bridge_protocol.h"
#include "bridge/services/bridged_outputs.h"
#include "engine/output/render_files.h"
#include "engine/output/wav_writer.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"
#include "tests/vst/bridge/bridge_test_support.h"
#include "vst/vst_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using namespace engine;

// Encodes a generated signal in the bridge process and has command-line tools judge the finished
// files. SetUp installs the bridge, creates the host and points it at that folder before it asks
// for the link, which the probe and the renders then share. Render opens a proxy over the link,
// refills one buffer block by block, hands each block on with DoOutput and closes the file with
// Done. The file test renders each case whose encoder and tool are present, then reads the tags
// back.
class EncoderOwnBridge : public testing::Test {
protected:
    void SetUp() override {
        const fs::path folder = TempPath("program");
        InstallOwnBridge(folder);
        fVSTHost().FormCreate();
        fVSTHost().ProgramFolder = folder.string() + "/";
        link_ = HostEncoderLink(fVSTHost());
    }
    void TearDown() override { fVSTHost().FormDestroy(); }

    // Three seconds of two sines at 44.1 kHz through the proxy of format, in 2048-frame
    // blocks; true when the proxy finished the file.
    bool Render(int format, int depth, const std::string& name) {
        constexpr std::uint32_t kFrames = 2048;
        // Bytes of one stereo frame: 2 * 3 for 24-bit, 2 * 4 for float, 2 * 2 for 16-bit.
        const std::size_t frameBytes = depth == wdPcm24 ? 6 : depth == wdFloat ? 8 : 4;
        std::vector<std::uint8_t> block(kFrames * frameBytes);
        OutputFileJob job;
        job.Format = format;
        job.FileName = TempPath(name);
        job.BitDepth = depth;
        job.SamplesPerSec = 44100;
        // The job keeps a bare pointer, so block must not be resized from here on; each pass of
        // the loop overwrites it in place before DoOutput.
        job.Buffer = block.data();
        job.Tags = {"Bridge Artist", "Bridge Album", "", "", "", "", ""};
        std::string error;
        auto out = OpenBridgedOutput(*link_, job, error);
        if (!out || out->Failed()) return false;
        // 132300 frames are wanted, but only whole blocks are sent: 65 * 2048 = 133120 frames, a
        // little over three seconds.
        for (std::uint32_t n = 0; n < 44100 * 3; n += kFrames) {
            for (std::uint32_t i = 0; i < kFrames; ++i) {
                // Time comes from the frame's place in the whole signal, not in the block, so the
                // sines run on without a jump at block edges.
                const double t = double(n + i) / 44100;
                const double l = 0.5 * std::sin(2 * M_PI * 440 * t);
                const double r = 0.5 * std::sin(2 * M_PI * 660 * t);
                std::uint8_t* at = block.data() + i * frameBytes;
                if (depth == wdFloat) {
                    const float f[2] = {float(l), float(r)};
                    std::memcpy(at, f, 8);
                } else if (depth == wdPcm24) {
                    for (int c = 0; c < 2; ++c) {
                        // Scaled to the 24-bit range and stored low byte first, left before right.
                        // A level of 0.5 rounds to 4194304, or 0x400000, and is stored as 00 00
                        // 40.
                        const std::int32_t v = std::int32_t(std::lround((c ? r : l) * 8388607));
                        at[3 * c] = std::uint8_t(v);
                        at[3 * c + 1] = std::uint8_t(v >> 8);
                        at[3 * c + 2] = std::uint8_t(v >> 16);
                    }
                } else {
                    const std::int16_t s[2] = {std::int16_t(std::lround(l * 32767)),
                                               std::int16_t(std::lround(r * 32767))};
                    std::memcpy(at, s, 4);
                }
            }
            // The length DoOutput expects depends on the format, so the byte count goes through
            // OutputLength first.
            out->DoOutput(OutputLength(format, std::uint32_t(block.size())));
        }
        return out->Done();
    }

    std::unique_ptr<EncoderLink> link_;
};

TEST_F(EncoderOwnBridge, ProbeMatchesTheLibrariesOfThisTree) {
    // The bridge comes from this tree, so its answers for MP3, Ogg and FLAC must agree with what
    // this process finds itself. WMA is expected outright, without such a comparison.
    const BridgeCodecs have = ProbeBridgeCodecs(*link_);
    EXPECT_EQ(have.Mp3, EncoderAvailable(ofMp3));
    EXPECT_EQ(have.Ogg, EncoderAvailable(ofOgg));
    EXPECT_EQ(have.Flac, EncoderAvailable(ofFlac));
    EXPECT_TRUE(have.Wma);
}

TEST_F(EncoderOwnBridge, FilesPassThePeerTools) {
    struct Case {
        int Format, Depth;
        const char* Name;
        const char* Tool;
        std::string Check; // a command that prints "ok" for a good file
    };
    const std::string f = TempPath("");
    // The && lets "ok" through only when the tool ends with exit code 0. ffprobe prints fields in
    // its own order, hence 44100,2 although channels is asked for first.
    const std::vector<Case> cases = {
        {ofFlac, wdPcm16, "a16.flac", "flac", "flac -t -s " + f + "a16.flac && echo ok"},
        {ofFlac, wdPcm24, "a24.flac", "flac", "flac -t -s " + f + "a24.flac && echo ok"},
        {ofOgg, wdPcm16, "a.ogg", "ogginfo", "ogginfo " + f + "a.ogg >/dev/null && echo ok"},
        {ofMp3, wdPcm16, "a.mp3", "ffprobe",
         "ffprobe -v error -show_entries stream=channels,sample_rate -of csv=p=0 " + f +
             "a.mp3 | grep -q '44100,2' && echo ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A case without its encoder or tool is passed over and leaves no file, which is why the
        // tag checks below ask whether the file exists.
        if (!EncoderAvailable(c.Format) || !HaveTool(c.Tool)) continue;
        ASSERT_TRUE(Render(c.Format, c.Depth, c.Name));
        EXPECT_EQ(test::Run(c.Check + " 2>/dev/null"), "ok\n");
        // The ffprobe command has already checked the rate and channels of the MP3.
        if (c.Format != ofMp3 && HaveTool("sox")) {
            EXPECT_EQ(test::Run("sox --i -r " + f + c.Name + " 2>/dev/null"), "44100\n");
            EXPECT_EQ(test::Run("sox --i -c " + f + c.Name + " 2>/dev/null"), "2\n");
        }
    }
    if (HaveTool("metaflac") && fs::exists(f + "a16.flac")) {
        const std::string tags =
            test::Run("metaflac --list --block-type=VORBIS_COMMENT " + f + "a16.flac 2>/dev/null");
        // The search leaves out the first letter so that both "Artist" and "artist" match.
        EXPECT_NE(tags.find("rtist=Bridge Artist"), std::string::npos) << tags;
    }
    if (HaveTool("vorbiscomment") && fs::exists(f + "a.ogg")) {
        const std::string tags = test::Run("vorbiscomment -l " + f + "a.ogg 2>/dev/null");
        EXPECT_NE(tags.find("lbum=Bridge Album"), std::string::npos) << tags;
    }
    if (HaveTool("ffprobe") && fs::exists(f + "a.mp3")) {
        const std::string tags = test::Run("ffprobe -v error -show_entries format_tags=artist -of "
                                           "csv=p=0 " +
                                           f + "a.mp3 2>/dev/null");
        EXPECT_EQ(tags, "Bridge Artist\n");
    }
}

} // namespace
} // namespace tv::test
