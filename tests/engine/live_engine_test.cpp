// The live engine: keyboard notes through its queue, its start and failure boxes, its workers'
// stride, its voice limit and culling, its controllers, its level reports and its queue under
// two producers.
#include "fake_output_host.h"
#include "live_engine_fixture.h"

#include "core/song.h"
#include "engine/live/live_event_queue.h"
#include "engine/live/live_voice_limit.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "engine/render/channel_controllers.h"
#include "engine/run_state.h"
#include "engine/voice/create_wave.h"
#include "platform/audio_null.h"
#include "tests/support/fake_engine_host.h"
#include "tests/support/model_bank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace tv::test {
namespace {

using engine::PlayModes;
using engine::TRenderLive;
using namespace std::chrono_literals;

// Follows one key through its whole life: ignored before playing, sounding, released and still
// audible in its release. The observer counts loud samples on the side, which tells real sound
// apart from a note that is merely listed as playing.
TEST_F(LiveEngineTest, KeyboardNotesSoundAndRelease) {
    std::atomic<int64_t> loud{0};
    TRenderLive::SetObserver({.OnBlock = [&](const int16_t* f, int count) {
        for (int i = 0; i < 2 * count; ++i)
            loud += std::abs(f[i]) > 100;
    }});
    // Before Playing a note is ignored. The engine's thread may start playing before the call
    // is made; then a new engine is tried, until the call surely came first.
    std::unique_ptr<TRenderLive> live;
    // Playing() is read after the note call. If it is still false, the engine cannot have been
    // playing when the note came, and the attempt counts. Otherwise the order is unknown and the
    // engine is thrown away.
    for (int attempt = 0; attempt < 20; ++attempt) {
        live = TRenderLive::Create(PlayModes::PlayKeyboard);
        ASSERT_TRUE(live);
        live->PlayOneNote(Sound(), 0, 0, 100, 60);
        if (!live->Playing()) break;
        live->Stop();
        // The old engine has to be gone before the next Create, because a second one is refused
        // while the first exists. It also leaves live null when all 20 attempts fail, which the
        // assertion below relies on.
        live.reset();
        // The discarded engine may have accepted the note and sounded it, so its samples must not
        // count for the next attempt.
        loud = 0;
    }
    ASSERT_TRUE(live) << "the engine always started playing before the call";
    // A second engine is refused meanwhile.
    EXPECT_FALSE(TRenderLive::Create(PlayModes::PlayKeyboard));
    ASSERT_TRUE(WaitFor([&] { return live->Playing(); }));
    // Gives the engine some time to render, so that a note wrongly kept from before the start
    // would show up in both checks below.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(live->IsNotePlaying(-1));
    EXPECT_EQ(loud.load(), 0);

    live->PlayOneNote(Sound(), 0, 0, 100, 60);
    ASSERT_TRUE(WaitFor([&] { return live->IsNotePlaying(60); }));
    EXPECT_TRUE(WaitFor([&] { return loud.load() > 0; }));
    // Velocity 0: a note-off; the released note still sounds in its release.
    live->PlayOneNote(Sound(), 0, 0, 0, 60);
    // Key 60 stops counting as playing once it is released, while -1 asks for any note and
    // includes those in their release. The two-second release leaves ample time to see this state.
    ASSERT_TRUE(WaitFor([&] { return !live->IsNotePlaying(60); }));
    EXPECT_TRUE(live->IsNotePlaying(-1));
    live->Stop();
    live.reset();
    EXPECT_EQ(host.Errors(), std::vector<std::string>{});
}

// Checks the note-off twice: first as a bare queue entry, which must come out without a sound
// attached, then through a running engine with no key held.
TEST_F(LiveEngineTest, VelocityZeroQueuesANoteOffWithoutSound) {
    engine::LiveEventQueue queue;
    engine::TMidiEvent e;
    e.Ctrl = engine::kLiveNoteOff;
    EXPECT_TRUE(queue.Push(e));
    // TakeAll gets a bare pointer and no size, so the buffer must have room for a full queue.
    std::vector<engine::TMidiEvent> out(engine::LiveEventQueue::kCapacity);
    ASSERT_EQ(queue.TakeAll(out.data()), 1u);
    EXPECT_FALSE(out[0].HasSound);
    // Through the engine: a note-off on a silent key changes nothing.
    auto live = Started();
    live->PlayOneNote(Sound(), 0, 0, 0, 60);
    live->KeyOff(61);
    // The count must grow by at least three. The block under way when it is read may already have
    // taken its events, so a single further block would prove little.
    const uint64_t at = live->BlocksRendered();
    ASSERT_TRUE(WaitFor([&] { return live->BlocksRendered() > at + 2; }));
    EXPECT_FALSE(live->IsNotePlaying(-1));
}

TEST_F(LiveEngineTest, OutputFailuresShowTheirBoxAndEndWithoutPlaying) {
    struct Case {
        int Code;
        const char* Text;
    };
    for (const Case c : {Case{aoAllocated, "Wave out device already allocated"},
                         Case{aoBadDevice, "Could not open wave out device"}}) {
        // Each case gets its own host, which stands in for the fixture's one until the scope ends.
        // Errors and events therefore start empty and can be compared as a whole.
        FakeEngineHost failing;
        FakeHostScope s(failing);
        // The code is copied into the closure, because c is gone after this round while the
        // factory stays installed.
        engine::OutputOptions().SpeakerDevice = [code = c.Code] {
            return std::make_unique<RefusingDevice>(code);
        };
        auto live = TRenderLive::Create(PlayModes::PlayKeyboard);
        ASSERT_TRUE(live);
        // Create succeeds even though the device will refuse; the failure appears on the engine's
        // side. Only after Wait are the play mode, the box and the end event final.
        live->Wait();
        EXPECT_FALSE(live->Playing());
        EXPECT_EQ(live->PlayMode(), PlayModes::NotPlaying);
        EXPECT_EQ(failing.Errors(), std::vector<std::string>{c.Text});
        // This must be an assertion that stops the test, since back() on an empty event list would
        // be undefined.
        ASSERT_EQ(failing.CountEvents(HostEvent::End), 1);
        EXPECT_EQ(failing.Events().back().A, int(engine::PlayEndReason::NotStarted));
    }
}

// Live channels count from 0 and run through the ports in blocks of 16, so channel 10 is 9 on the
// first port and 16 + 9 = 25 on the second.
TEST_F(LiveEngineTest, ResetBanksGivesChannelTenOfBothPortsBank128) {
    Song().NumTracks = Song().NumMidiTracks = 1;
    Song().TrackInfo[1].MidiChnl = 3;
    int asked = 0;
    // Counts the lookups from before the engine starts, so the single expected call covers both
    // the start and ResetBanks.
    engine::LiveEngineHooks().FindDefaultPreset = [&](int, int) {
        ++asked;
        return preset;
    };
    auto live = Started(PlayModes::PlayKeyboardTrack);
    live->ResetBanks();
    engine::LiveEngineHooks() = {};
    for (int ch = 0; ch < 64; ++ch)
        EXPECT_EQ(live->LiveBank(ch), ch == 9 || ch == 25 ? 128 : 0) << ch;
    EXPECT_EQ(asked, 1); // only channel 3 is used by a track
    EXPECT_EQ(live->ChannelPreset(3), preset);
    EXPECT_EQ(live->ChannelPreset(4), nullptr);
}

// The tracks sit on different channels and hold different keys, so the release of track 1 can be
// told from a release of everything.
TEST_F(LiveEngineTest, MutingATrackReleasesOnlyItsOwnLiveNotes) {
    Song().NumTracks = Song().NumMidiTracks = 2;
    for (int t = 1; t <= 2; ++t) {
        TrackInfoRec& track = Song().TrackInfo[size_t(t)];
        track.MidiChnl = int8_t(t - 1);
        track.Progs.resize(1);
        track.Progs[0].PPreset = preset;
    }
    auto live = Started(PlayModes::PlayKeyboardTrack);
    const engine::TCreateWaveEx channelSound; // the track's own preset
    // The arguments after the sound are channel, track, velocity and key: here channel 0, track 1,
    // velocity 100, key 60.
    live->PlayOneNote(channelSound, 0, 1, 100, 60);
    live->PlayOneNote(channelSound, 1, 2, 100, 64);
    ASSERT_TRUE(WaitFor([&] { return live->IsNotePlaying(60) && live->IsNotePlaying(64); }));
    live->TrackNotesOff(1);
    ASSERT_TRUE(WaitFor([&] { return !live->IsNotePlaying(60); }));
    // Key 60 is already off here. The further blocks give a wrong release of key 64 time to take
    // effect before it is checked.
    const uint64_t at = live->BlocksRendered();
    ASSERT_TRUE(WaitFor([&] { return live->BlocksRendered() > at + 2; }));
    EXPECT_TRUE(live->IsNotePlaying(64));
}

TEST_F(LiveEngineTest, WindowOperationsRunOnTheEngineThreadInOrder) {
    auto live = Started();
    live->ApplyController(2, 7, 64);
    live->ApplyController(2, 10, 40);
    live->ChangePan(2, 10);
    live->ApplyController(2, 121, 0); // taken first: volume and pan stay
    const uint64_t at = live->BlocksRendered();
    ASSERT_TRUE(WaitFor([&] { return live->BlocksRendered() > at + 2; }));
    // The channel state belongs to the engine thread. Reading it is sound only after that thread
    // has ended, so Wait must come before the access.
    live->Stop();
    live->Wait();
    const engine::ChannelState& s = live->Workers().Context().Channels;
    EXPECT_EQ(s.CVolume[2].Target, 64);
    EXPECT_EQ(s.CPan[2].Target, 40);
    // ChangePan moves the pan relative to the controller's value and leaves the target alone: 40 +
    // 10 = 50, with Target still at 40.
    EXPECT_EQ(s.CPan[2].Pan, 50);
    EXPECT_EQ(live->DroppedEvents(), 0u);
}

// With three workers the result is 2 - index % 3: entry 8 gives 2 - 2 = 0 and entry 6 gives 2 - 0
// = 2. A single worker gets everything.
TEST(LiveWorkers, StrideDealsEveryNthEntryFromTheEnd) {
    const std::vector<std::vector<size_t>> taken = {{2, 5, 8}, {1, 4, 7}, {0, 3, 6}};
    for (int worker = 0; worker < 3; ++worker)
        for (size_t index : taken[size_t(worker)])
            EXPECT_EQ(engine::StrideWorker(index, 3), worker) << index;
    EXPECT_EQ(engine::StrideWorker(7, 1), 0);
}

// The buckets are cumulative: a voice below 12 is also counted in the five before it. The search
// starts at the quiet end and stops at the first count strictly greater than the excess. In the
// second case 2 > 3 fails and 4 > 3 holds, so the threshold is 25. With an excess of -5 even an
// empty bucket passes, which gives 12.
TEST(LiveVoiceLimit, CullThresholdIsTheQuietestBucketAboveTheExcess) {
    struct Case {
        std::array<int, 6> Buckets; // below 400, 200, 100, 50, 25, 12
        int Excess;
        float Threshold;
    };
    const Case cases[] = {
        {{5, 5, 5, 5, 5, 5}, 3, 12},  // five voices below 12
        {{4, 4, 4, 4, 4, 2}, 3, 25},  // two below 12, four below 25
        {{2, 2, 2, 2, 2, 2}, 3, -1},  // no bucket holds more than the excess
        {{1, 0, 0, 0, 0, 0}, 0, 400}, // no excess: the quietest non-empty bucket
        {{0, 0, 0, 0, 0, 0}, -5, 12}, // under the limit: still the voices below 12
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::LiveCullThreshold(c.Buckets, c.Excess), c.Threshold) << c.Excess;
}

// Works on the workers directly, without an engine thread, so each step is deterministic. The
// limit is 4, and key 60 appears twice among the six notes.
TEST_F(LiveEngineTest, VoiceLimitRemovesTheOlderNoteOfTheSameKeyAtOnce) {
    engine::RenderContext ctx;
    engine::PlayNotesWorkers workers(ctx, 1, engine::WorkerDealing::ByStride,
                                     engine::ControllerRules::Live);
    // Sized once and never grown: the workers keep pointers to these elements, which a
    // reallocation would leave dangling.
    std::vector<TrackDataRec> notes(6);
    const uint8_t keys[] = {60, 62, 64, 65, 60, 67};
    for (size_t i = 0; i < 6; ++i) {
        TrackDataRec& e = notes[i];
        e.Ctrl = kNoteOn;
        e.Note = keys[i];
        e.Vel = 100;
        ASSERT_EQ(engine::CreateWave(&e, preset, true, nullptr), 1);
        // The check runs before the note is added, so it sees only older ones. At the fifth note
        // four are held, and the old key 60 gives way. At the sixth four are held again, but none
        // has key 67, so the count rises to 5, above the limit.
        engine::CheckVoiceLimit(workers, e, 4);
        workers.AddNewNote(&e);
    }
    // The fifth note (key 60 again) removed the first at once; the sixth has no older twin.
    EXPECT_EQ(notes[0].E, nullptr);
    EXPECT_EQ(workers.CountNotes(), 5);
    for (size_t i = 1; i < 6; ++i)
        EXPECT_NE(notes[i].E, nullptr) << i;
    // Released, silent voices (mean level 0) are culled by the next block's check.
    for (size_t i = 1; i < 6; ++i)
        workers.TurnKeyOff(&notes[i], false);
    EXPECT_EQ(engine::CheckNumVoices(workers, 4, 1024), 0);
    // notes is declared after workers and is therefore destroyed first. The workers must let go of
    // the notes while these still exist.
    workers.DisposeAllNotes();
}

TEST(LiveControllers, TableOfTheLiveRules) {
    engine::RenderContext ctx;
    engine::PlayNotesWorkers workers(ctx, 1, engine::WorkerDealing::ByStride,
                                     engine::ControllerRules::Live);
    engine::ChannelControllers& c = workers.Controllers();
    engine::ChannelState& s = ctx.Channels;
    // Every list starts from reset controllers, so rows do not depend on each other except for
    // values that a reset keeps, such as the filter cut-off. The messages go to channel 0 in the
    // order given, which matters because 101/100 and 99/98 select what a later 6 or 38 writes.
    const auto cc = [&](std::initializer_list<std::pair<int, int>> list) {
        c.ResetControllers(-1);
        for (auto [ctrl, value] : list)
            c.ApplyController(nullptr, 0, ctrl, false, value);
    };
    // The range is stored as a fraction of 127; this turns it back into whole semitones.
    const auto range = [&] { return std::lround(s.PitchRange[0] * 127); };

    cc({{101, 0}, {100, 0}, {6, 30}});
    EXPECT_EQ(range(), 24); // RPN 0 with 30: limited to 24
    cc({{101, 0}, {6, 12}});
    EXPECT_EQ(range(), 12); // fine part still 127 after the reset
    // Coarse tune is the data value minus 64. 39 and 89 would be -25 and +25 semitones, which are
    // refused and leave 0, whereas 70 below gives 6.
    for (int data : {39, 89}) {
        cc({{101, 0}, {100, 2}, {6, data}});
        EXPECT_EQ(s.RpnCoarseTune[0], 0) << data;
    }
    cc({{101, 0}, {100, 2}, {6, 70}});
    EXPECT_EQ(s.RpnCoarseTune[0], 6);
    cc({{99, 127}, {98, 21}, {38, 64}});
    EXPECT_EQ(s.FilterFcNRPN[0], 10707);
    cc({{99, 127}, {98, 21}, {38, 0}});
    EXPECT_EQ(s.FilterFcNRPN[0], 13508);
    // Set to 0 by hand, because the 13508 from the row before would survive the reset and hide
    // whether the next row writes anything.
    s.FilterFcNRPN[0] = 0; // a reset keeps the cut-off; only the start clears it
    cc({{99, 127}, {98, 21}, {6, 5}, {38, 64}});
    EXPECT_EQ(s.FilterFcNRPN[0], 0); // the MSB ended the selection
    // Sending 127 first shows that 0 really brings the factor back to 1, and that it was not
    // simply left there by the reset.
    cc({{72, 127}, {72, 0}});
    EXPECT_EQ(s.CReleaseTime[0], 1.0f);
    cc({{72, 127}});
    EXPECT_FLOAT_EQ(s.CReleaseTime[0], 2.0f);
    cc({{7, 64}, {10, 20}, {121, 0}});
    EXPECT_EQ(s.CVolume[0].Target, 64); // controller 121 keeps volume and pan
    EXPECT_EQ(s.CPan[0].Target, 20);
    // The history is indexed by controller number and notes the channel and value sent.
    EXPECT_EQ(s.CCHistory[7].Chnl, 0);
    EXPECT_EQ(s.CCHistory[7].Value, 64);

    EXPECT_EQ(engine::CalcFilterFc(1), 3507);
    EXPECT_EQ(engine::CalcFilterFc(127), 11894);
    // The curve is far from linear: going from 64 to 127 doubles the value but makes the time
    // about 25 times as long.
    EXPECT_NEAR(engine::PortamentoTime(1), 0.0031, 0.0001);
    EXPECT_NEAR(engine::PortamentoTime(64), 0.052, 0.001);
    EXPECT_NEAR(engine::PortamentoTime(127), 1.306, 0.001);
}

// A fifth of a second at 44100 Hz is 8820 frames, and the period is the number of whole blocks in
// it: 8820 / 3072 = 2.87 gives 2, 8820 / 1024 = 8.6 gives 8 and 8820 / 8192 = 1.08 gives 1.
TEST_F(LiveEngineTest, LevelReportsComeAboutEveryFifthOfASecond) {
    struct Case {
        int Frames, Period;
    };
    for (const Case c : {Case{3072, 2}, Case{1024, 8}, Case{8192, 1}}) {
        host.Settings.LiveBlockFrames = c.Frames;
        // The host collects events over all three cases, so each case counts only what was added
        // since this point.
        const int before = host.CountEvents(HostEvent::Levels);
        auto live = Started();
        EXPECT_EQ(live->LevelPeriod(), c.Period) << c.Frames;
        ASSERT_TRUE(WaitFor([&] { return live->BlocksRendered() >= 4 * uint64_t(c.Period); }));
        live->Stop();
        live->Wait();
        // Read after Wait, when no more blocks can be added. The division below drops the
        // remainder, since an unfinished period brings no report.
        const uint64_t blocks = live->BlocksRendered();
        live.reset();
        EXPECT_EQ(uint64_t(host.CountEvents(HostEvent::Levels) - before), blocks / c.Period)
            << c.Frames;
    }
}

TEST(LiveEventQueue, TwoProducersLoseNothingBelowCapacity) {
    engine::LiveEventQueue queue;
    std::vector<engine::TMidiEvent> out(engine::LiveEventQueue::kCapacity);
    // One counter per event. Only the consumer thread touches it until it is joined, and the test
    // thread afterwards, so it needs no lock.
    std::vector<int> seen(2 * 4000, 0);
    std::atomic<bool> done{false};
    const auto produce = [&](int who) {
        for (int i = 0; i < 4000; ++i) {
            engine::TMidiEvent e;
            e.Ctrl = engine::kLiveNoteOn;
            // The clock field serves as a unique tag: producer 0 uses 0 to 3999 and producer 1
            // uses 4000 to 7999.
            e.xClockTime = uint32_t(who * 4000 + i);
            EXPECT_TRUE(queue.Push(e));
        }
    };
    std::thread a(produce, 0), b(produce, 1);
    // The consumer takes while the producers write.
    std::thread consumer([&] {
        // Takes without pausing, to keep the queue below its capacity; if it fell behind, a Push
        // would fail.
        while (!done) {
            const size_t n = queue.TakeAll(out.data());
            for (size_t i = 0; i < n; ++i)
                ++seen[out[i].xClockTime];
        }
    });
    a.join();
    b.join();
    std::this_thread::sleep_for(10ms);
    done = true;
    consumer.join();
    // Collects what arrived after the consumer's last take. It also empties the queue, so that
    // exactly kCapacity events fit in the check at the end.
    const size_t rest = queue.TakeAll(out.data());
    for (size_t i = 0; i < rest; ++i)
        ++seen[out[i].xClockTime];
    // Exactly 1 rules out both a lost event, which would leave 0, and one delivered twice.
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], 1) << i;
    EXPECT_EQ(queue.Dropped(), 0u);
    // A full queue drops the next event and counts it.
    for (size_t i = 0; i < engine::LiveEventQueue::kCapacity; ++i)
        ASSERT_TRUE(queue.Push({}));
    EXPECT_FALSE(queue.Push({}));
    EXPECT_EQ(queue.Dropped(), 1u);
}

} // namespace
} // namespace tv::test
