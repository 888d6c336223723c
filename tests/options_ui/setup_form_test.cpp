/*
 * Drives the options dialog through its widgets and compares three places that must agree: the
 * controls, the settings object and the ini file on disk. SetUp writes a small ini file, Create
 * builds a form over it, and Click and Escape then act as the user. Edits of the latency and the
 * hints reach the settings object at once, but the file only when OK is clicked; Cancel reads the
 * file back into both. Calls to the rest of the program go through hooks, which the tests replace
 * with lambdas that record them.
 */
#include "core/core_options.h"
#include "options/ui/radio_group.h"
#include "options/ui/setup_form.h"
#include "platform/ini_file.h"
#include "tests/options_ui/options_ui_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace tv {
namespace {

// Holds what the form is constructed from, so these objects outlive the form that a test keeps as
// a local variable.
class SetupForm : public test::OptionsUiTest {
protected:
    void SetUp() override {
        save.IniFileName = test::TempPath("Tonvale.ini");
        save.RegistryFileName = test::TempPath("registry.ini");
        save.ConfigFile = save.IniFileName;
        load.CpuCount = 4;
        Write("[Options]\nLatency=3\nShow hints=1\n[Play Control]\nShow=1\n");
    }
    // Replaces the whole file, so a test that calls it again loses the keys SetUp wrote. The
    // temporary stream closes at the end of the statement, which puts the text on disk before
    // Create reads it.
    void Write(const std::string& text) { std::ofstream(save.IniFileName) << text; }
    // The form as the program creates it: loaded from the settings object.
    std::unique_ptr<TSetupForm1> Create() {
        auto form = std::make_unique<TSetupForm1>(options, load, save);
        // The hooks must be filled before Create is called: they are handed over here, ahead of
        // FormCreate, whose load already asks Devices for the ports once.
        form->hooks = hooks;
        MemIniFile ini(save.IniFileName);
        form->FormCreate(ini);
        return form;
    }
    // Clicks the button on its page, brought to the front as the user would.
    static void Click(QAbstractButton* button) {
        // Climbs from the button to the top-level widget and makes each stacked page on the way
        // the current one. This covers tabs too, since QTabWidget keeps its pages in an inner
        // QStackedWidget. The click itself does nothing on a disabled button.
        for (QWidget* w = button; w->parentWidget(); w = w->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
                stack->setCurrentWidget(w);
        button->click();
    }
    static void Escape(QWidget* w) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers before it returns and does not take ownership, so the event can live
        // on the stack and the caller can check the result on its next line.
        QCoreApplication::sendEvent(w, &press);
    }
    static QAbstractButton* Item(RadioGroup* group, int index) {
        return group->Buttons().button(index);
    }

