// The plug-in editor window on the offscreen platform: process mode by kind, the generic
// editor, the plug-in's own editor and its size requests, the host's close, the program
// chooser and Escape after it, and a real plug-in's programs through an arrangement.
#include "core/song.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"
#include "tests/vst/vst_fixture.h"
#include "tests/vst_ui/window_app.h"
#include "vst/host_callback.h"
#include "vst/ui/vst_editor_window.h"
#include "vst/ui/vst_programs_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

// Holds one editor window at a time together with the hooks it calls back. A test opens a plug-in,
// sets any extra hooks, calls Window and then works the controls directly; changed_ counts how
// often the window reported a changed arrangement.
class EditorWindowTest : public test::VstHostTest {
protected:
    static void SetUpTestSuite() { test::EnsureVstWindowApp(); }
    void TearDown() override {
        // The tracks hold plain pointers to plug-ins, so they are cleared first. The window goes
        // next, before the base class tears down the host and its plug-ins.
        for (auto& track : Song().TrackInfo)
            track = TrackInfoRec{};
        window_.reset();
        VstHostTest::TearDown();
    }
    // A second call replaces window_, which destroys the earlier window, so a reference from the
    // first call must not be used again. Extra hooks have to be set before the call because the
    // constructor receives them here. The lambdas read the fixture's members when they are called.
    TVSTEWindow& Window(TVSTPlugin& plugin) {
        hooks_.ArrHasChanged = [this] { ++changed_; };
        hooks_.ArrangementFile = [this] { return arrangement_; };
        hooks_.SettingsFile = [] { return test::TempPath("Tonvale.ini"); };
        window_ = std::make_unique<TVSTEWindow>(hooks_, nullptr);
        window_->CreateEditor(plugin);
        return *window_;
    }

    EditorWindowHooks hooks_;
    std::unique_ptr<TVSTEWindow> window_;
    std::string arrangement_;
    int changed_ = 0;
};

TEST_F(EditorWindowTest, ProcessModeFollowsTheKind) {
    TVSTPlugin* synth = Open(test::PluginPath("synth"));
    ASSERT_TRUE(synth);
    TVSTEWindow& instrument = Window(*synth);
    EXPECT_EQ(instrument.windowTitle().toStdString(),
              "tvt_synth [" + std::to_string(synth->Instance) + "]");
    // An instrument always replaces, so both mode buttons are disabled and only show the state,
    // while the lock and channel boxes stay usable.
    EXPECT_TRUE(instrument.rbReplace->isChecked());
    EXPECT_FALSE(instrument.rbMix->isChecked());
    EXPECT_FALSE(instrument.rbMix->isEnabled());
    EXPECT_FALSE(instrument.rbReplace->isEnabled());
    EXPECT_TRUE(instrument.cbLock->isEnabled());
    EXPECT_TRUE(instrument.cbChnl0->isEnabled());

    TVSTPlugin* gain = Open(test::PluginPath("gain"));
    ASSERT_TRUE(gain);
    // These values are set before the window exists, because the checks are about what
    // CreateEditor reads from the plug-in into its controls.
    gain->replace = false;
    gain->MixVal = 30;
    gain->chk = false;
    // Tells the window that this plug-in sits in an effect chain; the comparison is by address, so
    // another instance of the same library would not match.
    hooks_.InEffectChain = [gain](const TVSTPlugin& p) { return &p == gain; };
    TVSTEWindow& effect = Window(*gain);
    EXPECT_TRUE(effect.rbMix->isChecked());
    EXPECT_FALSE(effect.cbActive->isChecked());
    EXPECT_EQ(effect.lblMix->text().toStdString(), "30%");
    EXPECT_FALSE(effect.cbLock->isEnabled());
    // One click moves the mix by one, from 30 to 31, and reports the change once.
    effect.btnMixUp->click();
    EXPECT_EQ(gain->MixVal, 31);
    EXPECT_EQ(changed_, 1);
    effect.ByOverride = true;
    effect.btnMixUp->click();
    EXPECT_EQ(gain->MixVal, 32);
    EXPECT_EQ(changed_, 1); // opened by an override dialog: the arrangement stays unchanged
}

