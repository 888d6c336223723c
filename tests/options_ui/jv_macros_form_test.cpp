// "Edit Scripts" as the user meets it: the Scripts menu built from the scripts folder, runs
// from the menu and from the form, error markers, "Stop now", and the questions on closing.
// The main window is a stand-in with the script menu; the script API is a small test one.
#include "options/script/engine.h"
#include "options/script/script_run_state.h"
#include "options/ui/jv_macros_form.h"
#include "options/ui/script_editor_view.h"
#include "tests/options_ui/options_ui_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "tests/support/text_files.h"

#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <stdexcept>

namespace tv::test {
namespace {

std::string Script(const std::string& unit, const std::string& interface, const std::string& body) {
    return "unit " + unit + ";\ninterface\n" + interface + "implementation\n" + body + "end.\n";
}

class ScriptEditorForm : public OptionsUiTest {
protected:
    void SetUp() override {
        folder = TempPath("docs/Tonvale/");
        // Just a path at this point: a test that wants a remembered script writes the file itself.
        ini = TempPath("Tonvale.ini");
        std::filesystem::create_directories(folder);
        // Two fixed entries come first, as script entries are expected behind them; MenuEntries
        // skips exactly these two.
        scripts = main.menuBar()->addMenu("&Scripts");
        scripts->addAction("Editor");
        scripts->addAction("Help");
    }
    // The form made after the test wrote its scripts; the demo joins them.
    TJVMacrosForm& Form() {
        // Returns with the hooks set but nothing loaded, since LoadFiles needs the ScriptMenu hook
        // to find the menu it fills.
        form = std::make_unique<TJVMacrosForm>(folder, TempPath("docs"), ini);
        JvMacrosHooks& h = form->hooks;
        h.ScriptMenu = [this] { return scripts; };
        h.SetMainEnabled = [this](bool enabled) { main.setEnabled(enabled); };
        // False means that something still plays, and the form then gives up the run.
        h.StopPlaying = [this] {
            events.push_back("stop playing");
            return !stillPlaying;
        };
        // Tells from the run state whether the script had loaded a MIDI file of its own.
        h.RestoreMainSong = [this](script::ScriptRunState& state) {
            events.push_back(state.ScriptMidiLoaded ? "restore own file" : "restore");
        };
        h.RegisterApi = [this](script::Engine& engine, script::ScriptRunState& state) {
            // Reads the flag afresh on each call, so a script looping "until StopNow" notices a
            // button press made during the run.
            engine.registerRoutine("StopNow", 0, 0, [&state](auto) -> script::HostResult {
                return script::Value(state.StopNowPressed);
            });
            // Lets a test look inside a run, while its own code waits for the click or the menu
            // action to return. Probe('inside') logs "inside main off run off" when both the main
            // window and the Run button are disabled.
            engine.registerRoutine("Probe", 1, 1, [this](auto args) -> script::HostResult {
                events.push_back(args[0].toString() +
                                 (main.isEnabled() ? " main on" : " main off") +
                                 (Button("btnRun")->isEnabled() ? " run on" : " run off"));
                return script::HostResult();
            });
            // A C++ exception from a host routine has to end as a reported script error and not
            // escape from the run.
            engine.registerRoutine("Boom", 0, 0, [](auto) -> script::HostResult {
                throw std::runtime_error("host failed");
            });
        };
        return *form;
    }
    // Finds a button by its object name and gives null for an unknown name; most callers use the
    // result without a check, so renaming a widget in the form breaks them.
    QPushButton* Button(const char* name) { return form->findChild<QPushButton*>(name); }
    QComboBox* Combo(const char* name) { return form->findChild<QComboBox*>(name); }
    ScriptEditorView* Editor() { return form->findChild<ScriptEditorView*>("JvHLEditor1"); }
    std::string Log() {
        return form->findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString();
    }
    // The script entries of the menu: caption, hint and the sub-items' captions and hints.
    std::vector<std::string> MenuEntries() {
        std::vector<std::string> entries;
        const QList<QAction*> items = scripts->actions();
        for (qsizetype i = 2; i < items.size(); ++i) {
            // The hint holds the full path, and the folder part is cut off to leave "a.pas".
            // substr throws if the hint is shorter than the folder, so this suits entries whose
            // script lies in the scripts folder.
            std::string entry = items[i]->text().toStdString() + "|" +
                                items[i]->statusTip().toStdString().substr(folder.size());
            // Caption and hint differ: the caption "Do It" stands for the procedure Do_It named in
            // the hint.
            for (QAction* sub : items[i]->menu()->actions())
                entry += "|" + sub->text().toStdString() + "=" + sub->statusTip().toStdString();
            entries.push_back(entry);
        }
        return entries;
    }
    // Entries without a submenu, such as Editor and Help, are passed over. Null means that no such
    // script or procedure is listed.
    QAction* MenuItem(const QString& script, const QString& procedure) {
        for (QAction* item : scripts->actions())
            if (item->menu() && item->text() == script)
                for (QAction* sub : item->menu()->actions())
                    if (sub->text() == procedure) return sub;
        return nullptr;
    }
    // The run takes place inside the click, so results can be checked as soon as this returns.
    void ClickRun() {
        QPushButton* run = Button("btnRun");
        ASSERT_TRUE(run->isVisible() && run->isEnabled());
        QTest::mouseClick(run, Qt::LeftButton);
    }
    // The state expected after a run, however it ended: the buttons, both editing controls and the
    // main window are usable again.
    bool AllEnabled() {
        for (const char* name : {"btnRun", "btnOpen", "btnClose", "btnSave", "btnSearch"})
            if (!Button(name)->isEnabled()) return false;
        return Combo("cbMacroFiles")->isEnabled() && Editor()->isEnabled() && main.isEnabled();
    }

