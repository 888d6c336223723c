// The main window's life beyond the main road: a hand-over from a second start, the deferred
// start work after the first activation, screen-scale changes, the close of a minimized
// window, and saving the MIDI file with the "Saved MIDI with new name" window.
#include "app_fixture.h"

#include "app/synth_rack/play_controls_form.h"
#include "app/synth_rack/synth_form.h"
#include "player/ui/vu_meters_form.h"

#include "app/main_window_lifecycle.h"
#include "app/main_window_saving.h"
#include "app/song_files/save_prompt_dialog.h"
#include "app/song_files/saved_midi_as_dialog.h"
#include "app/startup/instance_handover.h"
#include "app/startup/start_deferred.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <QApplication>

#include <algorithm>
#include <ctime>

namespace tv::test {
namespace {

// Runs the whole program in the test process and drives its main window by Qt events, button
// clicks and menu actions, then checks the window, the loaded song, the messages shown and the
// settings file. Settings that a test depends on are written before StartProgram, and stored
// results are read back after Close. Hooks stand in for the work outside the window and record
// their calls in locals of the test body. The hook tables and the log capture outlive a single
// test, so TearDown puts them back.
class Lifecycle : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A skip here leaves SetUp at once and the test body does not run, but TearDown still
        // does, so it must cope with the steps below not having been done.
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        UseTimGm6mbAsDefault();
        DirectIniFile(SettingsFile()).WriteBool("Options", "Start with parameter", false);
        first = MakeThreeTrackSong(TempPath("first.mid"));
        // The callback holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed; TearDown removes it.
        SetLogCapture([this](const std::string& line) { debugLog.push_back(line); });
    }
    // The base class goes first while the log capture is still set, so lines logged during its
    // clean-up still land in debugLog. Assigning default-made hook tables drops every lambda at
    // once, including hooks added to them later, and the next test inherits none that refer to the
    // locals of a finished body.
    void TearDown() override {
        AppTest::TearDown();
        SetLogCapture(nullptr);
        DeferredStartHooks() = DeferredStartHost{};
        MainWindowLifecycleHooks() = LifecycleHooks{};
    }
    std::string first;
    std::vector<std::string> debugLog;
};

TEST_F(Lifecycle, SecondStartHandsItsSongToTheRunningWindow) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    const std::string second = MakeThreeTrackSong(TempPath("second.mid"), true);
    main->btnPlayToLine->click(); // a hand-over while playing stops the render first
    ASSERT_TRUE(main->RenderRunning());
    // The result tells whether a running window took the message, not whether a song was opened:
    // it is also true below for a missing file and an empty name, and false once the window has
    // closed.
    EXPECT_TRUE(HandOverToRunningInstance(second));
    // The open comes after the hand-over has returned, hence the wait. It waits for the name
    // because the first song has 4 tracks too, so the track count alone could not tell the two
    // apart.
    ASSERT_TRUE(WaitFor([&] { return main->Doc.MidiFileName == second; }));
    EXPECT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    EXPECT_FALSE(main->RenderRunning());
    EXPECT_TRUE(ui.shown.empty()); // messages suppressed
    EXPECT_NE(std::find(debugLog.begin(), debugLog.end(), "WMOpenFromInstance: " + second),
              debugLog.end());

    // Missing files and empty hand-overs open nothing.
    EXPECT_TRUE(HandOverToRunningInstance(TempPath("missing.mid")));
    EXPECT_TRUE(HandOverToRunningInstance(""));
    // There is no event to wait for when nothing should happen, so a set number of event rounds
    // gives a wrongly queued open the chance to show itself.
    for (int i = 0; i < 10; ++i)
        Pump();
    EXPECT_EQ(main->Doc.MidiFileName, second);

    Close();
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadString("Files", "Last 2"), second);
    // The marker went with the window.
    EXPECT_FALSE(HandOverToRunningInstance(second));
}

