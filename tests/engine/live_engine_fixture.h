// The live engine's test fixture: a looped tone with a long release as the keyboard sound, the
// speakers as an instant null device, and an empty song.
#pragma once
#include "engine_fixture.h"

#include "core/song.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "engine/run_state.h"
#include "platform/audio_null.h"
#include "tests/support/fake_engine_host.h"
#include "tests/support/model_bank.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tv::test {

using engine::PlayModes;
using engine::TRenderLive;
using namespace std::chrono_literals;

// Polls until ready() or five seconds passed.
template <class Ready> bool WaitFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Holds everything a live engine test needs: a recording host, a bank with one preset and global
// engine settings. SetUp fills the globals and TearDown clears them, so a derived fixture that
// overrides either must call the base version too.
class LiveEngineTest : public ::testing::Test {
protected:
    FakeEngineHost host;
    // Declared after host, so it is built on a finished host and destroyed before it.
    FakeHostScope scope{host};
    ModelBank bank;
    RPresetData* preset = nullptr;

    void SetUp() override {
        BuildEngineTables();
        // This flag is global and outlives a single test; left set, it would carry a stop over
        // into the next engine.
        engine::StopRequested() = false;
        host.Settings.LiveBlockFrames = 1024;
        host.Settings.LiveNumBuffers = 2;
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
        };
        // A looped tone with a two-second release.
        RSampleData& s = bank.AddSample(4410, 100, 4000);
        RInstData& inst = bank.AddInstrument();
        // Generator 54 with 1 loops the sample without end. Generator 38 is the release in
        // timecents: 2^(1200/1200) = 2 seconds.
        ModelBank::AddSplit(inst, &s, {{54, 1}, {38, 1200}});
        preset = &bank.AddPreset(0, 0);
        ModelBank::AddLayer(*preset, &inst);
        Song().NumTracks = 0;
        Song().NumMidiTracks = 0;
    }
    void TearDown() override {
        engine::OutputOptions().SpeakerDevice = {};
        // Observers and hooks set by tests capture their locals by reference, so they must not
        // stay installed for the next test.
        TRenderLive::SetObserver({});
        engine::LiveEngineHooks() = {};
        // Tracks 1 to 4 are reset; a test that fills a higher one must clear it itself.
        for (int t = 1; t <= 4; ++t)
            Song().TrackInfo[size_t(t)] = TrackInfoRec{};
        Song().NumTracks = Song().NumMidiTracks = 0;
    }

    std::unique_ptr<TRenderLive> Started(PlayModes mode = PlayModes::PlayKeyboard) {
        auto live = TRenderLive::Create(mode);
        EXPECT_TRUE(live);
        EXPECT_TRUE(WaitFor([&] { return live->Playing(); }));
        return live;
    }
    engine::TCreateWaveEx Sound() const {
        engine::TCreateWaveEx s;
        s.Preset = preset;
        s.UseGlobal = true;
        return s;
    }
};

} // namespace tv::test