    std::string folder, ini;
    // Declared before form and so destroyed after it, which keeps the menu handed out by the
    // ScriptMenu hook alive as long as the form.
    QMainWindow main;
    QMenu* scripts = nullptr;
    ScriptedUi ui;
    std::vector<std::string> events;
    bool stillPlaying = false;
    std::unique_ptr<TJVMacrosForm> form;
};

TEST_F(ScriptEditorForm, ScriptEditorFirstStartShowsTheDemo) {
    // There is no ini file and the folder is empty, so the demo is the one script listed and
    // becomes the current one.
    Form().LoadFiles();
    EXPECT_EQ(form->DemoFile(), folder + "DemoScript1.pas");
    EXPECT_EQ(form->CurrentFile(), form->DemoFile());
    EXPECT_EQ(Combo("cbMacroFiles")->count(), 1);
    EXPECT_EQ(Combo("cbProcedure")->count(), 7);
    EXPECT_EQ(Combo("cbProcedure")->itemText(6), "Set_Pan_to_middle");
    ASSERT_EQ(MenuEntries().size(), 1u);
    // 36 characters reach just past "Set Midi", enough to check the script's caption, its hint and
    // the start of the first procedure.
    EXPECT_EQ(MenuEntries()[0].substr(0, 36), "DemoScript1|DemoScript1.pas|Set Midi");
    EXPECT_NE(MenuEntries()[0].find("|Set Pan to middle=Set_Pan_to_middle"), std::string::npos);
    EXPECT_EQ(MenuEntries()[0].find("ChangeHoldPedal"), std::string::npos);
    form->show();
    // The check of the visible rows at the end needs real widget sizes, which exist once the
    // window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(Button("btnRun")->isEnabled());
    EXPECT_FALSE(form->ScriptModified());
    // The streamed text is evaluated only when the check fails, so the empty list is not indexed
    // on success.
    EXPECT_TRUE(ui.shown.empty()) << ui.Texts()[0];

    // Choosing a procedure shows its implementation with the ten rows below it.
    QComboBox* procedures = Combo("cbProcedure");
    procedures->setCurrentIndex(6);
    // setCurrentIndex does not send activated, which Qt keeps for a choice by the user, so the
    // test sends it.
    emit procedures->activated(6);
    const QTextCursor at = Editor()->textCursor();
    EXPECT_EQ(at.block().text().toStdString(), "procedure Set_Pan_to_middle;");
    const QTextBlock below = Editor()->document()->findBlockByNumber(at.blockNumber() + 10);
    const QRect rows = Editor()->cursorRect(QTextCursor(below));
    // The whole row has to lie in the viewport; one that is cut off at the bottom edge fails.
    EXPECT_TRUE(Editor()->viewport()->rect().contains(rows)) << rows.y();
}

TEST_F(ScriptEditorForm, ScriptEditorMenuForThreeScriptsEqualListsBothPresent) {
    const std::string twoProcs = "procedure Do_It;\nprocedure Other;\n";
    const std::string bodies = "procedure Do_It;\nbegin\nend;\nprocedure Other;\nbegin\nend;\n";
    WriteText(folder + "a.pas", Script("A", twoProcs, bodies));
    WriteText(folder + "b.pas", Script("B", twoProcs, bodies));
    // Lost is declared but has no body, so the menu is to list Kept alone and the user is told
    // about Lost.
    WriteText(folder + "c.pas",
              Script("C", "procedure Lost;\nprocedure Kept;\n", "procedure Kept;\nbegin\nend;\n"));
    // The reverse case: a body without a declaration in the interface. It gives no procedure, and
    // so no menu entry.
    WriteText(folder + "d.pas", Script("D", "", "procedure Hidden;\nbegin\nend;\n"));
    // Written out by hand because of the blank after "interface", which Script() does not produce.
    WriteText(folder + "e.pas", "unit E;\ninterface \nprocedure Blank;\nimplementation\nend.\n");
    WriteText(ini, "[Script files]\nLast=" + folder + "b.pas\n");
    Form().LoadFiles();

    const std::vector<std::string> expected = {
        "DemoScript1|DemoScript1.pas|Set Midi Program Piano=Set_Midi_Program_Piano|Write Audio "
        "Midi folder=Write_Audio_Midi_folder|Change Hold Pedal Midi folder=Change_Hold_Pedal_Midi_"
        "folder|Change note velocity=Change_note_velocity|Change note length=Change_note_length|"
        "Change track volume=Change_track_volume|Set Pan to middle=Set_Pan_to_middle",
        "a|a.pas|Do It=Do_It|Other=Other", "b|b.pas|Do It=Do_It|Other=Other", "c|c.pas|Kept=Kept"};
    EXPECT_EQ(MenuEntries(), expected);
    // One message, as c.pas was listed but is not the current script. A current script is checked
    // a second time, as the garbage test shows.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Implementation for \"Lost\" not found!"});
    EXPECT_EQ(form->CurrentFile(), folder + "b.pas");
    EXPECT_EQ(Combo("cbMacroFiles")->currentText().toStdString(), folder + "b.pas");
    // Five files and the demo: d.pas and e.pas can be chosen here although the menu leaves them
    // out.
    EXPECT_EQ(Combo("cbMacroFiles")->count(), 6);

    // Choosing a script shows its first procedure, a missing implementation is told.
    form->show();
    ui.shown.clear();
    Combo("cbMacroFiles")->setCurrentText(QString::fromStdString(folder + "c.pas"));
    emit Combo("cbMacroFiles")->activated(Combo("cbMacroFiles")->currentIndex());
    // Lost is the first procedure of c.pas, so trying to show it fails first, and then the check
    // of the script's procedures reports it by name.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Implementation not found!",
                                                    "Implementation for \"Lost\" not found!"}));
    // Choosing a script must not add its menu entry a second time.
    EXPECT_EQ(MenuEntries().size(), 4u);

    // A script with "interface " or without procedures cannot be run.
    for (const char* file : {"d.pas", "e.pas"}) {
        Combo("cbMacroFiles")->setCurrentText(QString::fromStdString(folder + file));
        emit Combo("cbMacroFiles")->activated(Combo("cbMacroFiles")->currentIndex());
        EXPECT_EQ(form->CurrentFile(), folder + file);
        EXPECT_FALSE(Button("btnRun")->isEnabled()) << file;
    }
}

