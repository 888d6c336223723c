// Plug-ins in the live engine: a track's instrument (the test synth) plays MIDI-input notes,
// gets its notes-off and is flushed when the engine stops; the main effects run unless "Bypass
// all" is set; a plug-in that hangs, throws or gives invalid samples is named and given up or
// silenced while the engine and the synth play on; one that hung plays in the next run through
// the bridge of this bitness.
#include "tests/engine/live_engine_fixture.h"

#include "engine/render/vst_effects.h"
#include "platform/midi_in.h"
#include "tests/vst/vst_fixture.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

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
    // The plug-in as the master's only effect, replacing the signal.
    static void InsertOnMaster(TVSTPlugin* effect) {
        effect->chk = true;
        effect->replace = true;
        engine::VstEffectSource() = [effect] {
            engine::VstEffectChains chains;
            chains.Main = {effect};
            return chains;
        };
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

TEST_F(LivePluginsTest, MisbehavingPluginIsNamedAndTheEnginePlaysOn) {
    struct Case {
        const char* variant;
        bool asInstrument;
        const char* said; // on the status bar
        int panel;
        bool synthHeard; // a NaN insert on the master silences all of it
    };
    const std::string nan =
        "tvt_nanaudio gave invalid samples (not a number or infinite); they were silenced";
    for (const Case& c : {
             Case{"hang", true, "tvt_hang stopped responding", 0, true},
             Case{"hang", false, "tvt_hang stopped responding", 0, true},
             Case{"throwaudio", true, "tvt_throwaudio failed in its audio call", 0, true},
             Case{"throwaudio", false, "tvt_throwaudio failed in its audio call: audio fails", 0,
                  true},
             Case{"nanaudio", true, nan.c_str(), 1, true},
             Case{"nanaudio", false, nan.c_str(), 1, false},
         }) {
        SCOPED_TRACE(std::string(c.variant) + (c.asInstrument ? " instrument" : " effect"));
        auto opened = std::make_unique<TVSTPlugin>();
        ASSERT_TRUE(opened->Open(PluginPath(c.variant), TINVALID, false));
        TVSTPlugin* bad = VSTPlugins().Add(std::move(opened));
        if (c.asInstrument) {
            Song().NumTracks = Song().NumMidiTracks = 2;
            TrackInfoRec& track = Song().TrackInfo[2];
            track.MidiChnl = 1;
            track.VSTInstrument = bad;
            track.Data.resize(1);
        } else {
            InsertOnMaster(bad);
        }
        const size_t said = host.Status(c.panel).size();
        auto live = Started(PlayModes::LiveMidiInput);
        ASSERT_TRUE(WaitFor([&] { return host.Status(c.panel).size() > said; }));
        const std::vector<std::string> status = host.Status(c.panel);
        EXPECT_EQ(status[said], c.said);
        // The engine goes on: blocks keep coming and the synth's note is heard.
        ports->Send(0, 0x90, 60, 100, 1);
        const int at = blocks.load();
        ASSERT_TRUE(WaitFor([&] { return blocks.load() > at + 5; }));
        EXPECT_EQ(lastLoud.load(), c.synthHeard);
        ports->Send(0, 0x80, 60, 0, 2);
        live->Stop();
        live->Wait();
        live.reset();
        // Said once, whatever number of blocks followed.
        const std::vector<std::string> after = host.Status(c.panel);
        EXPECT_EQ(std::count(after.begin() + long(said), after.end(), std::string(c.said)), 1);
        EXPECT_EQ(bad->Hung.load(), std::string(c.variant) == "hang");
        engine::VstEffectSource() = {};
        Song().TrackInfo[2] = TrackInfoRec{};
        Song().NumTracks = Song().NumMidiTracks = 1;
        // A hung plug-in's thread is still inside it: its object and library stay.
        static std::vector<std::unique_ptr<TVSTPlugin>> stuck;
        for (auto& p : VSTPlugins().TakeAll()) {
            if (p.get() == synth)
                VSTPlugins().Add(std::move(p));
            else if (p->Hung)
                stuck.push_back(std::move(p));
        }
    }
}

// The hanghost effect hangs in the program and plays in the bridge: given up in the first run,
// it is moved into the bridge of this bitness for the next one, where the synth is heard
// through it and nothing more is said.
TEST_F(LivePluginsTest, AnEffectThatHungPlaysInTheBridgeInTheNextRun) {
    fVSTHost().ProgramFolder =
        std::filesystem::path(TONVALE_OWN_BRIDGE_PATH).parent_path().string();
    auto opened = std::make_unique<TVSTPlugin>();
    ASSERT_TRUE(opened->Open(PluginPath("hanghost"), TINVALID, false));
    TVSTPlugin* effect = VSTPlugins().Add(std::move(opened));
    InsertOnMaster(effect);
    const std::string stopped = "tvt_hanghost stopped responding";
    const size_t said = host.Status(0).size();
    auto live = Started(PlayModes::LiveMidiInput);
    ASSERT_TRUE(WaitFor([&] { return host.Status(0).size() > said; }));
    EXPECT_EQ(host.Status(0)[said], stopped);
    live->Stop();
    live->Wait();
    live.reset();
    ASSERT_TRUE(effect->Hung);

    live = Started(PlayModes::LiveMidiInput);
    ports->Send(0, 0x90, 60, 100, 1);
    ASSERT_TRUE(WaitFor([&] { return lastLoud.load(); }));
    const int at = blocks.load();
    ASSERT_TRUE(WaitFor([&] { return blocks.load() > at + 5; }));
    EXPECT_TRUE(lastLoud.load());
    ports->Send(0, 0x80, 60, 0, 2);
    live->Stop();
    live->Wait();
    live.reset();
    EXPECT_TRUE(effect->OwnBridge && effect->BridgeIsValid);
    EXPECT_FALSE(effect->Hung);
    EXPECT_GT(effect->VendorSpecific(tvt::kTvtIndex, tvt::kTvtProcessCalls, nullptr, 0), 5);
    const std::vector<std::string> after = host.Status(0);
    EXPECT_EQ(std::count(after.begin() + long(said), after.end(), stopped), 1);
}

} // namespace
} // namespace tv::test