    ProgramOptions options;
    OptionsLoadContext load;
    OptionsSaveTarget save;
    SetupFormHooks hooks;
    // Records the messages the form shows: empty after a clean save, one text when Cancel cannot
    // read the file.
    test::ScriptedUi ui;
};

TEST_F(SetupForm, CreationLoadsTheControlsAndTheModel) {
    auto form = Create();
    EXPECT_EQ(form->windowTitle(), "Setup and Options");
    EXPECT_EQ(form->tbLatency->value(), 3);
    EXPECT_EQ(form->laLatency->text(), "30 ms");
    EXPECT_EQ(options.Latency, 3);
    EXPECT_TRUE(form->cbPlayControls->isChecked());
    EXPECT_TRUE(form->cbKeepPlayControlsVisible->isEnabled());
    EXPECT_EQ(form->rgScrollTo->ItemIndex(), 2);
    EXPECT_TRUE(form->rgScrollMode->isEnabled());
    EXPECT_EQ(form->cbSmallBuf->currentText(), "3072");
    EXPECT_EQ(form->cbNumBuffers->currentText(), "4");
    // 4 buffers of 3072 at 44100 per second: 12288 / 44100 = 0.279, shown as 0.28.
    EXPECT_EQ(form->laPlaybackBuffer->text(),
              "Size of buffer is 0.28 sec at the current Output sample rate (44100)");
    EXPECT_EQ(form->cbUseMultiCores->toolTip(), "4 CPU cores found");
    // isHidden tells whether the box itself was hidden. The form is not shown yet, so isVisible
    // would be false for its other controls as well.
    EXPECT_TRUE(form->cbStartAtStart->isHidden());
}

TEST_F(SetupForm, OneProcessorLocksBothMultiCoreBoxes) {
    load.CpuCount = 1;
    // The file asks for both boxes on; the processor count has to win over it.
    Write("[Options]\nUse multi cores=1\nUse multi cores VSTI=1\n");
    auto form = Create();
    EXPECT_FALSE(form->cbUseMultiCores->isChecked());
    EXPECT_FALSE(form->cbUseMultiCores->isEnabled());
    EXPECT_FALSE(form->cbUseMultiCoresVSTI->isChecked());
    EXPECT_FALSE(form->cbUseMultiCoresVSTI->isEnabled());
    EXPECT_EQ(form->cbUseMultiCores->toolTip(), "1 CPU core found");
}

TEST_F(SetupForm, SaveWritesTheControlsAndCloses) {
    int captions = 0;
    hooks.Save.RefreshCaption = [&] { ++captions; };
    auto form = Create();
    form->show();
    form->pcOptions->setCurrentIndex(3);
    Click(form->cbUseHOMEKey);
    // setValue emits valueChanged as a drag of the slider does, so the form's handler runs here
    // too.
    form->tbLatency->setValue(20);
    Click(form->btnOK);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(captions, 1);
    // Reads the file afresh, so the values below come from disk and not from the form.
    const MemIniFile ini(save.IniFileName);
    EXPECT_EQ(ini.ReadString("Options", "Use HOME Key"), "1");
    EXPECT_EQ(ini.ReadString("Options", "Latency"), "20");
    EXPECT_EQ(options.PlayKey(), kHomeKey);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SetupForm, CancelReloadsFromTheFileAndEscapeKeepsTheChanges) {
    int refills = 0;
    hooks.Devices = [&] {
        ++refills;
        return PortDevices{};
    };
    auto form = Create();
    EXPECT_EQ(refills, 1);
    form->show();
    form->tbLatency->setValue(25);
    Click(form->cbShowHints);
    // The settings object follows the controls before anything is saved, which is why Cancel has
    // to restore it along with them.
    EXPECT_EQ(options.Latency, 25);
    EXPECT_FALSE(options.ShowHints);

    // Escape only closes the form: the edited controls stay as they are, and the file still has
    // the Latency=3 from SetUp.
    Escape(form.get());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->tbLatency->value(), 25);
    EXPECT_FALSE(form->cbShowHints->isChecked());
    EXPECT_FALSE(MemIniFile(save.IniFileName).ValueExists("Options", "Show Play Controls"));
    EXPECT_EQ(MemIniFile(save.IniFileName).ReadString("Options", "Latency"), "3");

    form->show();
    // Cleared so that the single refill counted below belongs to Cancel's reload and not to the
    // creation.
    refills = 0;
    Click(form->btnCancel);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(form->tbLatency->value(), 3);
    EXPECT_TRUE(form->cbShowHints->isChecked());
    EXPECT_EQ(options.Latency, 3);
    EXPECT_TRUE(options.ShowHints);
}

TEST_F(SetupForm, CancelWithAnUnreadableFileKeepsTheControls) {
    auto form = Create();
    form->show();
    form->tbLatency->setValue(25);
    std::filesystem::remove(save.IniFileName);
    // A folder under the file's name makes the path exist but impossible to read as a file. Cancel
    // must then report it and leave the edited value 25 alone.
    std::filesystem::create_directories(save.IniFileName);
    Click(form->btnCancel);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Cannot access the configuartion file!"});
    EXPECT_EQ(form->tbLatency->value(), 25);
    std::filesystem::remove(save.IniFileName);
}

// Loading sets the same boxes by code, so handlers that answered any change of state would fire
// during Create and LoadSettings.
TEST_F(SetupForm, ImmediateHandlersAnswerUserClicksOnly) {
    std::vector<std::string> calls;
    hooks.HintsMenuCaption = [&](const std::string& c) { calls.push_back(c); };
    hooks.PlayControlsMenuCaption = [&](const std::string& c) { calls.push_back(c); };
    hooks.ChannelNumbersChanged = [&] { calls.push_back("renumber"); };
    hooks.SetPianoRollDarkKeys = [&](bool dark) { calls.push_back(dark ? "dark" : "light"); };
    hooks.MarkerDragMode = [&](bool drag) { calls.push_back(drag ? "drag" : "no drag"); };
    auto form = Create();
    form->LoadSettings(nullptr); // loading again triggers nothing
    EXPECT_TRUE(calls.empty());
    form->show();

    Click(form->cbShowHints);
    Click(form->cbShowHints);
    Click(form->cbPlayControls);
    EXPECT_FALSE(form->cbKeepPlayControlsVisible->isEnabled());
    Click(form->cbPlayControls);
    EXPECT_TRUE(form->cbKeepPlayControlsVisible->isEnabled());
    Click(form->cbChannelNumbers);
    EXPECT_EQ(Options().MidiChannelBase, 1);
    Click(form->cbShowBlackKeys);
    Click(form->cbSortMarkers);
    // Seven clicks, seven calls. The captions name what the menu would do next: the file starts
    // with hints on, so the first click turns them off and gives "Show popup hints".
    EXPECT_EQ(calls, (std::vector<std::string>{"Show popup hints", "Hide popup hints",
                                               "Show Play Controls", "Do not show Play Controls",
                                               "renumber", "dark", "drag"}));

    // The scroll mode is usable with item 2, the loaded choice, and locked with item 1.
    Click(Item(form->rgScrollTo, 1));
    EXPECT_FALSE(form->rgScrollMode->isEnabled());
    EXPECT_EQ(options.ScrollTo, 1);
    Click(Item(form->rgScrollTo, 2));
    EXPECT_TRUE(form->rgScrollMode->isEnabled());

    Click(form->cbAssignToAll);
    EXPECT_TRUE(options.AssignToAll);
    Click(form->cbUseMultiCores);
    EXPECT_FALSE(form->cbUseMultiCoresVSTI->isEnabled());
    Click(form->cbUseMultiCores);
    EXPECT_TRUE(form->cbUseMultiCoresVSTI->isEnabled());
}

