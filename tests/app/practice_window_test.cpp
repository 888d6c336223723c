// The practice window on an opened 8-bar song at 240 BPM with the engine's render behind the
// speakers (a real-time null device): opening from the View menu, the keys, closing, the rack's
// settings given back, the shortcut dialog and a looped range played through.
#include "app_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/practice_shortcuts_dialog.h"
#include "app/synth_rack/practice_window.h"
#include "app/synth_rack/speed_factor_panel.h"
#include "app/synth_rack/synth_form.h"
#include "core/common.h"
#include "engine/output/render_output_host.h"
#include "platform/audio_null.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "player/practice_shortcuts.h"
#include "tests/support/source_tree.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

namespace tv::test {
namespace {

// PPQN 96, 4/4 at 240 BPM (a bar a second): a note on every beat of bars 1-8.
std::string EightBarSong(const std::string& path) {
    std::ostringstream csv;
    csv << "0, 0, Header, 1, 2, 96\n1, 0, Start_track\n1, 0, Time_signature, 4, 2, 24, 8\n"
           "1, 0, Tempo, 250000\n1, 0, End_track\n2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
    for (int32_t t = 0; t < 8 * 384; t += 96)
        csv << "2, " << t << ", Note_on_c, 0, 60, 90\n2, " << t + 80 << ", Note_off_c, 0, 60, 0\n";
    csv << "2, " << 8 * 384 << ", End_track\n0, 0, End_of_file\n";
    return CsvMidi(csv.str(), path);
}

class PracticeWindow : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        savedAppFolder_ = Common().AppFolder;
        programFolder_ = TempPath("program/");
        std::filesystem::create_directories(programFolder_);
        ShipShortcutFile(true);
        QuietStart();
        StartProgram({EightBarSong(TempPath("eight.mid"))});
        ASSERT_TRUE(WaitFor([] { return Song().SongLengthSec > 0; }));
        Common().AppFolder = programFolder_;
        ws->RenderFactory = EngineRenderFactory();
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
        rack = main->Windows.Get<TSynthForm>();
        ASSERT_NE(rack, nullptr);
        range = rack->findChild<TPlayRangePanel*>();
        speed = rack->findChild<TSpeedFactorPanel*>();
        item = main->findChild<QAction*>("Pontaro1");
        ASSERT_TRUE(range && speed && item);
    }
    void TearDown() override {
        if (main && ws && ws->Play.Playing) main->PlayStop();
        if (main) WaitForEnd();
        engine::OutputOptions().SpeakerDevice = {};
        if (!savedAppFolder_.empty()) Common().AppFolder = savedAppFolder_;
        AppTest::TearDown();
    }
    void ShipShortcutFile(bool shipped) {
        const std::string file = programFolder_ + kPracticeShortcutFile;
        if (shipped)
            ASSERT_TRUE(CopyFile(SourcePath("app/shipped/Pontaro shortcuts.txt"), file));
        else
            std::filesystem::remove(file);
    }
    // Opens the window from the View menu and runs check inside its modal loop; the window
    // is closed afterwards whatever check did.
    void WhileOpen(const std::function<void(TfPontaro&)>& check) {
        bool ran = false;
        QTimer::singleShot(0, main.get(), [&] {
            auto* window = main->findChild<TfPontaro*>();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->isVisible());
            QApplication::setActiveWindow(window); // the offscreen platform activates nothing
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            check(*window);
            ran = true;
            if (window->isVisible()) window->btnClose->click();
        });
        item->trigger();
        EXPECT_TRUE(ran);
    }
    std::string DataShortcutFile() const { return Common().DataFolder + kPracticeShortcutFile; }

    TSynthForm* rack = nullptr;
    TPlayRangePanel* range = nullptr;
    TSpeedFactorPanel* speed = nullptr;
    QAction* item = nullptr;

private:
    std::string savedAppFolder_, programFolder_;
};

