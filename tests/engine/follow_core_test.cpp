// The follow step on a hand-made merged list with a fake frame clock and a recording sink: the
// tick rate from tempo, speed and automation, loop jumps, what the walk reports, seeks and the
// end; and the follow thread itself on the same fake clock.
#include "core/song_records.h"
#include "engine/render/follow_thread.h"
#include "engine/render/merged_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <future>
#include <string>

namespace tv::engine {
namespace {

constexpr uint32_t kRate = 48000;
constexpr uint64_t kFramesPerCycle = kRate * 15 / 1000;

struct RecordingSink : FollowSink {
    std::vector<std::string> keys, controllers, programs, beats, sung, walked;
    std::vector<int32_t> scrolls, jumps;
    FollowViewState views;
    int loopsLeft = 0;
    int32_t position = -1;
    bool TrackPlays(int track) override { return track != 2; }
    void KeyNote(int track, int key, bool on) override {
        keys.push_back(std::to_string(track) + (on ? " on " : " off ") + std::to_string(key));
    }
    void ControllerChanged(int track, int c, int v) override {
        controllers.push_back(std::to_string(track) + ":" + std::to_string(c) + "=" +
                              std::to_string(v));
    }
    void ProgramChanged(int track, uint32_t p) override {
        programs.push_back(std::to_string(track) + ":" + std::to_string(p));
    }
    void BeatPassed(uint32_t ix, int32_t tick, float s) override {
        beats.push_back(std::to_string(ix) + "@" + std::to_string(tick) + "/" +
                        std::to_string(int(s * 1000)));
    }
    void Sung(int item) override { sung.push_back(std::to_string(item)); }
    void EventWalked(const TrackDataRec& ev) override { walked.push_back(std::to_string(ev.When)); }
    FollowViewState Views() override { return views; }
    void Scroll(int32_t tick) override { scrolls.push_back(tick); }
    void LoopJump(int32_t tick) override {
        jumps.push_back(tick);
        --loopsLeft; // the render counts its loops down ahead of the speakers
    }
    void Position(int32_t tick) override { position = tick; }
};

class FollowTest : public testing::Test {
protected:
    std::deque<TrackDataRec> records;
    std::vector<TrackDataRec*> events;
    std::vector<TChord> chords;
    RecordingSink sink;
    uint64_t frames = 0;