TEST_F(ScriptEditorForm, ScriptEditorMenuRunDisablesAndRestoresTheMainWindow) {
    WriteText(folder + "tools.pas",
              Script("Tools", "procedure Check_It;\n",
                     "procedure Check_It;\nbegin\n  Probe('inside');\nend;\n"));
    // The form is not shown: a run from the menu works with it hidden and must leave it hidden.
    Form().LoadFiles();
    main.show();
    QAction* item = MenuItem("tools", "Check It");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();

    // The order matters: playing stops before the script starts, the main window is disabled while
    // it runs, and the song is restored last.
    EXPECT_EQ(events,
              (std::vector<std::string>{"stop playing", "inside main off run off", "restore"}));
    EXPECT_EQ(Log(), "Execute Check_It in " + folder + "tools.pas\nRunning...\nDone");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Process completed"});
    EXPECT_TRUE(AllEnabled());
    EXPECT_EQ(form->CurrentFile(), folder + "tools.pas");
    EXPECT_FALSE(form->isVisible());

    // While something still plays, nothing runs.
    events.clear();
    stillPlaying = true;
    item->trigger();
    // Neither the probe nor a restore follows, so the run was given up before it changed anything.
    EXPECT_EQ(events, std::vector<std::string>{"stop playing"});
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(ScriptEditorForm, ScriptEditorErrorsMarkTheLineUntilTheNextRun) {
    std::string body = "procedure Go;\nbegin\n";
    for (int line = 8; line < 12; ++line)
        body += "  Probe('x');\n";
    body += "  Probe(StrToInt('x'));\nend;\n"; // line 12
    const std::string path = folder + "broken.pas";
    WriteText(path, Script("Broken", "procedure Go;\nprocedure Fail;\n",
                           body + "procedure Fail;\nbegin\n  Boom;\nend;\n"));
    WriteText(ini, "[Script files]\nLast=" + path + "\n");
    Form().LoadFiles();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ClickRun();

    // The error and then "Process completed", which is shown after a failed run too.
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_NE(ui.shown[0].text.find(" in line 12, file " + path), std::string::npos)
        << ui.shown[0].text;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(ui.shown[0].text.rfind("Error: ", 0), 0u);
    EXPECT_NE(Log().find(ui.shown[0].text), std::string::npos);
    EXPECT_EQ(form->ScriptErrorLine(), 12);
    Editor()->ShowLine(11);
    const QRect marker = Editor()->MarkerRect();
    ASSERT_FALSE(marker.isEmpty());
    EXPECT_EQ(marker.size(), QSize(15, 15));
    // QRect::right() is left + width - 1, so adding 1 gives the real edge, two pixels short of the
    // gutter's end.
    EXPECT_EQ(marker.right() + 1, ScriptEditorView::kGutterWidth - 2);
    const QTextBlock block = Editor()->document()->findBlockByNumber(11);
    const QRect line = Editor()->cursorRect(QTextCursor(block));
    // One pixel is allowed because the centres are rounded to whole numbers.
    EXPECT_LE(std::abs(marker.center().y() - line.center().y()), 1);
    EXPECT_TRUE(AllEnabled());

    // The throwing host function: reported, the run still ends with everything enabled.
    ui.shown.clear();
    events.clear();
    // Index 1 is Fail, the second declared procedure. Run takes the procedure from the box itself,
    // so no activated signal is needed.
    Combo("cbProcedure")->setCurrentIndex(1);
    ClickRun();
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_NE(ui.shown[0].text.find("host failed"), std::string::npos) << ui.shown[0].text;
    EXPECT_NE(ui.shown[0].text.find("in line 16"), std::string::npos) << ui.shown[0].text;
    EXPECT_EQ(ui.shown.back().text, "Process completed");
    EXPECT_EQ(events, (std::vector<std::string>{"stop playing", "restore"}));
    EXPECT_EQ(Editor()->ErrorLine(), 16);
    EXPECT_TRUE(AllEnabled());

    // A clean run clears the marker.
    WriteText(path, Script("Broken", "procedure Go;\n", "procedure Go;\nbegin\nend;\n"));
    // Choosing the current file again makes the form read the text just changed on disk.
    emit Combo("cbMacroFiles")
        ->activated(Combo("cbMacroFiles")->findText(QString::fromStdString(path)));
    ClickRun();
    EXPECT_EQ(form->ScriptErrorLine(), -1);
    EXPECT_TRUE(Editor()->MarkerRect().isEmpty());
}

TEST_F(ScriptEditorForm, ScriptEditorGarbageAndLoopingScriptsNeverHang) {
    std::string garbage = "unit G;\ninterface\nprocedure Go;\nimplementation\n";
    // 37 is odd, so the values run through all 256 bytes before they repeat: 11, 48, 85 and so on.
    // 600 steps cover each at least twice, and 1 takes the place of 0 to keep null characters out
    // of the text.
    for (int i = 0; i < 600; ++i)
        garbage += char((i * 37 + 11) % 256 == 0 ? 1 : (i * 37 + 11) % 256);
    WriteText(folder + "garbage.pas", garbage);
    // The loop ends only when StopNow returns true; the probe behind it proves that the script
    // went on from there and was not cut off.
    WriteText(folder + "loop.pas",
              Script("Loop", "procedure Spin;\n",
                     "procedure Spin;\nvar n: Integer;\nbegin\n  n := 0;\n  repeat\n    Inc(n);\n"
                     "  until StopNow;\n  Probe('stopped');\nend;\n"));
    WriteText(ini, "[Script files]\nLast=" + folder + "garbage.pas\n");
    Form().LoadFiles();
    // Once when listed, once more when it becomes the current script after "loop.pas".
    EXPECT_EQ(ui.Texts(), std::vector<std::string>(2, "Implementation for \"Go\" not found!"));
    ui.shown.clear();
    form->show();
    ClickRun();
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].text.rfind("Error: ", 0), 0u) << ui.shown[0].text;
    // The exact line is left open, since it depends on where the compiler gives up on the garbage.
    EXPECT_GT(form->ScriptErrorLine(), 0);

    ui.shown.clear();
    const int loop = Combo("cbMacroFiles")->findText(QString::fromStdString(folder + "loop.pas"));
    emit Combo("cbMacroFiles")->activated(loop);
    // Has to be started before ClickRun, which does not return while the script loops. The timer
    // can fire because events are still handled during the run.
    QTimer::singleShot(100, form.get(), [this] {
        QPushButton* stop = Button("btnStop");
        if (stop->isVisible() && stop->isEnabled()) QTest::mouseClick(stop, Qt::LeftButton);
    });
    ClickRun();
    EXPECT_NE(Log().find("\"Stop now\" pressed. Please wait...\nDone"), std::string::npos) << Log();
    EXPECT_EQ(events.back(), "restore");
    // The last event but one comes from the probe after the loop: once Stop is pressed the main
    // window is enabled again, while Run stays off until the script has ended.
    EXPECT_EQ(events[events.size() - 2], "stopped main on run off");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Process completed"});
}