TEST_F(Lifecycle, AHandOverWaitsUntilTheOpenModalDialogCloses) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    const std::string second = MakeThreeTrackSong(TempPath("second.mid"), true);
    QDialog dialog(main.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    // show() returns at once where exec() would block here, so the test can go on handing over and
    // pumping events while the dialog is modal.
    dialog.show();
    Pump();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_TRUE(HandOverToRunningInstance(second));
    for (int i = 0; i < 30; ++i)
        Pump();
    EXPECT_EQ(main->Doc.MidiFileName, first) << "nothing opens inside the dialog's loop";
    // No second hand-over is sent: the first request must have been kept while the dialog was
    // open, not dropped, for the song to change now.
    dialog.reject();
    EXPECT_TRUE(WaitFor([&] { return main->Doc.MidiFileName == second; }));
}

TEST_F(Lifecycle, DeferredStartWorkRunsOnceAfterTheFirstActivation) {
    {
        DirectIniFile ini(SettingsFile());
        // The fields are a floating flag, x and y: "1;10;30" puts the rack at QPoint(10, 30). The
        // entry for the meters has one number less and must lead to no FloatWindow call, as the
        // expected list of calls shows.
        ini.WriteString("Floating tabs", "Synth", "1;10;30");
        ini.WriteString("Floating tabs", "VU meters", "1;30");
        // The stored day lies two days back, so reading today's count later proves that the start
        // work wrote it.
        ini.WriteFloat("Options", "Last visit 2A", TodayDayCount(std::time(nullptr)) - 2);
    }
    std::vector<std::string> calls;
    DeferredStartHooks().FloatWindow = [&](ToolWindow window, int x, int y) {
        calls.push_back(Format("float %d %d,%d", static_cast<int>(window), x, y));
    };
    DeferredStartHooks().CheckForUpdate = [&] { calls.push_back("update check"); };
    StartProgram({first});
    main->activateWindow();
    // Whether activateWindow leads to an activation event is up to the window platform, so one is
    // posted as well. The event queue takes ownership of the event, which is why it is made with
    // new and not deleted here.
    QApplication::postEvent(main.get(), new QEvent(QEvent::WindowActivate));
    // Only the update check is waited for. The checks of the rack that follow rely on its floating
    // being done by the time this call is recorded.
    ASSERT_TRUE(WaitFor([&] { return calls.size() >= 1; }));
    // The Synth Rack floats itself; the other windows go to the hook.
    EXPECT_EQ(calls, (std::vector<std::string>{"update check"}));
    ASSERT_NE(main->Windows.Get<TSynthForm>(), nullptr);
    EXPECT_TRUE(main->Windows.Get<TSynthForm>()->Floating());
    EXPECT_EQ(main->Windows.Get<TSynthForm>()->pos(), QPoint(10, 30));
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadFloat("Options", "Last visit 2A", 0),
              TodayDayCount(std::time(nullptr)));
    QApplication::postEvent(main.get(), new QEvent(QEvent::WindowActivate));
    for (int i = 0; i < 30; ++i)
        Pump();
    EXPECT_EQ(calls.size(), 1u); // once only
}