TEST_F(EditorWindowTest, GenericEditorRowsSetParameters) {
    TVSTPlugin* gain = Open(test::PluginPath("gain"));
    ASSERT_TRUE(gain);
    gain->SetParameter(0, 0.5f);
    TVSTEWindow& window = Window(*gain);
    ASSERT_EQ(window.ScrollBars.size(), 1u);
    EXPECT_EQ(window.width(), 370);
    // One parameter makes one row of 19 pixels, with the tool bar's height and 5 pixels added.
    EXPECT_EQ(window.height(), 19 + window.ToolBarHeight() + 5);
    EXPECT_EQ(window.Labels[0]->text().toStdString(), "Gain [dB]");
    EXPECT_EQ(window.Values[0]->text().toStdString(), "0.50");
    // The bar counts in thousandths of the parameter's 0 to 1 range: 0.5 shows as 500, and moving
    // it to 250 sets 0.25.
    EXPECT_EQ(window.ScrollBars[0]->value(), 500);
    window.ScrollBars[0]->setValue(250);
    EXPECT_FLOAT_EQ(gain->GetParameter(0), 0.25f);
    EXPECT_EQ(window.Values[0]->text().toStdString(), "0.25");

    // A plug-in removed from the open list takes its window with it.
    QPointer<TVSTEWindow> alive(window_.release());
    VSTPlugins().Remove(gain);
    // No event loop runs here, so the pending deferred deletion has to be delivered by hand before
    // the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(EditorWindowTest, OwnEditorTakesItsRectangleAndSizeRequests) {
    TVSTPlugin* editor = Open(test::PluginPath("editor"));
    ASSERT_TRUE(editor);
    TVSTEWindow& window = Window(*editor);
    const int toolBar = window.ToolBarHeight();
    EXPECT_TRUE(window.ScrollBars.empty());
    EXPECT_EQ(window.width(), 300);
    EXPECT_EQ(window.height(), 200 + toolBar);
    window.show();
    // The plug-in reports the parent handle it was given, which must be the panel inside the
    // window and not the window itself.
    EXPECT_EQ(test::ReadReport(*editor).parentWindow,
              static_cast<std::intptr_t>(window.EditorPanel->winId()));

    ASSERT_NE(editor->EditWindow, 0u);
    // A side of 50 or less is ignored: the width of 40 leaves 300 in place, while the height of
    // 300 is taken and the tool bar added.
    SendMsg(editor->EditWindow, kMsgSizeWindow, 40, 300);
    EXPECT_EQ(window.width(), 300);
    EXPECT_EQ(window.height(), 300 + toolBar);
    EXPECT_EQ(window.ScrollRange(), 300);
    // Now the width of 600 is taken and the height of 20 is not, so the client height stays at 300
    // plus the tool bar. The scroll range follows the request all the same and becomes 20.
    SendMsg(editor->EditWindow, kMsgSizeWindow, 600, 20);
    EXPECT_EQ(window.width(), 600);
    EXPECT_EQ(window.height(), 300 + toolBar);
    EXPECT_EQ(window.ScrollRange(), 20);

    // The host closing frees the window before the plug-in.
    QPointer<TVSTEWindow> alive(window_.release());
    // Ownership was released above because the host's shutdown closes the window itself.
    host().FormDestroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(EditorWindowTest, EscapeAfterTheChooserKeepsTheWindowOnce) {
    TVSTPlugin* chunk = Open(test::PluginPath("chunk"));
    ASSERT_TRUE(chunk);
    TVSTEWindow& window = Window(*chunk);
    window.show();
    // SelectProgramClick blocks in a modal dialog, so the key press is queued beforehand and runs
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        QWidget* chooser = QApplication::activeModalWidget();
        ASSERT_TRUE(chooser);
        QTest::keyClick(chooser->focusWidget() ? chooser->focusWidget() : chooser, Qt::Key_A);
    });
    window.SelectProgramClick(true);
    EXPECT_TRUE(window.donotclose);
    // donotclose absorbs exactly one Escape release, so a key that ended the chooser does not
    // close the editor as well. The second release hides the window.
    QTest::keyRelease(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    QTest::keyRelease(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(EditorWindowTest, ChooserPicksAProgramAndMarksTheArrangement) {
    TVSTPlugin* chunk = Open(test::PluginPath("chunk"));
    ASSERT_TRUE(chunk);
    TVSTEWindow& window = Window(*chunk);
    EXPECT_EQ(window.GetProgName(), "Prog 1");
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<TfVSTProgs*>(QApplication::activeModalWidget());
        ASSERT_TRUE(chooser);
        // Button ids count from 0 while the names count from 1, so button 3 selects program 3,
        // shown as "Prog 4". Picking with the mouse leaves donotclose false, as no key release is
        // still to come.
        chooser->bgVSTProgs->button(3)->click();
    });
    window.SelectProgramClick(true);
    EXPECT_EQ(chunk->GetProgram(), 3);
    EXPECT_EQ(window.Store()->ProgramNum, 3);
    EXPECT_EQ(window.GetProgName(), "Prog 4");
    EXPECT_EQ(changed_, 1);
    EXPECT_FALSE(window.donotclose);
}

