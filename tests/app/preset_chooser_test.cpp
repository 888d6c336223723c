// The preset chooser in the program, on a song played by TimGM6mb: opened by the grid's
// "Sound Preset" button, its list by the track's channel, the main window's arrow keys
// stepping and assigning, an unreadable file in the sound-file combo, and the live engine
// that plays the chooser's preset only while nothing else plays.
#include "app_fixture.h"

#include "app/synth_rack/synth_pages.h"
#include "app/windows/auxiliary_commands.h"
#include "banks/group_rows.h"
#include "banks/ui/group_file_form.h"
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
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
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
    // Clicks the visible row that starts with the text, as the user does.
    void ClickRow(const QString& start) {
        const QList<QListWidgetItem*> found =
            chooser->ListBox->findItems(start, Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1) << start.toStdString();
        chooser->ListBox->scrollToItem(found[0]);
        Pump();
        const QRect cell = chooser->ListBox->visualItemRect(found[0]);
        ASSERT_TRUE(chooser->ListBox->viewport()->rect().contains(cell.center()));
        QTest::mouseClick(chooser->ListBox->viewport(), Qt::LeftButton, {}, cell.center());
        Pump();
    }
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

// The assignment's modal choice: the chooser lists the file it is given, the pick comes back
// and the chooser assigns nothing itself; it assigns again as before afterwards.
TEST_F(PresetChooser, ModalChoiceGivesThePickAndAssignsNothingItself) {
    TSf2Riff* bank = Song().TrackInfo[2].Progs[0].Sf2;
    ASSERT_NE(bank, nullptr);
    bool modal = false;
    chooser->hooks.ExecModal = [&](QDialog& window) {
        window.setModal(true);
        window.show();
        Pump();
        modal = window.isVisible() && window.isModal();
        ClickRow("000:048 ");
        QTest::keyClick(chooser->ListBox, Qt::Key_Escape);
        Pump();
    };
    PresetChoice choice{bank, 0, 0, 0, 2};
    ASSERT_TRUE(main->Assignment.Host().DialogsHost().ChoosePreset(choice));
    EXPECT_TRUE(modal);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(choice.Bank, bank);
    EXPECT_EQ(choice.BankNum, 0);
    EXPECT_EQ(choice.Preset, 48);
    EXPECT_EQ(Song().TrackInfo[2].Progs[0].ArrPreset, 0); // left to the caller
    EXPECT_TRUE(chooser->DoAssign);
}

// "Preset" of the group editor (Ctrl+G) opens the chooser modally in bank-setting mode on the
// row's program; the pick goes to the row, not to any track.
TEST_F(PresetChooser, GroupEditorsPresetPicksForTheRow) {
    main->SetTracksInfoGridRow(2);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    std::string heading;
    bool chooserModal = false, rowPreselected = false, done = false;
    chooser->hooks.ExecModal = [&](QDialog& window) {
        window.setModal(true);
        window.show();
        Pump();
        chooserModal = window.isVisible() && window.isModal();
        heading = chooser->Heading->text().toStdString();
        rowPreselected = chooser->ListBox->currentItem() &&
                         chooser->ListBox->currentItem()->text().startsWith("000:048 ");
        if (const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR"))
            window.grab().save(QString(shots) + "/preset_chooser_group_row.png");
        ClickRow("000:049 ");
        window.hide();
    };
    std::vector<TGroupRow> rows;
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        auto* group = dynamic_cast<TGroupFileForm*>(QApplication::activeModalWidget());
        if (!group || done) return;
        done = true;
        QTreeWidgetItem* item = group->lvFiles->topLevelItem(48);
        group->lvFiles->scrollToItem(item);
        QTest::mouseClick(group->lvFiles->viewport(), Qt::LeftButton, {},
                          group->lvFiles->visualItemRect(item).center());
        ASSERT_TRUE(group->btnPreset->isVisible() && group->btnPreset->isEnabled());
        QTest::mouseClick(group->btnPreset, Qt::LeftButton);
        rows = group->Rows(0);
        QTest::keyClick(group, Qt::Key_Escape);
    });
    poller.start(50);
    const int arrPreset = Song().TrackInfo[2].Progs[0].ArrPreset;
    QTest::keyClick(main.get(), Qt::Key_G, Qt::ControlModifier);
    poller.stop();
    ASSERT_TRUE(done);
    EXPECT_TRUE(chooserModal);
    EXPECT_EQ(heading, "Select preset for: 000:048=" + GMProgramNames()[48]);
    EXPECT_TRUE(rowPreselected);
    ASSERT_EQ(rows.size(), 128u);
    EXPECT_EQ(rows[48].Bank, 0);
    EXPECT_EQ(rows[48].Prst, 49);
    EXPECT_EQ(rows[48].PresetName.substr(0, 8), "000:049 ");
    EXPECT_EQ(Song().TrackInfo[2].Progs[0].ArrPreset, arrPreset);
    EXPECT_FALSE(chooser->setBank);
}

// Docked in the chooser, the program's keyboard plays the chooser's preset.
TEST_F(PresetChooser, DockedKeyboardPlaysTheChoosersPreset) {
    OpenFor(2);
    QWidget* keys = KeyboardWindowIfAny();
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(chooser->paKeyboard->isAncestorOf(keys) && keys->isVisible());
    ASSERT_TRUE(main->Ws.Live);
    ASSERT_TRUE(WaitFor([&] { return main->Ws.Live->Playing(); }));
    ClickRow("000:048 ");
    keys->setFocus();
    QTest::keyPress(keys, Qt::Key_A);
    EXPECT_TRUE(WaitFor([&] { return main->Ws.Live->IsNotePlaying(48); }));
    QTest::keyRelease(keys, Qt::Key_A);
    chooser->hide();
    Pump();
    EXPECT_TRUE(keys->isWindow());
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
