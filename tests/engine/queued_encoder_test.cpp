// Encoding beside the render: the render's files hand their blocks to the encoder's own thread.
// The encoded bytes are those of the encoder fed in line, a slow encoder holds the render back
// without losing a block, a failing one stops its output with its text, and a user's stop while
// the encoder lags ends both at once without leaving a partial file.
#include "engine/output/queued_encoder_out.h"
#include "engine/output/render_files.h"
#include "engine/output/sample_convert.h"
#include "tests/engine/fake_output_host.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tv::engine {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint32_t kFrames = 2048;

// Block n of a two-tone stereo signal in the 16-bit scale.
void Tone(int n, std::vector<float>& l, std::vector<float>& r) {
    l.resize(kFrames);
    r.resize(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        const double t = double(uint32_t(n) * kFrames + i) / 44100;
        l[i] = float(12000 * std::sin(2 * M_PI * 440 * t));
        r[i] = float(9000 * std::sin(2 * M_PI * 660 * t + 0.3));
    }
}

std::string Folder(const std::string& name) {
    const std::string folder = test::TempPath(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

RenderFileSettings Settings(int format, int depth) {
    RenderFileSettings s;
    s.OutputFormat = format;
    s.OutputBitDepth = depth;
    s.BufferSize = kFrames;
    s.BitRate = 128;
    return s;
}

// The file of blocks written by the encoder in line, as the render fed it before it had a
// thread of its own.
std::vector<uint8_t> InLine(int format, int depth, const std::string& file, int blocks) {
    std::vector<uint8_t> buffer(BlockBytes(depth, kFrames));
    OutputFileJob job;
    job.Format = format;
    job.FileName = file;
    job.BitDepth = depth;
    job.Buffer = buffer.data();
    job.BitRate = 128;
    std::string error;
    std::unique_ptr<TEncoderOut> out = OpenOutputHere(job, error);
    if (!out) return {};
    std::vector<float> l, r;
    for (int n = 0; n < blocks; ++n) {
        Tone(n, l, r);
        if (depth == wdPcm24)
            ConvertBlock24(l.data(), r.data(), kFrames, 1, 1, buffer.data());
        else
            ConvertBlock16(l.data(), r.data(), kFrames, 1, 1,
                           reinterpret_cast<int16_t*>(buffer.data()));
        out->DoOutput(OutputLength(format, uint32_t(buffer.size())));
    }
    if (!out->Done()) return {};
    return test::ReadBytes(file);
}

// The same blocks through the render's files.
std::vector<uint8_t> Queued(RenderFileSettings settings, const std::string& file, int blocks) {
    test::FakeOutputHost host;
    TRenderFiles files;
    files.Start(settings);
    if (!files.CreateFile(0, file, host)) return {};
    std::vector<float> l, r;
    for (int n = 0; n < blocks; ++n) {
        Tone(n, l, r);
        files.WriteChannelBlock(0, l.data(), r.data());
    }
    files.Close(0, 0, host);
    return test::ReadBytes(file);
}

TEST(QueuedEncoder, SameBytesAsTheEncoderInLine) {
    struct Case {
        int format, depth;
        const char* name;
    } cases[] = {{ofMp3, wdPcm16, "x.mp3"},   {ofOgg, wdPcm16, "x.ogg"},
                 {ofFlac, wdPcm16, "x.flac"}, {ofFlac, wdPcm24, "x.flac"},
                 {ofApe, wdPcm16, "x.ape"},   {ofWma, wdPcm16, "x.wma"},
                 {ofM4a, wdPcm16, "x.m4a"}};
    int compared = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.depth == wdPcm24 ? " 24-bit" : ""));
        if (!EncoderAvailable(c.format)) {
            std::printf("%s: no encoder library\n", c.name);
            continue;
        }
        const std::string inLine = Folder("inline") + "/" + c.name;
        const std::string queued = Folder("queued") + "/" + c.name;
        const std::vector<uint8_t> expected = InLine(c.format, c.depth, inLine, 60);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Queued(Settings(c.format, c.depth), queued, 60), expected);
        EXPECT_TRUE(test::PartFiles(test::TempPath("queued")).empty());
        ++compared;
    }
    if (compared == 0) GTEST_SKIP() << "no encoder library is installed";
}

// An encoder that takes its time over every block, writing the blocks as they come to a part
// file it renames at Done; optionally failing at one block as a full disk would.
class SlowEncoder final : public TEncoderOut {
public:
    struct Log {
        std::atomic<int> encoded{0}, alive{0};
    };
    SlowEncoder(const OutputFileJob& job, std::chrono::milliseconds delay, int failAt, Log& log)
        : name_(job.FileName), part_(job.FileName + ".slow.part"), buffer_(job.Buffer),
          delay_(delay), failAt_(failAt), log_(log), file_(part_, std::ios::binary) {
        ++log_.alive;
    }
    ~SlowEncoder() override {
        file_.close();
        if (!placed_) fs::remove(part_);
        --log_.alive;
    }
    void DoOutput(uint32_t len) override {
        if (Failed()) return;
        std::this_thread::sleep_for(delay_);
        if (++log_.encoded == failAt_) {
            file_.close();
            fs::remove(part_);
            FailWrite(name_, "No space left on device");
            return;
        }
        file_.write(reinterpret_cast<const char*>(buffer_), std::streamsize(len));
    }
    bool Done() override {
        file_.close();
        if (Failed()) return false;
        fs::rename(part_, name_);
        placed_ = true;
        return true;
    }

private:
    std::string name_, part_;
    const uint8_t* buffer_;
    std::chrono::milliseconds delay_;
    int failAt_;
    Log& log_;
    std::ofstream file_;
    bool placed_ = false;
};

