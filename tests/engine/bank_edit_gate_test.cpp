// Bank edits beside the engines: while a song render of the bank runs a delete changes nothing;
// the live engine drops its channel presets and notes on request, after which the bank's objects
// can be freed while it keeps playing.
#include "live_engine_fixture.h"
#include "song_render_fixture.h"

#include "banks/bank_edits.h"
#include "banks/pool_host.h"
#include "banks/sample_ops.h"
#include "banks/sf2_pool.h"
#include "banks/undo_states.h"
#include "engine/render_globals.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

// The program's answer: a song render is prepared or running.
class RenderStatePoolHost : public PoolHost {
public:
    bool RenderRunning() override { return engine::RunState().RenderActive; }
};

class BankEditGateRender : public SongRenderTest {
protected:
    void SetUp() override {
        SongRenderTest::SetUp();
        Sf2Pool().SetHost(&poolHost);
    }
    void TearDown() override {
        Sf2Pool().SetHost(nullptr);
        SongRenderTest::TearDown();
    }
    RenderStatePoolHost poolHost;
};

TEST_F(BankEditGateRender, ADeleteWhileTheSongRendersChangesNothing) {
    SoundTrack(1, 0);
    song.Note(1, 0, 60, 1920);
    TSf2Riff& b = bank.Bank();
    RSampleData* sample = b.AllSamples[0].get();
    ASSERT_TRUE(SaveUndoState(b, TUndoActions::UndoDelSample));
    int deleted = -1, purged = -1, restored = -1, tries = 0;
    OnEvent = [&](const HostEvent& e) {
        if (e.What != HostEvent::Beat || tries++ > 0) return;
        deleted = DeleteSample(b, sample, true);
        int instruments = 0, samples = 0;
        DeletePreset(preset);
        DeleteInstrument(b.AllInsts[0].get(), true);
        PurgeUnused(b, instruments, samples);
        purged = instruments + samples;
        restored = RestoreUndoState(b);
    };
    ASSERT_TRUE(Render());
    ASSERT_GT(tries, 0);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(purged, 0);
    EXPECT_EQ(restored, 0);
    EXPECT_EQ(b.AllSamples.size(), 1u);
    EXPECT_EQ(b.AllInsts.size(), 1u);
    EXPECT_EQ(b.AllPresets.size(), 1u);
    EXPECT_EQ(b.UndoStates.size(), 1u);
    EXPECT_GT(nonZero, 0); // the note played on

    // After the render the same delete goes through.
    EXPECT_EQ(DeleteSample(b, sample, true), 1);
    EXPECT_TRUE(b.AllSamples.empty());
}

using BankEditGateLive = LiveEngineTest;

TEST_F(BankEditGateLive, DroppedChannelPresetsLetTheBankBeEdited) {
    std::atomic<int64_t> loud{0};
    TRenderLive::SetObserver({.OnBlock = [&](const int16_t* f, int count) {
        for (int i = 0; i < 2 * count; ++i)
            loud += std::abs(f[i]) > 100;
    }});
    // A track on channel 0 gives the engine a channel preset.
    Song().NumTracks = Song().NumMidiTracks = 1;
    TrackInfoRec& track = Song().TrackInfo[1];
    track.MidiChnl = 0;
    track.Progs.resize(1);
    track.Progs[0].Sf2 = &bank.Bank();
    track.Progs[0].PPreset = preset;
    auto live = Started(PlayModes::PlayKeyboardTrack);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->ChannelPreset(0), preset);
    live->PlayOneNote(Sound(), 0, 1, 100, 60);
    ASSERT_TRUE(WaitFor([&] { return live->IsNotePlaying(60); }));

    live->AllLiveKeysOff(-1);
    ASSERT_TRUE(live->ClearChannelPresets());
    EXPECT_EQ(live->ChannelPreset(0), nullptr);
    const uint64_t blocks = live->BlocksRendered();
    ASSERT_TRUE(WaitFor([&] { return live->BlocksRendered() > blocks + 1; }));
    EXPECT_FALSE(live->IsNotePlaying(-1)); // the released note ended at once

    // The bank's objects go while the engine plays on.
    DeletePreset(preset);
    EXPECT_EQ(DeleteSample(bank.Bank(), bank.Bank().AllSamples[0].get(), true), 1);
    EXPECT_TRUE(DeleteInstrument(bank.Bank().AllInsts[0].get(), true));
    EXPECT_EQ(track.Progs[0].PPreset, nullptr);
    loud = 0;
    const uint64_t after = live->BlocksRendered();
    ASSERT_TRUE(WaitFor([&] { return live->BlocksRendered() > after + 3; }));
    EXPECT_EQ(loud.load(), 0);
    live->Stop();
    live->Wait();
    EXPECT_TRUE(live->ClearChannelPresets()); // an ended engine reads nothing
}

} // namespace
} // namespace tv::test