// Opening takes the rack's range and speed and unticks its loop boxes; C keeps the window,
// Esc closes it on its key up, and the rack gets its range and loop boxes back.
TEST_F(PracticeWindow, OpensWithTheRacksStateAndGivesItBack) {
    range->spedBarStart->setValue(2);
    range->spedBarStop->setValue(6);
    range->cbLoop->setChecked(true);
    speed->SetFactor(1.5);
    main->Doc.ArrChanged = false;
    WhileOpen([&](TfPontaro& w) {
        EXPECT_EQ(w.windowTitle(), "The Pontaro system");
        EXPECT_EQ(w.btnClose->text(), "&Close (ESC)");
        EXPECT_EQ(w.Bar_From->value(), 2);
        EXPECT_EQ(w.Beat_From->value(), 1);
        EXPECT_EQ(w.Bar_To->value(), 6);
        EXPECT_EQ(w.Beat_From->maximum(), 5);
        EXPECT_FALSE(range->cbLoop->isChecked());
        EXPECT_FALSE(w.btnPause->isEnabled());
        EXPECT_DOUBLE_EQ(w.Speed_factor->value(), 1.5);
        EXPECT_EQ(w.Original_BPM->text(), "240.0");
        EXPECT_EQ(w.New_BPM->text(), "360.0");
        EXPECT_TRUE(w.btnPosToFrom->isVisible());

        // While it is open nothing marks the arrangement changed.
        main->ArrHasChanged(true);
        EXPECT_FALSE(main->Doc.ArrChanged);

        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_C);
        QTest::keyClick(focus, Qt::Key_C, Qt::ShiftModifier);
        EXPECT_TRUE(w.isVisible());
        // Ctrl+Shift+U twice and Ctrl+J once: 1.5 + 0.2 - 0.01.
        QTest::keyClick(focus, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(focus, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(focus, Qt::Key_J, Qt::ControlModifier);
        EXPECT_NEAR(speed->Factor(), 1.69, 1e-9);
        EXPECT_EQ(w.New_BPM->text(), "405.6");

        QTest::keyPress(focus, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()); // not on the key press
        QTest::keyRelease(focus, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(range->spedBarStart->value(), 2);
    EXPECT_EQ(range->spedBarStop->value(), 6);
    EXPECT_TRUE(range->cbLoop->isChecked());
    EXPECT_FALSE(main->Doc.ArrChanged);
    main->ArrHasChanged(true);
    EXPECT_TRUE(main->Doc.ArrChanged);
}

// The numbered keys move the range as the user presses them in the window, and "&Play" hands
// it to the rack; typing a From bar with both ends chosen moves To along.
TEST_F(PracticeWindow, KeysMoveTheRangeAndPlayTakesItToTheRack) {
    WhileOpen([&](TfPontaro& w) {
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
            QTest::keyClick(QApplication::focusWidget(), key, mods);
        };
        EXPECT_EQ(w.Bar_From->value(), 1);
        press(Qt::Key_3); // To = From + 3
        EXPECT_EQ(w.Bar_To->value(), 4);
        press(Qt::Key_C, Qt::ControlModifier); // the range moves forward by its length
        EXPECT_EQ(w.Bar_From->value(), 4);
        EXPECT_EQ(w.Bar_To->value(), 7);
        press(Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier); // From only
        EXPECT_EQ(w.Bar_From->value(), 3);
        press(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier); // previous beat
        EXPECT_EQ(w.Bar_From->value(), 2);
        EXPECT_EQ(w.Beat_From->value(), 4);
        press(Qt::Key_B);
        EXPECT_TRUE(w.rgChange[1]->isChecked());
        EXPECT_TRUE(w.Commands[22]->isChecked());
        press(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(w.Bar_From->value(), 3);
        EXPECT_EQ(w.Bar_To->value(), 8);

        w.rgChange[0]->click();
        EXPECT_TRUE(w.Commands[20]->isChecked());
        w.rgChange[1]->click();
        w.Bar_From->setFocus();
        w.Bar_From->selectAll();
        QTest::keyClicks(w.Bar_From, "2");
        QTest::keyClick(w.Bar_From, Qt::Key_Return);
        EXPECT_EQ(w.Bar_From->value(), 2);
        EXPECT_EQ(w.Bar_To->value(), 7);
        // Digits type into a focused edit; a From bar at To is refused.
        w.Bar_From->selectAll();
        QTest::keyClicks(w.Bar_From, "7");
        QTest::keyClick(w.Bar_From, Qt::Key_Return);
        EXPECT_EQ(w.Bar_From->value(), 2);
        EXPECT_EQ(w.Bar_To->value(), 7);

        w.btnPlay->setFocus();
        press(Qt::Key_P);
        EXPECT_EQ(w.btnPlay->text(), "Sto&p");
        EXPECT_TRUE(w.btnPause->isEnabled());
        EXPECT_EQ(range->spedBarStart->value(), 2);
        EXPECT_EQ(range->spedBeatStart->value(), 4);
        EXPECT_EQ(range->spedBarStop->value(), 7);
        EXPECT_TRUE(WaitFor([&] { return ws->Play.Playing; }));
        press(Qt::Key_E);
        EXPECT_EQ(w.btnPause->text(), "Contin&ue");
        press(Qt::Key_E);
        EXPECT_EQ(w.btnPause->text(), "Pa&use");
        // Closing while playing stops the song and gives the rack its range back.
        press(Qt::Key_Period, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(WaitFor([&] { return !ws->Play.Playing; }));
    EXPECT_EQ(range->spedBarStart->value(), 1);
    EXPECT_EQ(range->spedBarStop->value(), 9);
}

// Bars 3-4 looped: the position the rack reports stays in those bars and comes back to bar 3;
// the play end of a stop gives "&Play" back.
TEST_F(PracticeWindow, LoopOfTwoBarsRepeatsThem) {
    WhileOpen([&](TfPontaro& w) {
        w.RunCommand(10); // From 2
        w.RunCommand(10); // From 3
        w.RunCommand(2);  // To 5: bars 3 and 4
        QTest::keyClick(w.btnPlay, Qt::Key_R);
        EXPECT_TRUE(w.cbRepeat->isChecked());
        EXPECT_TRUE(range->cbLoop->isChecked());
        w.Speed_factor->setValue(2); // half a second a bar
        w.btnPlay->click();
        std::vector<int> bars;
        bool again = false; // bar 3 shown after bar 4
        for (int i = 0; i < 1000 && !again; ++i) {
            main->ProcessMessagesAndSleep();
            const QString shown = w.stPlayPos->text();
            if (shown == "0001:01") continue;
            const int bar = shown.section(':', 0, 0).toInt();
            again = bar == 3 && std::find(bars.begin(), bars.end(), 4) != bars.end();
            bars.push_back(bar);
        }
        ASSERT_FALSE(bars.empty());
        EXPECT_EQ(std::set<int>(bars.begin(), bars.end()), (std::set<int>{3, 4}));
        EXPECT_TRUE(again) << "bar 3 never came again";
        EXPECT_TRUE(w.stRenderInfo->text().endsWith(", From 3:1, To 5:1"))
            << w.stRenderInfo->text().toStdString();
        // The last position reported goes into To, then into From (below To: taken).
        const BarBeat at = w.PlayedPosition();
        QTest::mouseClick(w.btnPosToTo, Qt::LeftButton);
        EXPECT_EQ(w.Range().To(), at);
        w.RunCommand(5); // To = From + 5, past the played bars
        QTest::mouseClick(w.btnPosToFrom, Qt::LeftButton);
        EXPECT_EQ(w.Range().From(), at);
        w.btnPlay->click();
        EXPECT_TRUE(WaitFor([&] { return !ws->Play.Playing; }));
        EXPECT_TRUE(WaitFor([&] { return w.btnPlay->text() == "&Play"; }));
        EXPECT_FALSE(w.btnPause->isEnabled());
    });
    EXPECT_FALSE(range->cbLoop->isChecked());
}

// F10 shows the shortcut dialog; a key typed into an editor is written back under its own
// key when "&Close" is clicked and works in the window at once; key 0 also opens the window.
TEST_F(PracticeWindow, ShortcutChangedInTheDialogWorksAtOnce) {
    WhileOpen([&](TfPontaro& w) {
        bool shown = false;
        QTimer::singleShot(0, &w, [&] {
            auto* dialog = w.findChild<TfPontaroComs*>();
            ASSERT_NE(dialog, nullptr);
            shown = true;
            QApplication::setActiveWindow(dialog);
            EXPECT_EQ(dialog->windowTitle(), "Commands & Shortcuts");
            ASSERT_EQ(dialog->Hotkeys.size(), size_t(kPracticeCommandCount));
            EXPECT_EQ(dialog->Labels[10]->text(), "Next Bar");
            EXPECT_EQ(dialog->Hotkeys[10]->keySequence(), QKeySequence("Ctrl+Alt+Right"));
            QTest::mouseClick(dialog->Labels[10], Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), dialog->Hotkeys[10]);
            dialog->Hotkeys[10]->clear();
            QTest::keyClick(dialog->Hotkeys[10], Qt::Key_N, Qt::ControlModifier);
            dialog->Hotkeys[0]->clear();
            QTest::keyClick(dialog->Hotkeys[0], Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
            dialog->findChild<QPushButton*>("btnClose")->click();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        ASSERT_TRUE(shown);
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(w.Commands[10]->shortcut(), QKeySequence("Ctrl+N"));
        EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+Shift+Y"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(w.Bar_From->value(), 2);
    });
    const MemIniFile file(DataShortcutFile());
    EXPECT_EQ(file.ReadString("Shortcuts", "10"), "Next Bar,Ctrl+N");
    EXPECT_EQ(file.ReadString("Shortcuts", "0"), "Close (ESC),Ctrl+Shift+Y");
    EXPECT_EQ(file.ReadString("Shortcuts", "11"), "Next Beat,Ctrl+Alt+Down");
    EXPECT_EQ(file.ReadInteger("Shortcuts", "Count", 0), kPracticeCommandCount);
}

// Without a shortcut file in either folder the designed keys stay and the dialog is empty.
TEST_F(PracticeWindow, MissingShortcutFileKeepsTheDesignedKeys) {
    ShipShortcutFile(false);
    std::filesystem::remove(DataShortcutFile());
    WhileOpen([&](TfPontaro& w) {
        EXPECT_EQ(w.Commands[0]->shortcut(), QKeySequence("Ctrl+Alt+."));
        EXPECT_EQ(w.Commands[16]->shortcut(), QKeySequence("Ctrl+C"));
        TfPontaroComs dialog(&w);
        EXPECT_TRUE(dialog.Labels.empty());
        EXPECT_NE(dialog.findChild<QPushButton*>("btnClose"), nullptr);
    });
    EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+Alt+."));
    EXPECT_FALSE(FileExists(DataShortcutFile()));
}

// The window over the main window, and its shortcut dialog, for a look by eye.
TEST_F(PracticeWindow, Screenshots) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    main->resize(1100, 700);
    WhileOpen([&](TfPontaro& w) {
        w.PlayPosition(3, 2, 0);
        QPixmap both = main->grab();
        QPainter painter(&both);
        painter.drawPixmap(w.frameGeometry().topLeft() - main->frameGeometry().topLeft(), w.grab());
        painter.end();
        EXPECT_TRUE(both.save(QString(folder) + "/practice-window.png"));
        TfPontaroComs dialog(&w);
        dialog.show();
        Pump();
        EXPECT_TRUE(dialog.grab().save(QString(folder) + "/practice-shortcuts.png"));
    });
}

} // namespace
} // namespace tv::test