// A stored place off the screen (a screen that is gone) and one over the main window's menu
// bar: each window floats whole on the screen, below the bar.
TEST_F(Lifecycle, RestoredFloatingWindowsLieOnTheScreenBelowTheMenuBar) {
    {
        DirectIniFile ini(SettingsFile());
        ini.WriteString("Floating tabs", "Synth", "1;90000;90000");
        ini.WriteString("Floating tabs", "VU meters", "1;0;0");
    }
    StartProgram({first});
    main->activateWindow();
    QApplication::postEvent(main.get(), new QEvent(QEvent::WindowActivate));
    auto* rack = main->Windows.Get<TSynthForm>();
    auto* meters = main->Windows.Get<TfVUMeters>();
    ASSERT_NE(rack, nullptr);
    ASSERT_NE(meters, nullptr);
    ASSERT_TRUE(WaitFor([&] { return rack->Floating() && meters->isWindow(); }));
    Pump();
    const QRect screen = main->screen()->availableGeometry();
    // The bar's own position is relative to its parent, while the frame of a floating window is in
    // screen coordinates, so the bar is mapped to the screen before the two are compared.
    const QRect bar(main->menuBar()->mapToGlobal(QPoint(0, 0)), main->menuBar()->size());
    for (QWidget* window : {static_cast<QWidget*>(rack), static_cast<QWidget*>(meters)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(screen.contains(window->frameGeometry()))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " "
            << window->width() << "x" << window->height();
        EXPECT_FALSE(window->frameGeometry().intersects(bar));
    }
}

TEST_F(Lifecycle, ScreenScaleChangeRescalesAndTells) {
    int pianoRollShown = 0;
    MainWindowLifecycleHooks().PianoRollShow = [&] { ++pianoRollShown; };
    // 96 dots per inch is scale 1, so 144 gives 144 / 96 = 1.5. A size of 10 becomes exactly 15,
    // while 3 becomes 4.5, a tie that shows the rounding rule.
    FormBeforeMonitorDpiChanged(144);
    EXPECT_EQ(Common().ScreenScale, 1.5f);
    EXPECT_EQ(ScaledPixels().a3, 4); // 4.5 to even
    EXPECT_EQ(ScaledPixels().a10, 15);
    FormAfterMonitorDpiChanged();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "The resolution of your display has changed. Tonvale2 has adopted, "
                              "but some drawn items may still be out of sync. If so, quit and "
                              "restart the program."});
    EXPECT_EQ(pianoRollShown, 1);
    // Goes back to 96 / 96 = scale 1 before the test ends.
    FormBeforeMonitorDpiChanged(96);
}

TEST_F(Lifecycle, SidePanelsLevelWithTheFirstGridRow) {
    // The page is declared before its children, so they are destroyed first and take themselves
    // off it; in the other order the page would try to delete objects that live on the stack.
    QWidget page;
    QTableWidget grid(4, 2, &page);
    grid.move(0, 40);
    QWidget mixer(&page), extended(&page);
    page.resize(400, 400);
    page.show();
    AdjustSidePanels(ws->Program, grid, &mixer, &extended);
    // Row 0 starts below the grid's header and frame, so its top is mapped through the viewport
    // into page coordinates. If that gave 70, both panels would have to stand at 67, and the
    // mixer's "Tag" property would hold 67 too.
    const int rowTop = grid.viewport()->mapTo(&page, QPoint(0, grid.rowViewportPosition(0))).y();
    EXPECT_EQ(mixer.y(), rowTop - 3);
    EXPECT_EQ(extended.y(), rowTop - 3);
    EXPECT_EQ(mixer.property("Tag").toInt(), rowTop - 3);
}

TEST_F(Lifecycle, MinimizedWindowKeepsItsStoredPlace) {
    // A place that no real window would have: if closing stored the geometry of the minimized
    // window, these numbers would be overwritten.
    DirectIniFile(SettingsFile()).WriteString("Options", "Window coords", "1,2,3,4");
    StartProgram({first});
    main->showMinimized();
    Pump();
    if (!main->isMinimized()) GTEST_SKIP() << "the window platform cannot minimize";
    Close();
    const DirectIniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadString("Options", "Window state"), "0");
    EXPECT_EQ(ini.ReadString("Options", "Window coords"), "1,2,3,4");
}

TEST_F(Lifecycle, NormalWindowStoresItsPlaceUnscaled) {
    StartProgram({first});
    main->setGeometry(50, 60, 800, 600);
    Pump();
    // Read back and not taken from the request, since the window platform may adjust it.
    const QRect place = main->geometry();
    Close();
    const DirectIniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadString("Options", "Window state"), "0");
    // The stored order is top, left, width, height, so the vertical position comes first: a window
    // at x 50, y 60 gives "60,50,800,600".
    EXPECT_EQ(ini.ReadString("Options", "Window coords"),
              Format("%d,%d,%d,%d", place.top(), place.left(), place.width(), place.height()));
}