TEST_F(SetupForm, MinimizeToTrayFromTheMenuAndOnSave) {
    std::vector<bool> tray;
    hooks.Save.MinimizeToTray = [&](bool on) { tray.push_back(on); };
    auto form = Create();
    form->MinimizeToTrayFromMenu(true);
    EXPECT_TRUE(form->cbMinimizeToTray->isChecked());
    EXPECT_TRUE(options.MinimizeToTray);
    // The menu path updates the box and the option without calling the hook; the hook runs on
    // saving, with the state of the box.
    EXPECT_TRUE(tray.empty());
    form->show();
    Click(form->btnOK);
    EXPECT_EQ(tray, std::vector<bool>{true});
    EXPECT_EQ(MemIniFile(save.IniFileName).ReadString("Options", "Minimize To Tray"), "1");
}

TEST_F(SetupForm, HeaderTextFollowsThePage) {
    auto form = Create();
    const std::vector<std::string> headers = {
        "Define input and output ports", "Manage VST Effects and folders",
        "Manage VST Intruments and folders", "Set various options in \"Tonvale.ini\"",
        "Set various options in \"Tonvale.ini\""};
    // The header list is indexed by page without a bounds check, so a page added to the form needs
    // an entry there.
    for (int page = 0; page < form->PageControl1->count(); ++page) {
        form->PageControl1->setCurrentIndex(page);
        EXPECT_EQ(form->Panel1Txt->text().toStdString(), headers[size_t(page)]) << page;
    }
    EXPECT_EQ(form->PageControl1->tabText(3), "Options");
    EXPECT_EQ(form->pcOptions->count(), 6);
}

TEST_F(SetupForm, ShowingLocksPlaySettingsWhilePlayingAndHidesPlayControls) {
    bool playing = true;
    std::vector<bool> playControls;
    hooks.Playing = [&] { return playing; };
    hooks.ShowPlayControls = [&](bool shown) { playControls.push_back(shown); };
    hooks.PianoRollDarkKeys = [] { return std::optional<bool>(true); };
    auto form = Create();
    form->show();
    EXPECT_FALSE(form->gbPlayBuffer->isEnabled());
    EXPECT_TRUE(form->cbShowBlackKeys->isChecked());
    // EnableSome unlocks the group although Playing still answers true; Playing is consulted when
    // the form is shown.
    form->EnableSome(true);
    EXPECT_TRUE(form->gbPlayBuffer->isEnabled());
    form->hide();
    playing = false;
    form->EnableSome(false);
    form->show();
    EXPECT_TRUE(form->gbPlayBuffer->isEnabled());
    form->hide();
    // Two rounds of show and hide give false, true, false, true: play controls go away while the
    // form is open and return when it closes. The EnableSome calls add no entry.
    EXPECT_EQ(playControls, (std::vector<bool>{false, true, false, true}));
}

TEST_F(SetupForm, UserBufferChoicesReachTheModel) {
    auto form = Create();
    form->show();
    form->cbSmallBuf->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // test emits it to reach the handler.
    emit form->cbSmallBuf->activated(4);
    form->cbNumBuffers->setCurrentIndex(0);
    emit form->cbNumBuffers->activated(0);
    EXPECT_EQ(options.SmallBufferSamples(), 4096);
    EXPECT_EQ(options.SmallBufferNumber, 2);
}

} // namespace
} // namespace tv
