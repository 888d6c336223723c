// The preset chooser in the program, on a song played by TimGM6mb: opened by the grid's
// "Sound Preset" button, its list by the track's channel, the main window's arrow keys
// stepping and assigning, an unreadable file in the sound-file combo, and the live engine
// that plays the chooser's preset only while nothing else plays.
#include "app_fixture.h"

#include "app/synth_rack/synth_pages.h"
#include "app/windows/auxiliary_commands.h"
#include "banks/ui/presets_menu.h"
#include "core/common.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "platform/audio_null.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"
#include "tests/support/temp_files.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include <cstdlib>
#include <fstream>

namespace tv::test {
namespace {

class PresetChooser : public ThreeTrackSongTest {
protected:
    void SetUp() override {
        ThreeTrackSongTest::SetUp();
        if (IsSkipped()) return;
        saved_ = AuxiliaryWindows();
        // No sound card here: the audition engine plays to the real-time null device.
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        chooser = main->Windows.Get<TfPresetsMenu1>();
        ASSERT_NE(chooser, nullptr);
    }
    void TearDown() override {
        AuxiliaryWindows() = saved_;
        if (main && main->Ws.Live) {
            main->Ws.Live->Stop();
            main->Ws.Live.reset();
        }
        ThreeTrackSongTest::TearDown();
    }
    // Focuses a track in the grid and presses "Sound Preset" as the user does.
    void OpenFor(int track) {
        main->SetTracksInfoGridRow(track);
        Pump();
        QToolButton* button = main->TrackInfoGrid->HeaderButton("btnSelPreset");
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
        ASSERT_TRUE(chooser->isVisible());
    }
    std::string Row(int i) const { return chooser->ListBox->item(i)->text().toStdString(); }
    TfPresetsMenu1* chooser = nullptr;
    AuxiliaryWindowHooks saved_;
};

TEST_F(PresetChooser, OpensForTheTrackWithItsChannelsKind) {
    OpenFor(2); // the piano on channel 0
    EXPECT_EQ(chooser->windowTitle().toStdString(), "Set Preset");
    EXPECT_EQ(chooser->Heading->text().toStdString(),
              "Select preset [000:000 = " + GMProgramNames()[0] + "] for channel 0");
    EXPECT_EQ(chooser->rgShowWhat->checkedId(), 0); // "Melodic only"
    EXPECT_EQ(Row(0).substr(0, 8), "000:000 ");
    EXPECT_EQ(chooser->ListBox->currentRow(), 0);
    for (int i = 0; i < chooser->ListBox->count(); ++i)
        ASSERT_LT(Row(i), "128") << i;
    EXPECT_EQ(chooser->cbxSoundFont->currentText(), "TimGM6mb.sf2");
    chooser->hide();
    Pump();

    OpenFor(4); // the drums on channel 9: percussion only
    EXPECT_EQ(chooser->rgShowWhat->checkedId(), 1);
    ASSERT_GT(chooser->ListBox->count(), 0);
    for (int i = 0; i < chooser->ListBox->count(); ++i)
        EXPECT_EQ(Row(i).substr(0, 4), "128:") << i;
    // "Both": the melodic rows, then the kits.
    chooser->rgShowWhat->button(2)->click();
    Pump();
    EXPECT_EQ(Row(0).substr(0, 4), "000:");
    EXPECT_EQ(Row(chooser->ListBox->count() - 1).substr(0, 4), "128:");
}

TEST_F(PresetChooser, DownInTheMainWindowStepsAndAssigns) {
    OpenFor(2);
    main->activateWindow();
    main->TrackInfoGrid->setFocus();
    Pump();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && (focused == main.get() || main->isAncestorOf(focused)));
    main->ArrHasChanged(false);
    QTest::keyClick(focused, Qt::Key_Down);
    Pump();
    EXPECT_EQ(chooser->ListBox->currentRow(), 1);
    const TProgsRec& prog = Song().TrackInfo[2].Progs[0];
    EXPECT_EQ(prog.ArrPreset, 1);
    ASSERT_NE(prog.PPreset, nullptr);
    EXPECT_EQ(prog.PPreset->Preset, 1);
    EXPECT_TRUE(main->Doc.ArrChanged);
    // The grid kept its row: Down went to the chooser.
    EXPECT_EQ(main->GetFocusedTrack(), 2);
    EXPECT_FALSE(chooser->KeyPressed(37));
    EXPECT_FALSE(chooser->KeyPressed(39));
    // Up at the first row stays there.
    EXPECT_TRUE(chooser->KeyPressed(38));
    EXPECT_TRUE(chooser->KeyPressed(38));
    EXPECT_EQ(chooser->ListBox->currentRow(), 0);
    EXPECT_TRUE(chooser->KeyPressed(27));
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(PresetChooser, UnreadableFileSaysFileNotFoundAndKeepsTheList) {
    const std::string bad = TempPath("broken.sf2");
    std::ofstream(bad) << "not a bank";
    DirectIniFile(Common().IniFileName).WriteString("Last Sf2 files", "0", bad);
    OpenFor(2);
    const int rows = chooser->ListBox->count();
    const int index = chooser->cbxSoundFont->findText("broken.sf2");
    ASSERT_GE(index, 0);
    chooser->cbxSoundFont->setCurrentIndex(index);
    Pump();
    const std::vector<std::string> texts = ui.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "File not found");
    EXPECT_EQ(chooser->ListBox->count(), rows);
    EXPECT_EQ(chooser->selSf2File, Song().TrackInfo[2].Progs[0].Sf2);
}

TEST_F(PresetChooser, AuditionEngineOnlyWhileNothingPlays) {
    // An on-screen keyboard for the chooser to dock while it shows.
    QWidget keyboard;
    AuxiliaryWindows().KeyboardWindow = [&keyboard] { return &keyboard; };
    OpenFor(2);
    ASSERT_TRUE(main->Ws.Live);
    EXPECT_EQ(main->Ws.Live->StartMode(), engine::PlayModes::PlayKeyboard);
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_TRUE(chooser->isAncestorOf(&keyboard));
    auto* keys = main->findChild<QAction*>("ViewKeyboard");
    ASSERT_NE(keys, nullptr);
    EXPECT_FALSE(keys->isEnabled());
    // The View menu, opened meanwhile, leaves the lent keyboard to the chooser.
    QMenu* view = main->MenuOf("&View");
    emit view->aboutToShow();
    EXPECT_FALSE(keys->isEnabled());
    chooser->btnClose->click();
    Pump();
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(keys->isEnabled());
    // Closing gives the keyboard back as a window of its own.
    EXPECT_TRUE(keyboard.isWindow());
    EXPECT_FALSE(keyboard.isVisible());
    emit view->aboutToShow();
    EXPECT_TRUE(keys->isEnabled());
    // A second showing while that engine runs starts no other.
    engine::TRenderLive* running = main->Ws.Live.get();
    OpenFor(2);
    EXPECT_EQ(main->Ws.Live.get(), running);
}

// A picture to look at: the chooser for the piano track.
TEST_F(PresetChooser, Screenshot) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    OpenFor(2);
    chooser->grab().save(QString(folder) + "/preset_chooser.png");
    chooser->hide();
    main->resize(1100, 900);
    SynthPageControlOf(*main)->setCurrentIndex(kPresetDataPage);
    Pump();
    main->grab().save(QString(folder) + "/main_preset_data.png");
}

} // namespace
} // namespace tv::test