TEST_F(Lifecycle, SavedMidiWithNewNameWindowGivesTheChoice) {
    TfSaveMidiAs window;
    // Choose does not return until the window is answered, so the clicks are queued beforehand and
    // run inside its event loop.
    QTimer::singleShot(0, [&] {
        window.findChild<QRadioButton*>("rbChoice2")->click();
        window.findChild<QPushButton*>("btnOK")->click();
    });
    EXPECT_EQ(window.Choose("/songs/Live.mid"), 2);
    EXPECT_EQ(window.windowTitle().toStdString(), "/songs/Live.mid");
    QTimer::singleShot(0, [&] { window.findChild<QPushButton*>("btnOK")->click(); });
    EXPECT_EQ(window.Choose("/songs/Again.mid"), 2); // the window keeps the last choice
}

TEST_F(Lifecycle, SaveMidiFileAsFromTheMenu) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    auto* saveAs = main->findChild<QAction*>("SaveMIDIfileAs1");
    ASSERT_NE(saveAs, nullptr);
    const std::string copy = TempPath("copy.mid");
    // Takes the place of the file dialog, so the menu action runs through without waiting for a
    // user and the file can be checked straight after trigger().
    Hooks().Document.SaveMidiDialog = [&](const std::string&, bool, int, bool) {
        return std::optional<SaveMidiChoice>(SaveMidiChoice{copy, 1});
    };
    saveAs->trigger();
    EXPECT_TRUE(FileExists(copy));
    EXPECT_EQ(main->Doc.MidiFileName, copy);
    EXPECT_FALSE(main->SaveMIDIfile1->isEnabled());
}

TEST_F(Lifecycle, SavePromptWindowShowsTheArrangementLineAndGivesItsResults) {
    for (bool arrChanged : {false, true}) {
        TfCustomMsgBox box(arrChanged);
        box.show();
        EXPECT_EQ(box.windowTitle().toStdString(), "Save file");
        EXPECT_EQ(box.laMsg->text().toStdString(), "The MIDI data has changed. Save now?");
        // A child counts as visible only when its window is shown, hence the show() above. The
        // label's text is set in both cases; only its visibility follows the flag.
        EXPECT_EQ(box.laArrChanged->isVisible(), arrChanged);
        EXPECT_EQ(box.laArrChanged->text().toStdString(),
                  "As also  the Arrangement has changed it is strongly recommended that you save "
                  "the MIDI file BEFORE saving the Arrangement.");
    }
    const std::pair<const char*, int> buttons[] = {
        {"btnSave", 6}, {"btnNo", 7}, {"btnSaveAs", 1}, {"btnSaveInArr", 5}, {"btnCancel", 2}};
    for (const auto& [name, result] : buttons) {
        TfCustomMsgBox box(false);
        // The init-capture copies the button name, since capturing a structured binding directly
        // is not allowed before C++20. The box can be held by reference because exec() returns
        // before it leaves scope.
        QTimer::singleShot(0, [&box, name = name] { box.findChild<QPushButton*>(name)->click(); });
        EXPECT_EQ(box.exec(), result) << name;
    }
}

TEST_F(Lifecycle, ChangedMidiDataIsOfferedForSavingAtClose) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    main->MidiHasChanged(true);
    // The answer is laid down before close(), because the question is asked and answered within
    // that call. Cancel must keep the window open, and No must let it go without saving.
    ui.Answer({mrCancel});
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The MIDI data has changed. Save now?"});
    EXPECT_EQ(ui.shown.at(0).caption, "Save file");
    ui.Answer({mrNo});
    main->close();
    EXPECT_FALSE(main->isVisible());
}

