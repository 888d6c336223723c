// The add-samples command in the editor window: WAV files chosen in the file dialog become
// samples, an instrument and a preset of the current bank; a note held on the shown page's
// keyboard blocks it; the import's replace question goes through the editor's own box.
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/ui/custom_msg_box.h"
#include "editors/soundfont/ui/open_wav_dialog.h"
#include "tests/banks/wav_fixture.h"
#include "tests/sf_edit_ui/editor_fixture.h"
#include "tests/sf_edit_ui/silent_keyboard_host.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tv {
namespace {

// Drives the add-samples command through a real editor window, on a bank that SetUp opens after
// writing one mono and one stereo WAV into the test folder. AddFromToolBar puts a prepared answer
// in place of the file dialog, triggers the tool bar action and returns how often a choice was
// requested, so 0 means the command stopped before reaching the dialog. The tests then read the
// bank itself: its samples, instruments, presets and undo states. The replace question is caught
// through the editor's ExecDialog hook, and the last two tests show the dialogs without running
// the command.
class SfEditNewItemsWindow : public test::EditorWindow {
protected:
    test::SilentKeyboardHost keys; // outlives the editor: TearDown frees it first
    void SetUp() override {
        EditorWindow::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before the editor is used.
        if (IsSkipped()) return;
        test::WavSpec mono;
        mono.data.assign(4000, 5);
        test::WriteFile(folder + "Piano C3.wav", mono.Build());
        test::WavSpec stereo;
        stereo.channels = 2;
        // Twice the mono count over two channels, so both files hold 4000 values per channel.
        stereo.data.assign(8000, 3);
        test::WriteFile(folder + "Pad.wav", stereo.Build());
        ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
        Pump();
    }

    TSf2Riff& Bank() { return *editor->Slots()[0].Sf2File; }

    // Runs "Add Samples" from the tool bar with the files and names as the dialog's answer.
    int AddFromToolBar(const AddSamplesChoice& choice) {
        int asked = 0;
        editor->ChooseWavFiles = [&](const std::string&) {
            ++asked;
            return std::optional<AddSamplesChoice>(choice);
        };
        QAction* action = editor->ActionNamed("btnAddSamples");
        // Triggering a disabled QAction does nothing, which would also return 0. This check keeps
        // a disabled button from passing for a blocked command.
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        Pump();
        return asked;
    }
};

TEST_F(SfEditNewItemsWindow, StereoFileBecomesInstrumentAndPresetWithTreesRebuilt) {
    const size_t samples = Bank().AllSamples.size(), insts = Bank().AllInsts.size(),
                 presets = Bank().AllPresets.size();
    // The two flag and name pairs ask for a new instrument and a new preset, both called "Pads".
    ASSERT_EQ(AddFromToolBar({folder, {"Pad.wav", "Piano C3.wav"}, true, "Pads", true, "Pads"}), 1);
    // The stereo file gives two samples and the mono file one, hence 3. The sizes are asserted
    // first because the back() calls below rely on the new items being last.
    ASSERT_EQ(Bank().AllSamples.size(), samples + 3);
    ASSERT_EQ(Bank().AllInsts.size(), insts + 1);
    ASSERT_EQ(Bank().AllPresets.size(), presets + 1);
    const RInstData& inst = *Bank().AllInsts.back();
    EXPECT_EQ(inst.IName, "Pads");
    // One split more than there are new samples: 1 + 3.
    EXPECT_EQ(inst.numSplits(), 4);
    EXPECT_EQ(Bank().AllPresets.back()->Layers.back().Inst, &inst);
    // Five new items (three samples, an instrument and a preset) leave four undo states, so states
    // and items do not match one to one.
    EXPECT_EQ(Bank().UndoStates.size(), 4u);
    EXPECT_TRUE(Bank().FChanged);
    EXPECT_TRUE(editor->ActionNamed("Undo1")->isEnabled());
    EXPECT_TRUE(editor->windowTitle().contains('*'));
}

TEST_F(SfEditNewItemsWindow, NothingReadableLeavesTheBankAndUndoListAlone) {
    // Three bytes are too short even for a RIFF header, so no sample can come out of this file
    // although an instrument and a preset were asked for.
    test::WriteFile(folder + "bad.wav", {0, 1, 2});
    const size_t samples = Bank().AllSamples.size(), insts = Bank().AllInsts.size();
    AddFromToolBar({folder, {"bad.wav"}, true, "Nothing", true, "Nothing"});
    EXPECT_EQ(Bank().AllSamples.size(), samples);
    EXPECT_EQ(Bank().AllInsts.size(), insts);
    EXPECT_TRUE(Bank().UndoStates.empty());
    EXPECT_FALSE(editor->ActionNamed("Undo1")->isEnabled());
}

TEST_F(SfEditNewItemsWindow, LetterHeldOnTheShownPagesKeyboardBlocksTheCommand) {
    QTabWidget* pages = editor->pgSf2Data;
    // The page is looked up by its caption, so its position may change. The assertion below
    // catches a renamed caption, which would leave another page current.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == "Instrument") pages->setCurrentIndex(i);
    ASSERT_EQ(pages->tabText(pages->currentIndex()), "Instrument");
    editor->DockKeyboards(keys);
    // PCKey holds the code of the letter being held and 0 when there is none. Setting it directly
    // stands for a key that is still down.
    editor->SplitsKeyboard->PCKey = 'A';
    EXPECT_EQ(AddFromToolBar({folder, {"Piano C3.wav"}, false, "", false, ""}), 0);
    editor->SplitsKeyboard->PCKey = 0;
    // The same request goes through once the key is up, which shows that the held letter alone had
    // blocked it.
    EXPECT_EQ(AddFromToolBar({folder, {"Piano C3.wav"}, false, "", false, ""}), 1);
    EXPECT_EQ(Bank().AllSamples.back()->SName, "Piano C3");
}

// A plain letter typed on the keyboard is a note, never an accelerator; Alt keeps accelerators.
TEST_F(SfEditNewItemsWindow, PlainLetterReachesTheKeyboardAndFiresNoAccelerator) {
    QTabWidget* pages = editor->pgSf2Data;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == "Instrument") pages->setCurrentIndex(i);
    editor->DockKeyboards(keys);
    editor->show();
    editor->activateWindow();
    // Qt matches window shortcuts against the active window, so without this wait a silent
    // shortcut would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    int plain = 0, withAlt = 0;
    QAction letter(editor.get()), alt(editor.get());
    letter.setShortcut(QKeySequence("Q"));
    alt.setShortcut(QKeySequence("Alt+Q"));
    QObject::connect(&letter, &QAction::triggered, [&] { ++plain; });
    QObject::connect(&alt, &QAction::triggered, [&] { ++withAlt; });
    editor->addAction(&letter);
    editor->addAction(&alt);
    TKeyboardForm* keyboard = editor->SplitsKeyboard;
    ASSERT_TRUE(keyboard->isVisible());
    keyboard->setFocus();
    // Press and release are sent apart so that PCKey can be read while the key is down. The events
    // go to the widget that really has the focus, which need not be the form itself.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Q);
    EXPECT_EQ(keyboard->PCKey, int(Qt::Key_Q));
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Q);
    EXPECT_EQ(plain, 0);
    // The counterpart to the check above: shortcuts do fire in this setup, so a count of 0 for the
    // plain letter is meaningful.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(withAlt, 1);
    editor->removeAction(&letter);
    editor->removeAction(&alt);
}