TEST_F(EditorWindowTest, ChooserListsProgramsAndEndsOnTheStartingOne) {
    for (const char* variant : {"chunk", "fxbank"}) {
        SCOPED_TRACE(variant);
        TVSTPlugin* plugin = Open(test::PluginPath(variant));
        ASSERT_TRUE(plugin);
        // The program is selected before it is renamed, because the new name goes to the current
        // program.
        plugin->SetProgram(1);
        plugin->SetProgramName("A&B");
        TfVSTProgs chooser;
        chooser.ShowPrograms(*plugin);
        const auto buttons = chooser.bgVSTProgs->buttons();
        ASSERT_EQ(buttons.size(), plugin->FnumPrograms);
        EXPECT_EQ(chooser.bgVSTProgs->button(0)->text().toStdString(), "Prog 1");
        // Qt reads a single ampersand in a button's text as a shortcut mark, so the caption
        // doubles it to show "A&B".
        EXPECT_EQ(chooser.bgVSTProgs->button(1)->text().toStdString(), "A&&B");
        EXPECT_TRUE(chooser.bgVSTProgs->button(1)->isChecked());
        EXPECT_EQ(chooser.ProgIx, 1);
        // However the names were gathered, the plug-in must end on the program it started with.
        EXPECT_EQ(plugin->GetProgram(), 1);
    }
    EXPECT_EQ(ProgramCaption(""), "<empty>");
}

TEST_F(EditorWindowTest, UnlockingAskesAndNoKeepsTheLock) {
    TVSTPlugin* synth = Open(test::PluginPath("synth"));
    ASSERT_TRUE(synth);
    // Both tracks share the plug-in but only the first is locked, so a lock on track 2 after the
    // show can only have come from the window.
    Song().TrackInfo[1].VSTInstrument = synth;
    Song().TrackInfo[1].VSTILockedProg = true;
    Song().TrackInfo[2].VSTInstrument = synth;
    TVSTEWindow& window = Window(*synth);
    window.show();
    // The first show takes the first track's lock, which locks every track of the plug-in.
    EXPECT_TRUE(window.cbLock->isChecked());
    EXPECT_TRUE(Song().TrackInfo[2].VSTILockedProg);
    test::ScriptedUi ui;
    ui.Answer({mrNo});
    // The click unticks the box before the question is answered, so a "no" has to tick it again as
    // well as leave the tracks locked.
    window.cbLock->click();
    EXPECT_TRUE(window.cbLock->isChecked());
    EXPECT_TRUE(Song().TrackInfo[1].VSTILockedProg);
    ASSERT_EQ(ui.Texts().size(), 1u);
    ui.Answer({mrYes});
    // With "yes" the lock is lifted on both tracks that use the plug-in, not just the first.
    window.cbLock->click();
    EXPECT_FALSE(Song().TrackInfo[1].VSTILockedProg);
    EXPECT_FALSE(Song().TrackInfo[2].VSTILockedProg);
}

TEST_F(EditorWindowTest, RealPluginGenericEditorAndProgramsThroughAnArrangement) {
    const std::string path = std::string(TVT_DPF_DIR) + "/MaFreeverb-vst.so";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    TVSTPlugin* reverb = Open(path);
    ASSERT_TRUE(reverb);
    ASSERT_FALSE(reverb->HasEditor);
    // The ArrangementFile hook returns this path, the same file that is written through arr below.
    arrangement_ = test::TempPath("song.arr");
    TVSTEWindow& window = Window(*reverb);
    ASSERT_EQ(static_cast<int>(window.ScrollBars.size()), reverb->FnumParams);
    for (std::int32_t i = 0; i < reverb->FnumParams; ++i) {
        std::string unit = reverb->GetParamLabel(i);
        std::string name = reverb->GetParamName(i);
        // The unit is added in brackets only when the plug-in names one, so a parameter without a
        // unit shows its bare name.
        EXPECT_EQ(window.Labels[i]->text().toStdString(),
                  unit.empty() ? name : name + " [" + unit + "]");
        EXPECT_EQ(window.Values[i]->text().toStdString(), reverb->GetParamDisplay(i));
    }
    for (std::int32_t i = 0; i < reverb->FnumParams; ++i)
        reverb->SetParameter(i, 0.1f + 0.05f * static_cast<float>(i % 10));
    std::vector<float> saved;
    for (std::int32_t i = 0; i < reverb->FnumParams; ++i)
        saved.push_back(reverb->GetParameter(i));
    {
        MemIniFile arr(arrangement_);
        // Fills the ini object only; UpdateFile then puts it on disk, which has to happen before
        // the programs are read back.
        window.SaveProgsNow(&arr);
        ASSERT_TRUE(arr.UpdateFile());
    }
    for (std::int32_t i = 0; i < reverb->FnumParams; ++i)
        reverb->SetParameter(i, 0.9f);
    window.ReadSavedProgsFile(0);
    for (std::int32_t i = 0; i < reverb->FnumParams; ++i)
        EXPECT_FLOAT_EQ(reverb->GetParameter(i), saved[static_cast<std::size_t>(i)]) << i;
}

} // namespace
} // namespace tv