TEST_F(Lifecycle, CloseAsksTheSoundFontEditorAndThePlayList) {
    std::vector<std::string> calls;
    LifecycleHooks& hooks = MainWindowLifecycleHooks();
    bool editorFrees = false;
    // The comma operator records the call and then returns editorFrees as it stands at that
    // moment, so changing the variable later changes the answer without setting the hook again.
    hooks.FreeSoundFonts = [&] { return calls.push_back("editor"), editorFrees; };
    StartProgram({first});
    // The program binds the sound-file manager's cache writer and the play list as it starts.
    hooks.SaveKnowSf2FolderFiles = [&] { calls.push_back("known files"); };
    hooks.PlaylistChanged = [] { return true; };
    hooks.SavePlaylist = [&] { calls.push_back("play list"); };
    main->close();
    EXPECT_TRUE(main->isVisible());
    editorFrees = true;
    ui.Answer({mrYes});
    main->close();
    EXPECT_FALSE(main->isVisible());
    // The first "editor" is the refused close, which must end there without reaching the later
    // steps. The second close runs the full order: editor, known files, then the play list after
    // the Yes.
    EXPECT_EQ(calls, (std::vector<std::string>{"editor", "editor", "known files", "play list"}));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Save the playlist?"});
}

// Exit with the Play Controls up and the level meters floating: every window goes, the event
// loop ends (the process with it) and no window asks its close-box question.
TEST_F(Lifecycle, ExitEndsEveryWindowAndTheProgramWithoutQuestions) {
    StartProgram({first});
    auto* controls = main->Windows.Get<TPlayControlsForm>();
    auto* meters = main->Windows.Get<TfVUMeters>();
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(meters, nullptr);
    controls->show();
    main->findChild<QAction*>("VuMeters1")->trigger();
    ASSERT_TRUE(meters->isWindow());
    ASSERT_TRUE(meters->isVisible());
    // The click is queued because it has to happen inside exec() below. With the main window as
    // context object, the call is dropped should that window be gone first.
    QTimer::singleShot(0, main.get(), [this] { QTest::mouseClick(main->btnExit, Qt::LeftButton); });
    QTimer guard;
    guard.setSingleShot(true);
    // If the loop is still running after 5 seconds, it ends with code 1, so a program that does
    // not quit fails the test and does not hang the whole run.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0) << "the program went on after Exit";
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    // The message is evaluated only when the check fails, and then there is at least one text, so
    // front() is not called on an empty list.
    EXPECT_TRUE(ui.shown.empty()) << ui.Texts().front();
}

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack.
    QApplication::sendEvent(widget, &press);
}

TEST_F(Lifecycle, XOrShiftXThenTheCloseBoxClosesOnTheSecondRequest) {
    StartProgram({first});
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        // Each key press holds back just one close request: X then close stays open, and so does
        // Shift+X then close. The last close of the test has no such key before it and succeeds at
        // the first try.
        PressKey(main->btnPlayToLine, Qt::Key_X, modifiers);
        main->close();
        EXPECT_TRUE(main->isVisible());
    }
    // Ctrl+X is "Show keyboard shortcuts": its window shows and closes, the close is not armed.
    QString shown;
    // Started before the key press, since PressKey does not return while the shortcuts window is
    // open. If no window appears, the title stays empty and the comparison below fails.
    QTimer::singleShot(200, [&shown] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            shown = window->windowTitle();
            window->close();
        }
    });
    PressKey(main->btnPlayToLine, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(shown, "Keyboard shortcuts");
    main->close();
    EXPECT_FALSE(main->isVisible());
}

// Pictures of the two save windows for people to look at, written only when asked for.
TEST_F(Lifecycle, ScreenshotsOfTheSaveWindows) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    TfSaveMidiAs saved;
    saved.setWindowTitle("/songs/Live.mid");
    saved.show();
    TfCustomMsgBox prompt(true);
    prompt.show();
    Pump();
    // save() returns false when the picture cannot be written, for instance because the folder
    // does not exist; it does not create one.
    EXPECT_TRUE(saved.grab().save(QString(folder) + "/saved-midi-with-new-name.png"));
    EXPECT_TRUE(prompt.grab().save(QString(folder) + "/save-prompt.png"));
}

} // namespace
} // namespace tv::test
