// Steering a running render from outside: seek refusals and jumps, stop during the merge and
// while the end plays out, a preset change that changes nothing. The calls are made from the
// host's message handler, i.e. while the render thread waits for the window side.
#include "core/song.h"
#include "song_render_fixture.h"

namespace tv::engine {
namespace {

using engine::DecideSeek;
using engine::SeekAnswer;
using engine::SeekInputs;
using test::SongRenderTest;

TEST(DecideSeek, RefusesWhatCannotBeSoughtAndJumpsBeyondTheEnd) {
    SeekInputs ok;
    ok.NumEvents = 10;
    ok.RenderActive = true;
    ok.LastEvent = 9;
    ok.LastEventTick = 4800;
    struct Case {
        const char* what;
        SeekInputs in;
        int32_t target;
        SeekAnswer answer;
    };
    auto with = [&](auto change) {
        SeekInputs in = ok;
        change(in);
        return in;
    };
    const Case cases[] = {
        {"seek", ok, 960, SeekAnswer::Seek},
        {"to the last event", ok, 4800, SeekAnswer::Seek},
        {"beyond the last event", ok, 4801, SeekAnswer::ToEnd},
        {"no list", with([](SeekInputs& i) { i.NumEvents = 0; }), 0, SeekAnswer::Refused},
        {"writing a file", with([](SeekInputs& i) { i.WritingFile = true; }), 0,
         SeekAnswer::Refused},
        {"not active", with([](SeekInputs& i) { i.RenderActive = false; }), 0, SeekAnswer::Refused},
        {"stopping", with([](SeekInputs& i) { i.StopRequested = true; }), 0, SeekAnswer::Refused},
        {"after the stop mark", with([](SeekInputs& i) { i.PlayRangeStop = 960; }), 961,
         SeekAnswer::Refused},
        {"at the stop mark", with([](SeekInputs& i) { i.PlayRangeStop = 960; }), 960,
         SeekAnswer::Seek},
        {"bad last event", with([](SeekInputs& i) { i.LastEvent = 10; }), 0, SeekAnswer::Refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideSeek(c.in, c.target), c.answer) << c.what;
}

class RenderSteering : public SongRenderTest {
protected:
    // A two-bar song: beats at 0, 480 ... and the tail's beats.
    void TwoBars() {
        SoundTrack(1, 0);
        song.Note(1, 0, 60, 3840);
    }
    int Beats() const { return int(framesAtBeat.size()); }
    // Renders again with a seek to target at the given beat; the beats applied.
    int BeatsSeekingAt(int beat, int32_t target) {
        framesAtBeat.clear();
        int seen = 0;
        OnEvent = [&, beat, target](const test::HostEvent& e) {
            if (e.What == test::HostEvent::Beat && ++seen == beat) Running()->GoToWhen(target);
        };
        EXPECT_TRUE(Render());
        OnEvent = nullptr;
        return Beats();
    }
};

TEST_F(RenderSteering, SeekBackToTheStartReplaysTheBeats) {
    TwoBars();
    ASSERT_TRUE(Render());
    const int beats = Beats();
    EXPECT_EQ(BeatsSeekingAt(3, 0), beats + 3); // beats 0, 480 and 960 again
    EXPECT_EQ(host.DoneCount(), 2);
}

TEST_F(RenderSteering, SeekBeyondTheLastEventEndsTheSong) {
    TwoBars();
    ASSERT_TRUE(Render());
    const int beats = Beats();
    EXPECT_EQ(BeatsSeekingAt(2, 1 << 30), 2);
    EXPECT_LT(2, beats);
}

TEST_F(RenderSteering, RefusedSeeksChangeNothing) {
    TwoBars();
    ASSERT_TRUE(Render());
    const int beats = Beats();
    const int64_t all = frames;
    framesAtBeat.clear();
    frames = 0;
    OnEvent = [&](const test::HostEvent& e) {
        if (e.What != test::HostEvent::Beat) return;
        Song().PlayRangeStop = 960;
        Running()->GoToWhen(1920); // beyond the stop mark
        Song().PlayRangeStop = 0;
        Running()->NewPreset(1);   // the track's program already plays
        Running()->NewPreset(300); // no such track
    };
    ASSERT_TRUE(Render());
    EXPECT_EQ(Beats(), beats);
    EXPECT_EQ(frames, all);
}

TEST_F(RenderSteering, StopDuringTheMergeAbandonsTheRender) {
    SoundTrack(1, 0);
    for (int i = 0; i < 400; ++i)
        song.Note(1, i * 120, 60, 60);
    // The merge runs before the render's owner holds it: a stop then is the stop request.
    host.OnStatus = [](int, const std::string& text) {
        if (text.starts_with("Preparing data for playback ... ") && text.ends_with("%"))
            engine::StopRequested() = true;
    };
    EXPECT_TRUE(Render());
    const std::vector<std::string> status = host.Status(0);
    EXPECT_NE(std::find(status.begin(), status.end(), "Stopped"), status.end());
    EXPECT_EQ(std::find(status.begin(), status.end(), "Done"), status.end());
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(host.DoneCount(), 1);
    EXPECT_FALSE(engine::RunState().RenderActive);
    EXPECT_EQ(Song().TrackInfo[1].Data[0].NoteOffEvent, nullptr);
}

// A stop while the end plays out is ignored: the tail is rendered to the end mark. Before
// that, a stop ends the render early.
TEST_F(RenderSteering, StopIsIgnoredOnceTheEndIsReached) {
    TwoBars();
    ASSERT_TRUE(Render());
    const int64_t all = frames;
    for (bool atEnd : {true, false}) {
        SCOPED_TRACE(atEnd);
        frames = 0;
        OnEvent = [&](const test::HostEvent& e) {
            if (e.What != test::HostEvent::Levels) return;
            if (engine::RunState().PlayEnding == atEnd) Running()->Stop();
        };
        ASSERT_TRUE(Render());
        if (atEnd)
            EXPECT_EQ(frames, all);
        else
            EXPECT_LT(frames, all);
    }
}

TEST_F(RenderSteering, PauseClosesTheGateUntilResumed) {
    TwoBars();
    std::atomic<bool> paused{false};
    int seen = 0;
    OnEvent = [&](const test::HostEvent& e) {
        if (e.What != test::HostEvent::Beat || ++seen != 2) return;
        engine::TRender* r = Running();
        r->Pause(true);
        EXPECT_TRUE(engine::RunState().PlayPaused);
        EXPECT_FALSE(r->WaitHere().IsSet());
        paused = true;
        r->Pause(false);
    };
    ASSERT_TRUE(Render());
    EXPECT_TRUE(paused);
    EXPECT_FALSE(engine::RunState().PlayPaused);
}

} // namespace
} // namespace tv::engine
