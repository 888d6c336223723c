// The render's ownership: its owner's Stop from another thread at any moment of its life, then
// the owner lets it go; the destructor waits for the thread, so nothing of a render is used
// after it is gone and every render ends exactly once.
#include "song_render_fixture.h"

#include <chrono>
#include <thread>

namespace tv::engine {
namespace {

using RenderLifecycle = test::SongRenderTest;

TEST_F(RenderLifecycle, TwoHundredStartsStoppedFromAnotherThread) {
    SoundTrack(1, 0);
    for (int i = 0; i < 16; ++i)
        song.Note(1, i * 240, 60 + i % 12, 200);
    song.Finish();
    constexpr int kRuns = 200;
    for (int run = 0; run < kRuns; ++run) {
        // To the speakers (the instant null device) so that the output ring and its device
        // thread take part; the stop comes early, late, or after the end.
        std::unique_ptr<TRender> render = TRender::Start(false, false, true);
        ASSERT_NE(render, nullptr) << run;
        std::thread stopper([&render, run] {
            std::this_thread::sleep_for(std::chrono::microseconds(run % 10 * 300));
            render->Stop();
        });
        stopper.join();
        render.reset(); // waits for the thread
        ASSERT_FALSE(RunState().RenderActive) << run;
    }
    EXPECT_EQ(host.DoneCount(), kRuns);
}

TEST_F(RenderLifecycle, OwnerLeavingStopsAPausedRender) {
    SoundTrack(1, 0);
    song.Note(1, 0, 60, 3840);
    song.Finish();
    std::atomic<bool> paused{false};
    std::unique_ptr<TRender> render;
    OnEvent = [&](const test::HostEvent& e) {
        if (e.What == test::HostEvent::Beat && !paused.exchange(true)) Running()->Pause(true);
    };
    render = TRender::Start(false, false, true);
    ASSERT_NE(render, nullptr);
    while (!paused)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    render.reset(); // the closed pause gate does not hold the owner
    EXPECT_EQ(host.DoneCount(), 1);
    EXPECT_FALSE(RunState().RenderActive);
}

} // namespace
} // namespace tv::engine
