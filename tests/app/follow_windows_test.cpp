// The follow thread in the program: a real render of the example song to the null speakers in
// real time lights the player piano's keys of its ticked track, scrolls the roll per its way of
// following, and ends with the render.
#include "app/hosts/follow_transport.h"
#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/windows/follow_windows.h"
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "example_render_fixture.h"
#include "platform/audio_null.h"
#include "player/ui/player_piano_form.h"

#include <QTabWidget>

#include <gtest/gtest.h>

#include <set>

namespace tv::test {
namespace {

class FollowThreadPlaying : public ExampleSongRenderTest {
protected:
    void BeforeSong() override { ShowMainWindow(); }
    void TearDown() override {
        FollowWindows() = FollowWindowHooks{};
        ExampleSongRenderTest::TearDown();
    }
    void Play() {
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
        RenderRequest request;
        request.Line = true;
        ws->Play.Playing = true;
        ws->Render = ws->RenderFactory(*ws, request);
        ASSERT_NE(ws->Render, nullptr);
    }
};

TEST_F(FollowThreadPlaying, LightsTickedKeysScrollsTheRollAndEndsWithTheSong) {
    auto* piano = main->Windows.Get<TSKeyboardForm>();
    ASSERT_NE(piano, nullptr);
    piano->CreateTrackList();
    for (int t = 1; t < 256; ++t)
        piano->Keys.Tracks[size_t(t)] = t == 2; // only the second track's keys
    piano->show();
    std::vector<int> scrolls;
    FollowWindows().RollFollow = [&](int32_t tick) { scrolls.push_back(tick); };
    FollowWindows().RollViews = [] {
        return engine::FollowViewState{engine::FollowScrollTo::Tick, true};
    };
    main->PageControl1->setCurrentIndex(kPianoRollPage);
    std::set<int> holders;
    Play();
    ASSERT_TRUE(WaitFor([&] { return ws->Follow.IsRunning(); }, 30));
    ASSERT_TRUE(WaitFor(
        [&] {
            for (int k = 0; k < 128; ++k)
                if (piano->LiveNotes[size_t(k)] != 0) holders.insert(piano->LiveNotes[size_t(k)]);
            return scrolls.size() > 20 && !holders.empty();
        },
        120));
    EXPECT_EQ(holders, std::set<int>{2});
    EXPECT_TRUE(std::is_sorted(scrolls.begin(), scrolls.end()));
    // The mini view and the automation recordings read the tick heard.
    EXPECT_GT(ws->Render->PositionTick(), 0);

    // Off the roll's page nothing scrolls.
    main->PageControl1->setCurrentIndex(kTracksPage);
    Pump();
    const size_t before = scrolls.size();
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_LE(scrolls.size(), before + 1); // one may have been on its way
    // The song ends and the follow thread with it.
    ASSERT_TRUE(WaitFor([&] { return !ws->Follow.IsRunning(); }, 120));
    ws->Render.reset();
}

} // namespace
} // namespace tv::test
