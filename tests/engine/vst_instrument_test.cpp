// VST instruments in a render: the shaping of track events, the event block and its early
// send, the binding of tracks to instruments, the mix into the first channel, threads against
// the render thread's own loop, a given-up thread, notes-off and the flush of tails.
#include "core/song.h"
#include "engine/render/vst_instruments.h"
#include "tests/engine/fake_vst_plugin.h"

#include <gtest/gtest.h>

#include <array>

namespace tv::engine {
namespace {

using test::FakeVstPlugin;

// Follows track events from their shaping into MIDI bytes, through the queue of one instrument, to
// a whole set of instruments mixed into channel buffers. ShapeVstiEvent and TProcessVSTI are
// tested alone first. The set tests then bind the tracks of a song to fake plugins with Create,
// feed them with HandleEvent, run a block with ProcessAll and collect the sound with MixInto.
// Create also writes each track's instrument index into the song, so it has to come before the
// events. The fakes record event batches, blocks and on/off switches for the checks.
TEST(VstiEventShape, TransposeVelocityChannelAndPedals) {
    struct Case {
        const char* what;
        uint8_t kind;
        int chnl;
        uint8_t d1, d2;
        VstiTrackRules rules;
        bool dropped;
        VstiMidi want;
    };
    const VstiTrackRules plain{};
    // A key that would leave 0..127 is not transposed at all: 120 + 12 = 132, so 120 stays.
    // Dynamics of 0 and 51 are neutral, while 102 spreads velocities away from the middle, so 96
    // ends at 127 and 32 at 0. The channel fills the low four bits of the status: 17 wraps to 1
    // and gives 0xB1. Pitch wheel bytes are one value, not key and velocity, so neither rule may
    // touch them.
    const Case cases[] = {
        {"transpose inside the range", 0x90, 3, 60, 100, {12, 0}, false, {0x93, 72, 100}},
        {"transpose leaving the range keeps the key",
         0x90,
         3,
         120,
         100,
         {12, 0},
         false,
         {0x93, 120, 100}},
        {"note-off transposed with velocity 0", 0x80, 3, 60, 90, {-12, 0}, false, {0x83, 48, 0}},
        {"dynamics 102 raise 96 to the top", 0x90, 0, 60, 96, {0, 102}, false, {0x90, 60, 127}},
        {"dynamics 102 lower 32 to 0", 0x90, 0, 60, 32, {0, 102}, false, {0x90, 60, 0}},
        {"dynamics 51 leave velocities", 0x90, 0, 60, 32, {0, 51}, false, {0x90, 60, 32}},
        {"channel zero instrument", 0x90, 5, 60, 100, {0, 0, true}, false, {0x90, 60, 100}},
        {"channel above 15 wraps", 0xB0, 17, 7, 100, plain, false, {0xB1, 7, 100}},
        {"hold pedal dropped", 0xB0, 0, 64, 127, {0, 0, false, true}, true, {}},
        {"hold pedal kept", 0xB0, 0, 64, 127, plain, false, {0xB0, 64, 127}},
        {"legato dropped", 0xB0, 2, 68, 127, {0, 0, false, false, true}, true, {}},
        {"pitch wheel bytes as they are",
         0xE0,
         1,
         0x11,
         0x40,
         {12, 102},
         false,
         {0xE1, 0x11, 0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = ShapeVstiEvent(c.kind, c.chnl, c.d1, c.d2, c.rules);
        // This must be fatal, because the lines below read through the result, which is empty for
        // a dropped event.
        ASSERT_EQ(!got, c.dropped);
        if (c.dropped) continue;
        EXPECT_EQ(got->Status, c.want.Status);
        EXPECT_EQ(got->Data1, c.want.Data1);
        EXPECT_EQ(got->Data2, c.want.Data2);
    }
}

// The 127th event (i = 126) still waits; the 128th sends all 128 at once without running a block.
// The other 200 - 128 = 72 stay pending until Exec sends them and processes the block. Their
// offsets run from 128 x 10 = 1280 to 199 x 10 = 1990, so an early batch does not shift later
// ones.
TEST(VstiEventBlock, MoreThan127EventsGoAtOnceAndTheRestWithTheBlock) {
    FakeVstPlugin fake;
    TProcessVSTI vsti(0, {0, 1, 1, &fake.Plugin}, 2048, false);
    for (int i = 0; i < 200; ++i) {
        vsti.Queue({0xB0, 7, uint8_t(i % 128)}, i * 10);
        if (i == 126) {
            EXPECT_TRUE(fake.Batches.empty());
        }
        if (i == 127) {
            ASSERT_EQ(fake.Batches.size(), 1u);
            EXPECT_EQ(fake.Batches[0].size(), 128u);
        }
    }
    EXPECT_EQ(vsti.Pending(), 72);
    vsti.Exec();
    ASSERT_EQ(fake.Batches.size(), 2u);
    EXPECT_EQ(fake.Batches[1].size(), 72u);
    EXPECT_EQ(fake.Batches[1][0].Delta, 1280);
    EXPECT_EQ(fake.Batches[1][71].Delta, 1990);
    EXPECT_EQ(fake.Blocks, 1);
}

// Notes on the first frame, one in the middle and the last frame catch offsets that are off by
// one. The accumulating process adds to its output buffer, so that case also needs the buffer
// zeroed beforehand.
TEST(VstiEventBlock, DeltaFramesPlaceTheNotesInTheOutput) {
    for (bool replacing : {true, false}) {
        SCOPED_TRACE(replacing ? "processReplacing" : "accumulating process");
        FakeVstPlugin fake(replacing);
        // With no gain on the input, only the notes themselves reach the output; velocity 127
        // gives a single sample of 1.
        fake.Gain = 0;
        TProcessVSTI vsti(0, {0, 1, 1, &fake.Plugin}, 2048, false);
        vsti.Queue({0x90, 60, 127}, 0);
        vsti.Queue({0x90, 62, 127}, 777);
        vsti.Queue({0x90, 64, 127}, 2047);
        vsti.Exec();
        for (int i = 0; i < 2048; ++i) {
            const float want = (i == 0 || i == 777 || i == 2047) ? 1.0f : 0.0f;
            ASSERT_EQ(vsti.OutL()[i], want) << i;
            ASSERT_EQ(vsti.OutR()[i], want) << i;
        }
    }
}

// A song of tracks bound to fake instruments.
class VstInstrumentSetTest : public testing::Test {
protected:
    void SetUp() override { song_ = std::make_unique<SongGlobals>(); }
    // The song keeps a bare pointer to the fake's plugin, so the fake must outlive its use by a
    // set. One event record is enough to make the track count as non-empty, which Create requires
    // before it binds one.
    TrackInfoRec& Track(int t, FakeVstPlugin* fake, int chnl) {
        TrackInfoRec& track = song_->TrackInfo[size_t(t)];
        track.VSTInstrument = fake ? &fake->Plugin : nullptr;
        track.MidiChnl = int8_t(chnl);
        track.Data.resize(1);
        return track;
    }
    // The channel comes from the track, and Ctrl holds the message kind without it. For
    // controllers, d1 and d2 are the number and the value.
    TrackDataRec Event(int track, uint8_t kind, uint8_t d1, uint8_t d2) const {
        TrackDataRec e;
        e.Trck = uint16_t(track);
        e.Ctrl = kind;
        e.Chnl = song_->TrackInfo[size_t(track)].MidiChnl;
        e.Note = d1;
        e.Vel = d2;
        return e;
    }
    static VstInstrumentSet::Options Opts(bool multi = false) {
        VstInstrumentSet::Options o;
        o.MultiCoreWanted = multi;
        // A short deadline keeps the test with the hanging thread quick, and the empty Pause
        // avoids real waiting.
        o.ThreadDeadline = std::chrono::milliseconds(300);
        o.Pause = [](int) {};
        return o;
    }
    std::unique_ptr<SongGlobals> song_;
};

// Tracks 1 and 2 share plugin a and so get one instrument, whose output goes to the channel of the
// first of them, 2. Tracks without a plugin or without events get index -1.
TEST_F(VstInstrumentSetTest, OneInstrumentPerPluginOutputInItsFirstChannel) {
    FakeVstPlugin a, b;
    a.Gain = b.Gain = 0;
    Track(1, &a, 2).NewVol = 100;
    Track(2, &a, 5);
    Track(3, &b, 7).NewVol = 50;
    Track(4, nullptr, 1);
    TrackInfoRec& silent = Track(5, &b, 8);
    silent.Data.clear(); // no events: not bound
    VstInstrumentSet set;
    set.Create(*song_, 5, Opts());
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set.At(0).Init().ActMidiChnl, 2);
    EXPECT_EQ(set.At(0).Init().NumChnls, 2);
    EXPECT_EQ(set.At(0).Init().ActTrack, 1);
    EXPECT_EQ(set.At(1).Init().ActMidiChnl, 7);
    EXPECT_EQ(song_->TrackInfo[2].VSTIEventsIx, 0);
    EXPECT_EQ(song_->TrackInfo[3].VSTIEventsIx, 1);
    EXPECT_EQ(song_->TrackInfo[4].VSTIEventsIx, -1);
    EXPECT_EQ(song_->TrackInfo[5].VSTIEventsIx, -1);

    // Each track keeps its own channel in the status byte.
    set.HandleEvent(song_->TrackInfo[2], 2, Event(2, 0x90, 60, 127), 100, false, false, false);
    set.HandleEvent(song_->TrackInfo[3], 3, Event(3, 0x90, 60, 127), 200, false, false, false);
    set.ProcessAll();
    ASSERT_EQ(a.AllEvents().size(), 1u);
    // Track 2 plays on channel 5, hence 0x95, although the sound of the instrument is mixed into
    // channel 2.
    EXPECT_EQ(a.AllEvents()[0].Status, 0x95);

    std::array<std::array<float, 2048>, 64> l{}, r{};
    set.MixInto(
        *song_, [&](int ch) { return l[size_t(ch)].data(); },
        [&](int ch) { return r[size_t(ch)].data(); });
    EXPECT_FLOAT_EQ(l[2][100], 32767.0f); // full scale at NewVol 100
    EXPECT_FLOAT_EQ(r[2][100], 32767.0f);
    EXPECT_EQ(l[5][100], 0.0f);
    // The scale is 32767 x NewVol / 100, so a sample of 1 at volume 50 becomes 16383.5.
    EXPECT_FLOAT_EQ(l[7][200], 32767.0f * 0.5f);
    EXPECT_EQ(set.At(0).OutL()[100], 0.0f); // zeroed after the mix
}

TEST_F(VstInstrumentSetTest, ThreadsGiveTheSameOutputAsTheRenderThread) {
    auto run = [&](bool multi) {
        // Each run gets new fakes, since tails left over from the first run would change the
        // second. Track replaces the old pointers before Create reads them.
        std::array<FakeVstPlugin, 3> fakes;
        for (int i = 0; i < 3; ++i) {
            fakes[size_t(i)].Gain = 0;
            // Tails and velocities differ between the instruments, so outputs swapped between
            // threads would show.
            fakes[size_t(i)].Tail = 0.1f * float(i + 1);
            Track(i + 1, &fakes[size_t(i)], i);
        }
        VstInstrumentSet set;
        set.Create(*song_, 3, Opts(multi));
        EXPECT_EQ(set.MultiCore(), multi);
        std::vector<float> out;
        std::array<std::array<float, 2048>, 64> l{}, r{};
        // Several blocks in a row also check that what a plugin carries over from one block to the
        // next stays the same with threads.
        for (int block = 0; block < 4; ++block) {
            for (int t = 1; t <= 3; ++t)
                set.HandleEvent(song_->TrackInfo[size_t(t)], t,
                                Event(t, 0x90, uint8_t(60 + t), uint8_t(30 * t)), 100 * block + t,
                                false, false, false);
            set.ProcessAll();
            set.MixInto(
                *song_, [&](int ch) { return l[size_t(ch)].data(); },
                [&](int ch) { return r[size_t(ch)].data(); });
            for (int ch = 0; ch < 3; ++ch)
                out.insert(out.end(), l[size_t(ch)].begin(), l[size_t(ch)].end());
        }
        return out;
    };
    // The floats are compared exactly: the order in which the threads finish must not change a
    // single sample.
    EXPECT_EQ(run(false), run(true));
}

TEST_F(VstInstrumentSetTest, AThreadThatDoesNotFinishIsGivenUpAndTheOthersPlayOn) {
    FakeVstPlugin good, stuck, failing;
    good.Gain = stuck.Gain = failing.Gain = 0;
    good.Tail = 1;
    good.TailDecay = 1;
    Track(1, &good, 0);
    Track(2, &stuck, 1);
    Track(3, &failing, 2);
    {
        VstInstrumentSet set;
        set.Create(*song_, 3, Opts(true));
        ASSERT_TRUE(set.MultiCore());
        // The faults are switched on only after Create, so that all three instruments start up
        // normally.
        stuck.Hang = true;
        failing.Throw = true;
        // Waits for the hanging thread until the 300 ms deadline, then gives it up. An exception
        // in a plugin marks its instrument as failed in the same way and must not reach the
        // caller.
        set.ProcessAll();
        EXPECT_FALSE(set.Failed(0));
        EXPECT_TRUE(set.Failed(1));
        EXPECT_TRUE(set.Failed(2));
        set.ProcessAll(); // no second wait for the given-up ones
        EXPECT_EQ(good.Blocks, 2);
        // Events for a given-up instrument are not queued.
        set.HandleEvent(song_->TrackInfo[2], 2, Event(2, 0x90, 60, 100), 0, false, false, false);
        EXPECT_EQ(set.At(1).Pending(), 0);
        // Must return while the stuck thread still hangs; waiting for it here would never end, as
        // the hang is lifted only below.
        set.Release();
    }
    stuck.Hang = false; // its thread ends by itself now
    // The released thread still uses stuck, a local of this test, so it gets time to leave before
    // the fakes are destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(VstInstrumentSetTest, NotesOffForHeldKeysThenAPurge) {
    FakeVstPlugin a, zero;
    a.Gain = zero.Gain = 0;
    Track(1, &a, 3).Transpose = 2;
    Track(2, &zero, 4).VSTIMustBeChnlZero = true;
    VstInstrumentSet set;
    set.Create(*song_, 2, Opts());
    set.HandleEvent(song_->TrackInfo[1], 1, Event(1, 0x90, 60, 100), 0, false, false, false);
    set.HandleEvent(song_->TrackInfo[1], 1, Event(1, 0x90, 64, 100), 0, false, false, false);
    set.HandleEvent(song_->TrackInfo[1], 1, Event(1, 0x80, 60, 0), 0, false, false, false);
    set.HandleEvent(song_->TrackInfo[2], 2, Event(2, 0x90, 50, 100), 0, false, false, false);
    // A note-on after a stop request holds no key.
    set.HandleEvent(song_->TrackInfo[2], 2, Event(2, 0x90, 51, 100), 0, false, false, true);
    // Keys 64 on track 1 and 50 on track 2 remain: 60 was released and 51 came after the stop
    // request.
    EXPECT_EQ(set.HeldNotes(), 2);
    a.Batches.clear();
    zero.Batches.clear();
    set.AllNotesOff(*song_, 0);
    EXPECT_EQ(set.HeldNotes(), 0);
    ASSERT_EQ(a.AllEvents().size(), 2u); // the queued notes were dropped first
    // Controller 64, the hold pedal, goes out before the note-off. The 64 checked next is that
    // controller number, not the held key, which appears transposed as 64 + 2 = 66.
    EXPECT_EQ(a.AllEvents()[0].Status, 0xB3);
    EXPECT_EQ(a.AllEvents()[0].Data1, 64);
    EXPECT_EQ(a.AllEvents()[1].Status, 0x83);
    EXPECT_EQ(a.AllEvents()[1].Data1, 66);
    ASSERT_EQ(zero.AllEvents().size(), 2u);
    // The track is on channel 4, but its instrument must be addressed on channel 0, and that holds
    // for the closing events too.
    EXPECT_EQ(zero.AllEvents()[0].Status, 0xB0);
    EXPECT_EQ(zero.AllEvents()[1].Status, 0x80);
    EXPECT_EQ(a.MainsOff, 1);
    EXPECT_EQ(a.MainsOn, 1);
}

// At least 7 blocks run even in silence, and 101 is the limit for a tail that never fades. For the
// decaying one, n = 13 still gives 0.000244, above the threshold, and n = 14 gives 0.000122.
TEST_F(VstInstrumentSetTest, PurgeFlushesUntilQuietBetween7And101Blocks) {
    struct Case {
        const char* what;
        float tail, decay;
        int blocks;
    };
    // Mean of left plus right is 2 x tail: 0.5^n x 2 < 0.0002 first at n = 14 (15th block).
    const Case cases[] = {
        {"silent", 0, 0.5f, 7}, {"decaying", 1, 0.5f, 15}, {"never quiet", 1, 1, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the set so that it is destroyed after it, as the set works with its
        // plugin.
        FakeVstPlugin fake;
        fake.Gain = 0;
        Track(1, &fake, 0);
        VstInstrumentSet set;
        set.Create(*song_, 1, Opts());
        // The tail is set just before the purge, so the flush starts from its full value.
        fake.Tail = c.tail;
        fake.TailDecay = c.decay;
        const std::vector<int> blocks = set.Purge();
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0], c.blocks);
        EXPECT_EQ(fake.MainsOff, 1);
        EXPECT_EQ(fake.MainsOn, 1);
    }
}

} // namespace
} // namespace tv::engine