RenderFileSettings SlowSettings(std::chrono::milliseconds delay, int failAt, SlowEncoder::Log& log,
                                std::atomic<bool>& stopped) {
    RenderFileSettings s = Settings(ofMp3, wdPcm16);
    s.Encoders = [=, &log](const OutputFileJob& job, std::string&) {
        return std::make_unique<SlowEncoder>(job, delay, failAt, log);
    };
    s.Stopped = [&stopped] { return stopped.load(); };
    return s;
}

// The render's master file on a slow encoder, blocks of the tone written one at a time.
struct SlowRender {
    SlowEncoder::Log log;
    std::atomic<bool> stopped{false};
    test::FakeOutputHost host;
    TRenderFiles files;
    std::string folder;
    std::vector<float> l, r;

    SlowRender(std::chrono::milliseconds delay, int failAt, const std::string& name)
        : folder(Folder(name)) {
        files.Start(SlowSettings(delay, failAt, log, stopped));
    }
    std::string File() const { return folder + "/x.mp3"; }
    bool Create() { return files.CreateFile(0, File(), host); }
    void Write(int n) {
        Tone(n, l, r);
        files.WriteChannelBlock(0, l.data(), r.data());
    }
};

// The render waits for room in the queue: every block arrives, in order, and the render is
// never more than the queue's length ahead of the encoder.
TEST(QueuedEncoder, SlowEncoderHoldsTheRenderBackWithoutLosingABlock) {
    SlowRender render(5ms, 0, "slow");
    ASSERT_TRUE(render.Create());
    std::vector<uint8_t> expected;
    std::vector<int16_t> block(2 * kFrames);
    const int blocks = 3 * int(TQueuedEncoderOut::kBlocks);
    for (int n = 0; n < blocks; ++n) {
        render.Write(n);
        EXPECT_LE(n + 1 - render.log.encoded, int(TQueuedEncoderOut::kBlocks) + 1) << n;
        ConvertBlock16(render.l.data(), render.r.data(), kFrames, 1, 1, block.data());
        const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
        expected.insert(expected.end(), bytes, bytes + 4 * kFrames);
    }
    render.files.Close(0, 0, render.host);
    EXPECT_EQ(render.log.encoded, blocks);
    EXPECT_TRUE(render.files.ErrorMsg().empty());
    EXPECT_EQ(test::ReadBytes(render.File()), expected);
    EXPECT_EQ(render.log.alive, 0);
}

// A full disk in the encoder: the render's next block finds the output failed with the
// encoder's text, and nothing is left of the file.
TEST(QueuedEncoder, EncoderFailureStopsItsOutputWithItsText) {
    SlowRender render(1ms, 4, "failing");
    ASSERT_TRUE(render.Create());
    int written = 0;
    for (; written < 100 && render.files.IsOpen(0); ++written) {
        render.Write(written);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_FALSE(render.files.IsOpen(0));
    EXPECT_LT(written, 100);
    EXPECT_EQ(render.files.ErrorMsg(),
              "Could not write audio file " + render.File() + ": No space left on device");
    render.files.Close(0, 0, render.host);
    EXPECT_TRUE(fs::is_empty(render.folder));
}

// Stop while the render waits on an encoder that takes 50 ms a block, and while the render
// has ended with blocks still queued: the render and the encoder are through within 200 ms
// and no file or part of one is left.
TEST(QueuedEncoder, StopDuringASlowEncoderEndsBothAndLeavesNoFile) {
    for (bool waiting : {true, false}) {
        SCOPED_TRACE(waiting ? "render waiting for the queue" : "render at its end");
        SlowRender render(50ms, 0, "stopped");
        ASSERT_TRUE(render.Create());
        const int blocks = waiting ? 100 : int(TQueuedEncoderOut::kBlocks);
        Clock::time_point stop;
        std::thread user([&] {
            std::this_thread::sleep_for(100ms);
            stop = Clock::now();
            render.stopped = true;
        });
        int written = 0;
        for (; written < blocks && !render.stopped; ++written)
            render.Write(written);
        if (!waiting) user.join();
        render.files.Close(0, 0, render.host);
        const auto ended = Clock::now();
        if (waiting) user.join();
        EXPECT_LT(ended - stop, 200ms);
        EXPECT_LT(written, 100);
        EXPECT_EQ(render.log.alive, 0);
        EXPECT_TRUE(fs::is_empty(render.folder));
        EXPECT_TRUE(render.files.ErrorMsg().empty());
    }
}

} // namespace
} // namespace tv::engine
