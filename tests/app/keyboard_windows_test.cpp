// The program's on-screen keyboard: "Show Virtual Midi Keyboard" shows and hides it with its
// item checked, the floating keyboard takes the track's caption, and a computer key sounds the
// focused track's preset through the live engine into the speakers device.
#include "app_fixture.h"

#include "app/windows/auxiliary_commands.h"
#include "core/song.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "platform/audio_file.h"
#include "player/ui/track_list.h"
#include "tests/support/spectrum.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

// A render that stands for a playing song.
class IdleRender : public SongRender {
public:
    void Stop() override {}
    void StoreRecordedAudio() override {}
};

class KeyboardWindow : public ThreeTrackSongTest {
protected:
    void TearDown() override {
        if (ws) ws->Live.reset();
        engine::OutputOptions().SpeakerDevice = {};
        ThreeTrackSongTest::TearDown();
    }
    // The song open with its piano track (program 0 on channel 0) focused.
    TKeyboardForm* Open() {
        StartProgram({song});
        EXPECT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        for (int t = 1; t <= Song().NumTracks; ++t)
            if (Song().TrackInfo[size_t(t)].TrName == "Piano") piano = t;
        main->TrackInfoGrid->SetCurrentGridRow(main->GetRowForTrack(piano));
        Pump();
        return main->Windows.Get<TKeyboardForm>();
    }
    QAction* Item() { return main->findChild<QAction*>("ViewKeyboard"); }
    int piano = 0;
};

TEST_F(KeyboardWindow, MenuItemShowsAndHidesTheFloatingKeyboard) {
    TKeyboardForm* keys = Open();
    ASSERT_NE(keys, nullptr);
    engine::OutputOptions().SpeakerDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
    };
    EXPECT_EQ(AuxiliaryWindows().KeyboardWindow(), keys);
    QAction* item = Item();
    ASSERT_TRUE(item && item->isCheckable() && item->isEnabled());
    EXPECT_FALSE(item->isChecked());

    item->trigger();
    ASSERT_TRUE(keys->isVisible());
    EXPECT_TRUE(keys->isWindow());
    EXPECT_TRUE(keys->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(keys->windowTitle(), QString("Track %1: Piano").arg(piano));
    ASSERT_TRUE(ws->Live);
    EXPECT_EQ(ws->Live->StartMode(), engine::PlayModes::PlayKeyboardTrack);

    item->trigger();
    EXPECT_FALSE(keys->isVisible());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(ws->Live, nullptr) << "hiding the keyboard stops its engine";

    // Nothing to show while a song renders: the item stays unchecked.
    ws->Render = std::make_unique<IdleRender>();
    item->trigger();
    EXPECT_FALSE(keys->isVisible());
    EXPECT_FALSE(item->isChecked());
    ws->Render.reset();
}

TEST_F(KeyboardWindow, ComputerKeySoundsTheTracksPreset) {
    if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const std::string pcm = TempPath("keyboard.pcm");
    TKeyboardForm* keys = Open();
    ASSERT_NE(keys, nullptr);
    // No sound card here: the speakers are a file.
    engine::OutputOptions().SpeakerDevice = [pcm] {
        return std::make_unique<FileAudioDevice>(pcm);
    };
    Item()->trigger();
    ASSERT_TRUE(ws->Live && keys->isVisible());
    ASSERT_TRUE(WaitFor([&] { return ws->Live->Playing(); }));
    keys->activateWindow();
    keys->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(keys));
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_A);
    EXPECT_TRUE(WaitFor([&] { return ws->Live->IsNotePlaying(48); }));
    QTest::qWait(300);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_A);
    Item()->trigger(); // hidden: the engine stops and the file is complete
    ASSERT_EQ(ws->Live, nullptr);
    ASSERT_GT(std::filesystem::file_size(pcm), 0u);

    // Measured over the note: the silence before the key and after its release is cut off.
    const std::string stat = test::Run("sox -t raw -r 44100 -e signed -b 16 -c 2 '" + pcm +
                                       "' -n silence 1 0.01 0.1% reverse silence 1 0.01 0.1% "
                                       "reverse stat 2>&1");
    const auto value = [&](const std::string& name) {
        const size_t at = stat.find(name);
        return at == std::string::npos ? -1.0 : std::stod(stat.substr(stat.find(':', at) + 1));
    };
    const double rms = value("RMS     amplitude"), peak = value("Maximum amplitude");
    EXPECT_GT(value("Length (seconds)"), 0.25) << "held 300 ms: " << stat;
    EXPECT_GT(peak, 0.05) << stat;
    EXPECT_GT(rms, 0.01) << stat;
    EXPECT_LT(std::abs(value("Mean    amplitude")), rms / 10) << "no DC: " << stat;

    // The key A in octave 4 is note 48: a piano's C at 130.8 Hz leads the spectrum.
    std::ifstream in(pcm, std::ios::binary);
    std::vector<int16_t> frames(std::filesystem::file_size(pcm) / 2);
    in.read(reinterpret_cast<char*>(frames.data()), std::streamsize(frames.size() * 2));
    const std::vector<double> db = BandLevelsDb(frames, {100, 160, 240, 1000, 4000, 20000});
    EXPECT_EQ(std::max_element(db.begin(), db.end()) - db.begin(), 0) << "fundamental band";
    EXPECT_GT(db[0] - db[4], 30) << "no noise above 4 kHz";
}

} // namespace
} // namespace tv::test