    TrackDataRec& Add(int32_t when, uint8_t status, uint8_t note = 0, uint8_t vel = 0,
                      uint16_t track = 1) {
        TrackDataRec& e = records.emplace_back();
        e.When = when;
        e.Ctrl = status;
        e.Note = note;
        e.Vel = vel;
        e.Trck = track;
        events.push_back(&e);
        return e;
    }
    void Tempo(int32_t when, int32_t tempo) { Add(when, kMeta, 0x51).Tempo = tempo; }
    void Note(int32_t when, uint8_t key, int32_t length, uint16_t track = 1) {
        Add(when, kNoteOn, key, 100, track);
        Add(when + length, kNoteOff, key, 0, track);
    }
    // Sorted by tick with the end mark last, as the render's list.
    void Finish(int32_t end) {
        std::stable_sort(events.begin(), events.end(),
                         [](auto* a, auto* b) { return a->When < b->When; });
        Add(end, kEndMark);
    }
    FollowSong Song0() {
        FollowSong s;
        s.Events = events;
        s.PPQN = 480;
        s.Tempo = 500000;
        s.SampleRate = kRate;
        s.FullStopWhen = events.empty() ? 0 : events.back()->When;
        s.NumTracks = 4;
        s.Chords = &chords;
        s.LyricsNote = 5;
        s.LoopsLeft = [this] { return sink.loopsLeft; };
        return s;
    }
    // Cycles of 15 ms until the core ends or the count is reached; the cycles run.
    int Run(FollowCore& core, int cycles) {
        for (int i = 0; i < cycles; ++i) {
            frames += kFramesPerCycle;
            if (!core.Cycle(frames)) return i + 1;
        }
        return cycles;
    }
};

TEST_F(FollowTest, FollowCoreTickRateFromTempoSpeedAndResolution) {
    struct Case {
        int32_t tempo;
        float factor;
        int ppqn;
        int32_t tick; // after one second
    } cases[] = {{500000, 1, 480, 960},    {250000, 1, 480, 1920}, {500000, 2, 480, 1920},
                 {500000, 0.5f, 480, 480}, {500000, 1, 96, 192},   {600000, 1, 480, 800}};
    for (const Case& c : cases) {
        events.clear();
        records.clear();
        Finish(100000);
        FollowSong s = Song0();
        s.Tempo = c.tempo;
        s.TempoFactor = c.factor;
        s.PPQN = c.ppqn;
        FollowCore core(s, sink);
        frames = 1000;
        ASSERT_TRUE(core.Start(frames));
        frames += kRate;
        ASSERT_TRUE(core.Cycle(frames));
        EXPECT_EQ(core.FollowTick(), c.tick) << c.tempo << " x" << c.factor << " " << c.ppqn;
        EXPECT_EQ(sink.position, c.tick);
    }
}

TEST_F(FollowTest, FollowCoreTempoEventAndAutomationChangeTheRateFromTheNextCycle) {
    Tempo(480, 250000);
    Finish(100000);
    TempoFactorLog factors;
    factors.Append(2, 2000); // twice as fast from tick 2000
    FollowSong s = Song0();
    s.Factors = &factors;
    FollowCore core(s, sink);
    ASSERT_TRUE(core.Start(0));
    std::vector<int32_t> steps;
    int32_t last = 0;
    while (core.FollowTick() < 3000) {
        Run(core, 1);
        steps.push_back(core.FollowTick() - last);
        last = core.FollowTick();
    }
    // 14.4 ticks a cycle; the cycle that passes 480 sets the new tempo for the next one.
    EXPECT_NEAR(steps[0], 14, 1);
    size_t passed = 0;
    while (passed < steps.size() && 14.4 * double(passed + 1) <= 480)
        ++passed;
    EXPECT_NEAR(steps[passed], 14, 1);
    EXPECT_NEAR(steps[passed + 1], 29, 1);
    EXPECT_NEAR(steps.back(), 58, 1); // the speed automation doubled it again past 2000
    EXPECT_EQ(core.Tempo(), 250000);
}

TEST_F(FollowTest, FollowCoreOutputRestartIsTheNewBase) {
    Finish(100000);
    FollowCore core(Song0(), sink);
    frames = 96000;
    ASSERT_TRUE(core.Start(frames));
    Run(core, 10);
    const int32_t before = core.FollowTick();
    frames = 0; // the speakers were reset
    ASSERT_TRUE(core.Cycle(frames));
    EXPECT_EQ(core.FollowTick(), before);
    Run(core, 1);
    EXPECT_NEAR(core.FollowTick() - before, 14, 1);
}

TEST_F(FollowTest, FollowCoreLoopJumpsBackWithTheLoopTempoAndRunsOnAfterTheLastLoop) {
    // A loop from bar 5 to bar 9 (4/4, 480): ticks 7680 to 15360; tempo 250000 at bar 3 holds
    // at the loop start, 1000000 at bar 6 inside it.
    Tempo(3840, 250000);
    Tempo(9600, 1000000);
    Note(8000, 60, 100);
    Finish(20000);
    sink.loopsLeft = 2;
    FollowSong s = Song0();
    s.Looping = true;
    s.LoopStart = 7680;
    s.PlayStopTick = 15360;
    FollowCore core(s, sink);
    ASSERT_TRUE(core.Start(0));
    int32_t afterJump = -1, tempoAfterJump = 0;
    for (int i = 0; i < 100000 && Run(core, 1) == 1; ++i)
        if (sink.jumps.size() == 1 && afterJump < 0) {
            afterJump = core.FollowTick();
            tempoAfterJump = core.Tempo();
        }
    EXPECT_EQ(sink.jumps, (std::vector<int32_t>{7680, 7680}));
    EXPECT_GE(afterJump, 7680);
    EXPECT_LT(afterJump, 7680 + 10);
    EXPECT_EQ(tempoAfterJump, 250000);
    EXPECT_GT(core.FollowTick(), 20000); // to the song's end after the last loop
    // The note in the loop lit on each of the three passes.
    EXPECT_EQ(std::count(sink.keys.begin(), sink.keys.end(), "1 on 60"), 3);
}

TEST_F(FollowTest, FollowCoreWalkReportsWhatTheDisplaysShow) {
    Note(10, 60, 50, 1);
    Note(10, 62, 50, 2);  // a track that does not play
    Note(500, 64, 50, 1); // at the stop mark
    for (uint8_t c : {0, 1, 7, 8, 10, 11, 32})
        Add(20, kController, c, 90, 3);
    Add(30, kProgramChange, 0, 0, 3).Pointr = 2;
    TrackDataRec& beat = Add(40, kBeat);
    beat.Pointr = 3;
    beat.BeatTime = 1.5f;
    chords = {{"C", 50, 0, false}, {"G", 60, 4, true}, {"Am", 70, 7, false}};
    Add(50, kMeta, 127, 1, 1).Pointr = 0;
    Add(60, kMeta, 127, 1, 1).Pointr = 1; // attached to a syllable
    Add(70, kMeta, 127, 1, 1).Pointr = 9; // no such chord
    Add(80, kMeta, 5, 0, 1).NLength = 3;  // a syllable
    TrackDataRec& silent = Add(90, kMeta, 5, 0, 1);
    silent.Silent = true;
    Add(95, kMeta, 1, 0, 1).NLength = 8; // a text, not the lyrics' type
    Finish(2000);
    FollowSong s = Song0();
    s.PlayStopTick = 500;
    FollowCore core(s, sink);
    ASSERT_TRUE(core.Start(0));
    Run(core, 10000);
    EXPECT_EQ(sink.keys, (std::vector<std::string>{"1 on 60", "1 off 60"}));
    EXPECT_EQ(sink.controllers,
              (std::vector<std::string>{"3:0=90", "3:7=90", "3:8=90", "3:10=90", "3:32=90"}));
    EXPECT_EQ(sink.programs, (std::vector<std::string>{"3:2"}));
    EXPECT_EQ(sink.beats, (std::vector<std::string>{"2@40/1500"}));
    EXPECT_EQ(sink.sung, (std::vector<std::string>{"0", "3"}));
    EXPECT_GT(core.FollowTick(), 500); // ended at the stop mark
    EXPECT_LT(core.FollowTick(), 600);
}

TEST_F(FollowTest, FollowCoreBackwardSeekWalksAgainAndTheLastEntryIsNeverHandled) {
    Note(100, 60, 100);
    Note(1500, 62, 100);
    Note(2600, 64, 100);
    Finish(3000);
    Add(3000, kNoteOn, 70, 100); // past the end mark: never handled
    FollowCore core(Song0(), sink);
    ASSERT_TRUE(core.Start(0));
    while (core.FollowTick() < 2000)
        Run(core, 1);
    EXPECT_EQ(sink.keys.size(), 4u);
    core.Reposition(50, 400000, frames);
    EXPECT_EQ(core.FollowTick(), 50);
    EXPECT_EQ(core.EventNumr(), 0u);
    EXPECT_EQ(core.Tempo(), 400000);
    while (core.FollowTick() < 2000)
        Run(core, 1);
    EXPECT_EQ(std::count(sink.keys.begin(), sink.keys.end(), "1 on 60"), 2);
    // A seek past the next entry keeps the walk's place and catches up from there.
    const size_t place = core.EventNumr();
    core.Reposition(2650, 500000, frames);
    EXPECT_EQ(core.EventNumr(), place);
    Run(core, 10000);
    EXPECT_EQ(std::count(sink.keys.begin(), sink.keys.end(), "1 on 64"), 1);
    EXPECT_EQ(std::count(sink.keys.begin(), sink.keys.end(), "1 on 70"), 0);
    EXPECT_EQ(sink.walked.back(), "2600");
}

TEST_F(FollowTest, FollowCoreScrollsPerModeOnlyWhileTheRollShows) {
    Finish(100000);
    struct Case {
        FollowViewState views;
        size_t scrolls; // in 134 cycles (1930 ticks: 4 beats of 480)
    } cases[] = {{{FollowScrollTo::Tick, true}, 134},
                 {{FollowScrollTo::Nothing, true}, 134},
                 {{FollowScrollTo::Beat, true}, 4},
                 {{FollowScrollTo::Tick, false}, 0}};
    for (const Case& c : cases) {
        sink.scrolls.clear();
        sink.views = c.views;
        FollowCore core(Song0(), sink);
        frames = 0;
        ASSERT_TRUE(core.Start(0));
        Run(core, 134);
        EXPECT_EQ(sink.scrolls.size(), c.scrolls) << int(c.views.ScrollTo) << c.views.RollShown;
    }
}

TEST_F(FollowTest, FollowCoreEndsAtTheSongEndOrNotAtAll) {
    Note(0, 60, 960);
    Finish(2000);
    FollowSong s = Song0();
    s.FullStopWhen = 0; // the last note's end instead
    s.LastNoteEnd = 960;
    FollowCore core(s, sink);
    ASSERT_TRUE(core.Start(0));
    const int cycles = Run(core, 1000);
    EXPECT_EQ(cycles, 67); // 960 ticks = 1 s; the first cycle past it ends
    FollowSong none = Song0();
    none.PPQN = 0;
    EXPECT_FALSE(FollowCore(none, sink).Start(0));
    none = Song0();
    none.Events = {};
    EXPECT_FALSE(FollowCore(none, sink).Start(0));
}

// The thread on a fake clock: each sleep plays 15 ms more.
class FollowThreadTest : public FollowTest {
protected:
    std::atomic<uint64_t> played{0};
    FollowClock Clock(std::function<bool()> playing = [] { return true; }) {
        FollowClock c;
        c.FramesPlayed = [this] { return played.load(); };
        c.Playing = std::move(playing);
        c.Sleep = [this](int ms) {
            played += uint64_t(ms) * kRate / 1000;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        };
        return c;
    }
    static bool EndsWithin(TScrollThread& t, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!t.Ended() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return t.Ended();
    }
};

TEST_F(FollowThreadTest, FollowThreadRunsTheSongToItsEndAndEndsByItself) {
    Note(100, 60, 200);
    Note(700, 64, 200);
    Finish(1000);
    TScrollThread thread(Song0(), sink, Clock());
    ASSERT_TRUE(EndsWithin(thread, std::chrono::seconds(30)));
    EXPECT_EQ(sink.keys, (std::vector<std::string>{"1 on 60", "1 off 60", "1 on 64", "1 off 64"}));
    EXPECT_GT(thread.FollowTick(), 1000);
}

TEST_F(FollowThreadTest, FollowThreadPausesHoldsAndEndsWhenPlayingEnds) {
    Finish(1000000);
    std::atomic<bool> playing{true};
    TScrollThread thread(Song0(), sink, Clock([&] { return playing.load(); }));
    while (thread.FollowTick() < 100)
        std::this_thread::yield();
    thread.Pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int32_t held = thread.FollowTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(thread.FollowTick(), held);
    thread.Continue();
    while (thread.FollowTick() <= held)
        std::this_thread::yield();
    playing = false;
    EXPECT_TRUE(EndsWithin(thread, std::chrono::seconds(30)));
}

// A stop from the window thread while the thread's report waits there must not deadlock.
TEST_F(FollowThreadTest, FollowThreadStopsWhileAReportIsPending) {
    Finish(1000000);
    struct PendingSink : FollowSink {
        std::promise<void> first;
        std::atomic<bool> pending{false};
        void Position(int32_t) override {
            if (!pending.exchange(true)) first.set_value();
        }
    } pendingSink;
    auto reported = pendingSink.first.get_future();
    auto stopped = std::async(std::launch::async, [&] {
        TScrollThread thread(Song0(), pendingSink, Clock());
        reported.wait();
        thread.Terminate(); // the report was never taken
    });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

} // namespace
} // namespace tv::engine