TEST_F(ScriptEditorForm, ScriptEditorChangedScriptAsksOnSwitchAndClose) {
    const std::string a = folder + "a.pas", b = folder + "b.pas";
    WriteText(a, Script("A", "procedure Go;\n", "procedure Go;\nbegin\nend;\n"));
    WriteText(b, Script("B", "procedure Go;\n", "procedure Go;\nbegin\nend;\n"));
    WriteText(ini, "[Script files]\nLast=" + a + "\n");
    Form().LoadFiles();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The keys go to the widget with the focus, so the editor has to have it first.
    Editor()->setFocus();
    Editor()->moveCursor(QTextCursor::End);
    // Braces make a Pascal comment, so the typed text changes the file without breaking the
    // script.
    QTest::keyClicks(QApplication::focusWidget(), "{ edited }");
    EXPECT_TRUE(form->ScriptModified());

    // No drops the edit: the file on disk stays as it was, but the switch still goes ahead.
    ui.Answer({mrNo});
    emit Combo("cbMacroFiles")
        ->activated(Combo("cbMacroFiles")->findText(QString::fromStdString(b)));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"File has changed. Save?"});
    EXPECT_EQ(ReadText(a).find("edited"), std::string::npos);
    EXPECT_EQ(form->CurrentFile(), b);
    EXPECT_FALSE(form->ScriptModified());

    Editor()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "{ kept }");
    ui.shown.clear();
    // Yes saves to b.pas, the current script since the switch, and then closes the form.
    ui.Answer({mrYes});
    QPushButton* close = Button("btnClose");
    ASSERT_TRUE(close->isVisible() && close->isEnabled());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"File has changed. Save?"});
    EXPECT_NE(ReadText(b).find("{ kept }"), std::string::npos);
    EXPECT_FALSE(form->isVisible());
    // Closing stores the current script under the key from which LoadFiles picks the script to
    // open.
    EXPECT_NE(ReadText(ini).find("Last=" + b), std::string::npos);
}

