// Bank writes through the live engine's gate while notes sound and start: every write runs on
// the engine thread between two blocks, and the sound goes on.
#include "banks/zone_edits.h"
#include "live_engine_fixture.h"

#include <atomic>
#include <cmath>

namespace tv::test {
namespace {

using LiveEngineBankGate = LiveEngineTest;

TEST_F(LiveEngineBankGate, WritesRunOnTheEngineThreadWhileNotesStart) {
    std::atomic<int64_t> squares{0};
    std::atomic<int> blocks{0};
    TRenderLive::SetObserver({[&](const int16_t* frames, int count) {
        int64_t sum = 0;
        for (int i = 0; i < count * 2; ++i)
            sum += int64_t(frames[i]) * frames[i];
        squares += sum;
        ++blocks;
    }});
    auto live = Started();
    live->PlayOneNote(Sound(), 0, 0, 100, 60); // held through the writes
    RInstData& inst = *preset->Layers[1].Inst;
    std::atomic<bool> done{false};
    // Repeated note starts from another thread read the zone being written.
    std::thread player([&] {
        for (int n = 0; !done; n = (n + 1) % 12) {
            live->PlayOneNote(Sound(), 0, 0, 90, 64 + n);
            live->PlayOneNote(Sound(), 0, 0, 0, 64 + n);
            std::this_thread::sleep_for(20ms);
        }
    });
    const std::thread::id window = std::this_thread::get_id();
    int onWindowThread = 0, ran = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::function<void()> write = [&] {
            ++ran;
            onWindowThread += std::this_thread::get_id() == window;
            SetIgen(inst.SplitIGENs.back(), 8, int16_t(4000 + i % 8000)); // filter cutoff
        };
        if (!live->RunBetweenBlocks(write, 10000)) {
            ADD_FAILURE() << "write " << i << " was not carried out";
            break;
        }
    }
    done = true;
    player.join();
    EXPECT_EQ(ran, 1000);
    EXPECT_EQ(onWindowThread, 0);
    EXPECT_TRUE(live->IsNotePlaying(60));
    const int before = blocks;
    squares = 0;
    ASSERT_TRUE(WaitFor([&] { return blocks >= before + 4; }));
    EXPECT_GT(squares.load(), 0) << "the held note went silent";
    live->Stop();
    live->Wait();
    // An ended engine runs the write on the caller's thread.
    bool here = false;
    EXPECT_TRUE(live->RunBetweenBlocks([&] { here = std::this_thread::get_id() == window; }));
    EXPECT_TRUE(here);
}

} // namespace
} // namespace tv::test
