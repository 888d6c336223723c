// The live engine in the program: a play request stops it before the song render starts,
// closing the main window ends it before the song's resources go, and the end of live MIDI
// input ends the playing in the window thread.
#include "app_fixture.h"

#include "core/song.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "options/ui/other_options_form.h"
#include "platform/audio_null.h"
#include "platform/ini_file.h"
#include "platform/midi_in.h"
#include "tests/support/temp_files.h"

#include <QPushButton>

namespace tv::test {
namespace {

class LiveEngineInProgram : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        UseTimGm6mbAsDefault();
        song = MakeThreeTrackSong(TempPath("three.mid"));
    }
    TMainForm& StartWithLiveEngine() {
        DirectIniFile(SettingsFile()).WriteBool("Options", "Start with parameter", false);
        TMainForm& form = StartProgram({song});
        EXPECT_TRUE(WaitFor([] { return Song().NumTracks >= 3; }));
        // No sound card here: the live engine plays to the real-time null device.
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
        ws->Live = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboardTrack);
        EXPECT_TRUE(ws->Live);
        EXPECT_TRUE(WaitFor([&] { return ws->Live && ws->Live->Playing(); }));
        return form;
    }
    void TearDown() override {
        if (ws) ws->Live.reset();
        engine::OutputOptions().SpeakerDevice = {};
        AppTest::TearDown();
    }
    std::string song;
};

TEST_F(LiveEngineInProgram, PlayRequestStopsTheLiveEngineFirst) {
    TMainForm& form = StartWithLiveEngine();
    engine::TCreateWaveEx sound;
    ws->Live->PlayOneNote(sound, -1, 0, 100, 60); // the focused track's channel and sound
    form.btnPlayToLine->click();
    EXPECT_EQ(ws->Live, nullptr);
    ASSERT_EQ(FakeRender::created, 1);
    FakeRender::current.load()->End();
    ASSERT_TRUE(WaitFor([&] { return !form.RenderRunning(); }));
}

TEST_F(LiveEngineInProgram, ClosingTheProgramEndsTheLiveEngine) {
    TMainForm& form = StartWithLiveEngine();
    form.close();
    ASSERT_TRUE(WaitFor([&] { return ws->Live == nullptr; }));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(LiveEngineInProgram, EndOfMidiInputEndsThePlayingInTheWindow) {
    TMainForm& form = StartWithLiveEngine();
    ws->Live.reset();
    auto ports = std::make_shared<LoopbackMidiIns>();
    engine::LiveEngineHooks().OpenMidiIn = ports->Factory();
    ws->Options.MidiInputPort0 = 0;
    ws->Live = engine::TRenderLive::Create(engine::PlayModes::LiveMidiInput);
    ASSERT_TRUE(ws->Live);
    ASSERT_TRUE(WaitFor([&] { return ws->Live->Playing(); }));
    EXPECT_TRUE(ports->IsOpen(0));
    form.btnPlayToLine->setEnabled(false); // as the input command leaves it
    ws->Live->Stop();
    ASSERT_TRUE(WaitFor([&] { return ws->Live == nullptr; }));
    EXPECT_FALSE(ports->IsOpen(0));
    EXPECT_TRUE(form.btnPlayToLine->isEnabled());
    EXPECT_EQ(form.btnPlayToLine->text(), "Play to\n&Speakers");
    engine::LiveEngineHooks() = {};
}

// The output rate cannot change under a playing live engine: its button rests until it stops.
TEST_F(LiveEngineInProgram, OutputRateButtonRestsWhileTheLiveEnginePlays) {
    TMainForm& form = StartWithLiveEngine();
    auto* options = form.Windows.Get<TOtherOptionsForm>();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(WaitFor([&] { return !options->btnSampleRate->isEnabled(); }));
    ws->Live.reset();
    EXPECT_TRUE(WaitFor([&] { return options->btnSampleRate->isEnabled(); }));
}

} // namespace
} // namespace tv::test