TEST_F(ScriptEditorForm, ScriptEditorAddAndSaveAs) {
    const std::string outside = TempPath("elsewhere/extra.pas");
    WriteText(outside, Script("Extra", "procedure Go;\n", "procedure Go;\nbegin\nend;\n"));
    Form().LoadFiles();
    form->show();
    // Two answers for two clicks on Open: a file that does not exist, which is refused with a
    // message, and then a real one outside the scripts folder.
    ui.Choose({TempPath("elsewhere/gone.pas"), outside});
    QTest::mouseClick(Button("btnOpen"), Qt::LeftButton);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Could not find macro file " +
                                                   TempPath("elsewhere/gone.pas")});
    EXPECT_EQ(ui.openDialogs[0],
              "Open macro file|Macro files (*.pas)|*.pas|All files|*.*|" + form->DemoFile());
    QTest::mouseClick(Button("btnOpen"), Qt::LeftButton);
    EXPECT_EQ(form->CurrentFile(), outside);
    EXPECT_EQ(Combo("cbMacroFiles")->currentText().toStdString(), outside);
    EXPECT_EQ(Combo("cbProcedure")->currentText(), "Go");

    EXPECT_FALSE(Button("btnSaveAs")->isEnabled()); // no save dialog yet
    std::vector<std::string> asked;
    // Returns a name without an extension, to show that the form adds ".pas" itself.
    form->hooks.SaveFileName = [&](const std::string& title, const std::string& filter,
                                   const std::string& start) -> std::optional<std::string> {
        asked.push_back(title + "|" + filter + "|" + start);
        return folder + "copy";
    };
    // The button's state is worked out when the form is shown, so the new hook takes effect after
    // hiding and showing it.
    form->hide();
    form->show();
    QTest::mouseClick(Button("btnSaveAs"), Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<std::string>{"Save as|Macro files (*.pas)|*.pas|All files|*.*|" +
                                              outside});
    EXPECT_EQ(form->CurrentFile(), folder + "copy.pas");
    EXPECT_EQ(ReadText(folder + "copy.pas"), ReadText(outside));
}

// Run with TONVALE_SCREENSHOT=<file.png> to look at the editor: the demo after an error in its
// line 12.
TEST_F(ScriptEditorForm, ScriptEditorScreenshot) {
    const char* file = std::getenv("TONVALE_SCREENSHOT");
    if (!file) GTEST_SKIP() << "TONVALE_SCREENSHOT not set";
    Form().LoadFiles();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTextCursor line(Editor()->document()->findBlockByNumber(11));
    line.insertText("  Oops; ");
    Combo("cbProcedure")->setCurrentIndex(3);
    ClickRun();
    // Goes back to the top after the run, so that the picture starts with the first line of the
    // script.
    Editor()->ShowLine(0);
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(file));
}

} // namespace
} // namespace tv::test
