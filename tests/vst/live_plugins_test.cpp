// Plug-ins in the live engine: a track's instrument (the test synth) plays MIDI-input notes,
// gets its notes-off and is flushed when the engine stops; the main effects run unless "Bypass
// all" is set.
#include "tests/engine/live_engine_fixture.h"

#include "engine/render/vst_effects.h"
#include "platform/midi_in.h"
#include "tests/vst/vst_fixture.h"

#include <algorithm>
#include <atomic>

namespace tv::test {
namespace {

class LivePluginsTest : public LiveEngineTest {
protected:
    std::shared_ptr<LoopbackMidiIns> ports = std::make_shared<LoopbackMidiIns>();
    TVSTPlugin* synth = nullptr;
    std::atomic<int> loudBlocks{0}, blocks{0};
    std::atomic<bool> lastLoud{false};

    void SetUp() override {
        LiveEngineTest::SetUp();
        TfVSTHost& h = fVSTHost();
        h.FormCreate();
        h.SetSampleRate(44100);
        auto plugin = std::make_unique<TVSTPlugin>();
        ASSERT_TRUE(plugin->Open(PluginPath("synth"), TINVALID, false));
        synth = VSTPlugins().Add(std::move(plugin));
        host.Settings.MidiInputPort0 = 0;
        engine::LiveEngineHooks().OpenMidiIn = ports->Factory();
        Song().NumTracks = Song().NumMidiTracks = 1;
        TrackInfoRec& track = Song().TrackInfo[1];
        track.MidiChnl = 0;
        track.VSTInstrument = synth;
        track.Data.resize(1);
        TRenderLive::SetObserver({.OnBlock = [this](const int16_t* f, int count) {
            const bool loud = std::any_of(f, f + 2 * count, [](int16_t s) { return s > 1000; });
            loudBlocks += loud;
            lastLoud = loud;
            ++blocks;
        }});
    }
    void TearDown() override {
        engine::VstEffectSource() = {};
        engine::LiveValues().BypassAll = false;
        LiveEngineTest::TearDown();
        fVSTHost().FormDestroy();
    }
    std::vector<int32_t> MidiWords(TVSTPlugin& p) {
        const tvt::Report r = ReadReport(p);
        return {r.midiWords, r.midiWords + r.midiCount};
    }
};

TEST_F(LivePluginsTest, InstrumentPlaysInputNotesAndIsSilencedAndFlushedAtTheStop) {
    auto live = Started(PlayModes::LiveMidiInput);
    ports->Send(0, 0x90, 60, 100, 1);
    ASSERT_TRUE(WaitFor([&] { return lastLoud.load(); }));
    ports->Send(0, 0x80, 60, 40, 2);
    ASSERT_TRUE(WaitFor([&] { return !lastLoud.load(); }));
    ports->Send(0, 0x90, 64, 90, 3); // held when the engine stops
    ASSERT_TRUE(WaitFor([&] { return lastLoud.load(); }));
    live->Stop();
    live->Wait();
    live.reset();
    // Hold off and the held key's note-off, then quiet blocks of the flush.
    const std::vector<int32_t> words = MidiWords(*synth);
    const std::vector<int32_t> want = {0x643C90, 0x003C80, 0x5A4090, 0x0040B0, 0x004080};
    ASSERT_GE(words.size(), want.size());
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 5), want);
    EXPECT_FALSE(lastLoud.load());
}

TEST_F(LivePluginsTest, MainEffectsRunUnlessBypassed) {
    auto gain = std::make_unique<TVSTPlugin>();
    ASSERT_TRUE(gain->Open(PluginPath("gain"), TINVALID, false));
    TVSTPlugin* effect = VSTPlugins().Add(std::move(gain));
    effect->chk = true;
    engine::VstEffectSource() = [effect] {
        engine::VstEffectChains chains;
        chains.Main = {effect};
        return chains;
    };
    for (const bool bypass : {true, false}) {
        SCOPED_TRACE(bypass ? "bypassed" : "active");
        engine::LiveValues().BypassAll = bypass;
        const int before = ReadReport(*effect).processCalls;
        auto live = Started(PlayModes::LiveMidiInput);
        const int at = blocks.load();
        ASSERT_TRUE(WaitFor([&] { return blocks.load() > at + 3; }));
        live->Stop();
        live->Wait();
        live.reset();
        const int calls = ReadReport(*effect).processCalls - before;
        if (bypass)
            EXPECT_EQ(calls, 0);
        else
            EXPECT_GT(calls, 3);
    }
}

} // namespace
} // namespace tv::test
