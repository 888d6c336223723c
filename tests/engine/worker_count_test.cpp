// One worker against two, four and seven: the same notes, controllers and pieces give the same
// output bit for bit, whichever worker renders a channel.
#include "voice_loop_fixture.h"

#include "engine/float_mode.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace tv::test {
namespace {

class WorkerCountTest : public VoiceLoopTest {};

// Which channel note n of the song plays on.
using ChannelOfNote = int (*)(int n);

std::vector<float> RenderSong(int workers, RPresetData& a, RPresetData& b, ChannelOfNote channel,
                              int notes) {
    VoiceRig rig(workers);
    std::vector<TrackDataRec*> started;
    for (int n = 0; n < notes; ++n) {
        started.push_back(rig.NoteOn(n % 2 ? &a : &b, channel(n), 48 + n % 40, 60 + n * 2 % 64));
        rig.Render(300 + 37 * (n % 24), 517); // pieces that do not line up with the blocks
        if (n % 3 == 2) rig.NoteOff(started[size_t(n - 2)]);
        if (n == 10) rig.Controller(2, 1, 90);
        if (n == 12) rig.PitchWheel(3, 4000);
    }
    rig.Workers().ReleaseChannelNotes(255, false);
    rig.Render(20000, 1024);
    std::vector<float> out = rig.Left;
    out.insert(out.end(), rig.Right.begin(), rig.Right.end());
    return out;
}

TEST_F(WorkerCountTest, AnyNumberOfWorkersGivesTheSameOutput) {
    RPresetData& a = Zone(waves::Sine(100, 10), 900, 1000,
                          {{gen::sampleModes, 1},
                           {gen::initialFilterFc, 7000},
                           {gen::vibLfoToPitch, 30},
                           {gen::releaseVolEnv, -2400}});
    RPresetData& b = Zone(waves::Sine(37, 30), 37, 74,
                          {{gen::sampleModes, 3}, {gen::pan, 300}, {gen::releaseVolEnv, -3000}});
    struct Case {
        const char* name;
        ChannelOfNote channel;
        int notes;
    };
    // Notes spread over six channels, few and many (more voices than fill the lanes of several
    // shares); and most notes held on one channel, which outweighs the others together and
    // makes the shares uneven.
    const auto sixChannels = [](int n) { return n % 6; };
    const Case cases[] = {
        {"six channels", sixChannels, 24},
        {"six channels, many notes", sixChannels, 96},
        {"one heavy channel", [](int n) { return n % 5 == 4 ? 1 + n % 3 : 0; }, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> one = RenderSong(1, a, b, c.channel, c.notes);
        float peak = 0;
        for (float x : one)
            peak = std::max(peak, std::abs(x));
        EXPECT_GT(peak, 1000);
        for (int workers : {2, 4, 7}) {
            SCOPED_TRACE(workers);
            const std::vector<float> many = RenderSong(workers, a, b, c.channel, c.notes);
            ASSERT_EQ(many.size(), one.size());
            EXPECT_EQ(std::memcmp(many.data(), one.data(), one.size() * sizeof(float)), 0);
        }
    }
}

// Notes of the block-end and piece-start songs: enough voices to be dealt into several shares.
constexpr int kSharedNotes = 48;

// The block end of every channel runs once per block, on whichever worker rendered the channel,
// and receives the channel's whole block: the same for one worker as for four.
std::vector<std::vector<float>> MovedBlocks(int workers, RPresetData& a, RPresetData& b,
                                            std::array<int, engine::kNumChannels>& calls) {
    VoiceRig rig(workers);
    std::vector<std::vector<float>> moved(engine::kNumChannels);
    std::vector<float> left(engine::kBufferSize), right(engine::kBufferSize);
    calls.fill(0);
    rig.Workers().SetChannelBlockEnd([&](int ch) {
        ++calls[size_t(ch)];
        // Per channel: one worker per block, blocks ordered by the workers' gates.
        std::vector<float> l(engine::kBufferSize), r(engine::kBufferSize);
        rig.Workers().MoveChannelBuffers(ch, l.data(), r.data());
        std::vector<float>& out = moved[size_t(ch)];
        out.insert(out.end(), l.begin(), l.end());
        out.insert(out.end(), r.begin(), r.end());
    });
    for (int n = 0; n < kSharedNotes; ++n) {
        rig.NoteOn(n % 2 ? &a : &b, n % 5, 50 + n, 70 + n);
        rig.Render(611, 700);
    }
    rig.Render(3 * engine::kBufferSize, 900);
    return moved;
}

TEST_F(WorkerCountTest, ChannelBlockEndRunsOncePerBlockWithTheWholeBlock) {
    RPresetData& a = Zone(waves::Sine(100, 10), 900, 1000, {{gen::sampleModes, 1}});
    RPresetData& b = Zone(waves::Sine(37, 30), 37, 74, {{gen::sampleModes, 1}, {gen::pan, 300}});
    std::array<int, engine::kNumChannels> oneCalls{}, manyCalls{};
    const auto one = MovedBlocks(1, a, b, oneCalls);
    const auto many = MovedBlocks(4, a, b, manyCalls);
    const int blocks = (kSharedNotes * 611 + 3 * engine::kBufferSize) / engine::kBufferSize;
    for (int ch = 0; ch < engine::kNumChannels; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(oneCalls[size_t(ch)], blocks);
        EXPECT_EQ(manyCalls[size_t(ch)], blocks);
        ASSERT_EQ(many[size_t(ch)].size(), one[size_t(ch)].size());
        EXPECT_EQ(many[size_t(ch)], one[size_t(ch)]);
    }
    float peak = 0;
    for (float x : one[3])
        peak = std::max(peak, std::abs(x));
    EXPECT_GT(peak, 1000);
}

// The piece start of every channel runs once per piece, on the thread that renders the channel
// and before it does: the channel's buffers are still empty then, for one worker as for four.
TEST_F(WorkerCountTest, PieceStartRunsForEveryChannelBeforeItRenders) {
    RPresetData& a = Zone(waves::Sine(100, 10), 900, 1000, {{gen::sampleModes, 1}});
    for (int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        VoiceRig rig(workers);
        std::array<int, engine::kNumChannels> calls{};
        std::array<bool, engine::kNumChannels> rendered{};
        std::vector<std::vector<float>> scratch(engine::kNumChannels,
                                                std::vector<float>(2 * engine::kBufferSize));
        rig.Workers().SetChannelPieceStart([&](int ch) {
            ++calls[size_t(ch)]; // each channel on one thread per piece
            std::vector<float>& s = scratch[size_t(ch)];
            std::fill(s.begin(), s.end(), 0.0f);
            rig.Workers().TakeChannelBuffers(ch, s.data(), s.data() + engine::kBufferSize, 0,
                                             engine::kBufferSize);
            for (float x : s)
                rendered[size_t(ch)] = rendered[size_t(ch)] || x != 0;
        });
        for (int n = 0; n < kSharedNotes; ++n) {
            rig.NoteOn(&a, n % 5, 50 + n, 70 + n);
            rig.Render(611, 700);
        }
        const int pieces = calls[engine::kNumChannels - 1];
        EXPECT_GE(pieces, kSharedNotes);
        for (int ch = 0; ch < engine::kNumChannels; ++ch) {
            EXPECT_EQ(calls[size_t(ch)], pieces) << ch;
            EXPECT_FALSE(rendered[size_t(ch)]) << ch;
        }
        float peak = 0;
        for (float x : rig.Left)
            peak = std::max(peak, std::abs(x));
        EXPECT_GT(peak, 1000);
    }
}

// Every share computes in the floating-point mode of the thread that renders the piece: the render
// thread flushes denormals, and a worker thread that did not would keep denormal filter and reverb
// tails, many times slower and not the numbers one worker computes.
TEST_F(WorkerCountTest, SharesComputeInTheFloatModeOfTheRenderThread) {
    RPresetData& a = Zone(waves::Sine(100, 10), 900, 1000, {{gen::sampleModes, 1}});
    const engine::FloatMode before = engine::ThisThreadFloatMode();
    std::atomic<int> onWorkers{0}, otherMode{0};
    {
        // The mode is set after the workers' threads start, as the render thread sets it.
        VoiceRig rig(4);
        engine::FlushDenormalsOnThisThread();
        const engine::FloatMode flushing = engine::ThisThreadFloatMode();
        ASSERT_NE(flushing, before);
        const std::thread::id caller = std::this_thread::get_id();
        rig.Workers().SetChannelPieceStart([&](int) {
            if (std::this_thread::get_id() != caller) ++onWorkers;
            if (engine::ThisThreadFloatMode() != flushing) ++otherMode;
        });
        for (int n = 0; n < kSharedNotes; ++n) {
            rig.NoteOn(&a, n % 5, 50 + n, 70 + n);
            rig.Render(611, 700);
        }
    }
    engine::SetThisThreadFloatMode(before);
    EXPECT_GT(onWorkers, 0); // shares ran on the workers' own threads
    EXPECT_EQ(otherMode, 0);
}

} // namespace
} // namespace tv::test