TEST_F(SfEditNewItemsWindow, ReplaceQuestionUsesTheEditorsBox) {
    // The first import puts "Piano C3" into the bank, so importing the same file again meets a
    // sample of that name.
    AddFromToolBar({folder, {"Piano C3.wav"}, false, "", false, ""});
    const size_t samples = Bank().AllSamples.size();
    QString asked;
    bool keep = false;
    editor->ExecDialog = [&](QDialog& d) {
        auto* box = qobject_cast<TCustomMsgBox1*>(&d);
        // Any other dialog is turned down and leaves "asked" empty, so the text check below fails
        // if the question comes from a different box.
        if (!box) return int(QDialog::Rejected);
        asked = box->laMsg->text();
        QTest::mouseClick(box->cbKeepTuning, Qt::LeftButton);
        keep = box->cbKeepTuning->isChecked();
        return int(mrCancel);
    };
    AddFromToolBar({folder, {"Piano C3.wav"}, false, "", false, ""});
    EXPECT_EQ(asked, "A sample with the same name already exists. Replace?");
    EXPECT_TRUE(keep);
    // Cancel must neither replace the sample nor add a second one beside it.
    EXPECT_EQ(Bank().AllSamples.size(), samples);
    EXPECT_EQ(editor->CustomMsgBox1()->windowTitle(), "Replace sample");
}

TEST_F(SfEditNewItemsWindow, PresetChoiceForcesTheInstrumentChoice) {
    TfOpenWavDlg dialog(false, folder);
    dialog.SelectFile(folder + "*");
    dialog.show();
    Pump();
    ASSERT_TRUE(dialog.cbNewPreset->isVisible());
    // A preset needs an instrument to play, so ticking it also ticks the instrument box and locks
    // it. Unticking it unlocks the box again; whether the tick remains is not checked.
    QTest::mouseClick(dialog.cbNewPreset, Qt::LeftButton);
    EXPECT_TRUE(dialog.cbNewInstrument->isChecked());
    EXPECT_FALSE(dialog.cbNewInstrument->isEnabled());
    QTest::mouseClick(dialog.cbNewPreset, Qt::LeftButton);
    EXPECT_TRUE(dialog.cbNewInstrument->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "Open audio file");
    EXPECT_EQ(dialog.edNewInstrument->text(), "Instrument");
    EXPECT_EQ(dialog.edNewPreset->text(), "Preset");
}

TEST_F(SfEditNewItemsWindow, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    TfOpenWavDlg dialog(false, folder);
    dialog.SelectFile(folder + "Pad.wav");
    dialog.resize(760, 480);
    dialog.show();
    Pump();
    dialog.grab().save(QString("%1/open_wav_dialog.png").arg(shots));
    // This box belongs to the editor, so it is borrowed by reference and hidden again afterwards.
    // Its text is set by hand because no import has filled it in.
    TCustomMsgBox1& box = *editor->CustomMsgBox1();
    box.laMsg->setText("A sample with the same name already exists. Replace?");
    box.show();
    Pump();
    box.grab().save(QString("%1/custom_msg_box.png").arg(shots));
    box.hide();
}

} // namespace
} // namespace tv
