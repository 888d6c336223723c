// TNewSplitsForm and the commands behind it: the source list and modes, the check buttons, New
// Instrument's messages and source choice, the PC-key guard, Copy/paste Samples leaving no undo
// state when nothing was copied.
// Before Qt headers: it names a variable "slots".
#include "tests/support/model_bank.h"

#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/ui/new_splits_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"
#include "tests/sf_edit_ui/silent_keyboard_host.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace tv {
namespace {

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

QStringList Sources(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

TEST(SfEditNewItemsSplitsForm, SourcesModesAndCheckButtons) {
    // A plain TEST has no fixture to set up the application, and Qt needs one before the first
    // widget is created.
    test::EnsureOffscreenApp();
    // Declared before the tabs and the form, which are handed pointers to these banks, so the
    // banks are destroyed after them.
    test::ModelBank only, other;
    only.Bank().FileName = "/x/Only.sf2";
    other.Bank().FileName = "/x/Other.sf2";
    // Deliberately not in alphabetical order, so that the sorted list expected below cannot come
    // from insertion order.
    for (const char* name : {"Cello", "Alto", "Rom", "Bass", "Drum", "Flute", "Gong", "Harp"})
        other.AddSample(100).SName = name;
    // Index 2 is "Rom". As a ROM sample it must not be offered, so eight samples give a list of
    // seven.
    other.Bank().AllSamples[2]->SampleType = smpl::RomFirst;
    only.AddSample(50);
    only.AddInstrument();
    TSoundFontSlots tabs;
    tabs[0].Sf2File = &only.Bank();
    TNewSplitsForm f;
    f.FillList(0, tabs, 0, false);
    EXPECT_EQ(Sources(f.cbFiles), QStringList{"SELF: Only.sf2"});
    // With 1 as the first argument the bank's own entry is left out, and as no other bank is open
    // the list stays empty.
    f.FillList(1, tabs, 0, false);
    EXPECT_EQ(f.cbFiles->count(), 0);

    // Slot 1 stays empty on purpose: a gap between open banks must not add an entry or end the
    // search.
    tabs[2].Sf2File = &other.Bank();
    f.FillList(0, tabs, 0, false);
    EXPECT_EQ(Sources(f.cbFiles), (QStringList{"SELF: Only.sf2", "Other.sf2"}));
    f.ChooseSource(&other.Bank()); // no instruments: samples mode
    EXPECT_TRUE(f.SamplesMode());
    EXPECT_FALSE(f.cbSourceInstru->isEnabled());
    EXPECT_EQ(f.Label3->text(), "Copy Splits or Samples from");
    EXPECT_EQ(Items(f.clbSamples),
              (QStringList{"Alto", "Bass", "Cello", "Drum", "Flute", "Gong", "Harp"}));

    // Clears the list first, so the result below depends on the two rows set here and not on
    // earlier ticks.
    QTest::mouseClick(f.btnCheckNone, Qt::LeftButton);
    f.SetChecked(1, true);
    f.SetChecked(5, true);
    // Fills the gap between the outermost ticks: with rows 1 and 5 set, rows 2 to 4 are added,
    // while rows 0 and 6 stay off.
    QTest::mouseClick(f.btnCheckRange, Qt::LeftButton);
    EXPECT_EQ(f.Checked(), (std::vector<bool>{false, true, true, true, true, true, false}));
    QTest::mouseClick(f.btnCheckAll, Qt::LeftButton);
    EXPECT_EQ(f.CheckedSamples().size(), 7u);
}

class SfEditNewItemsSplitsWindow : public test::EditorWindow {
protected:
    test::SilentKeyboardHost keys; // outlives the editor: TearDown frees it first
    int Shown = 0;
    QStringList DialogSources;
    // The sources are noted before the answer runs, while the form still shows what the command
    // put there. A dialog of another type makes the reference cast throw, so it cannot be taken
    // for this form.
    void Answer(std::function<int(TNewSplitsForm&)> answer) {
        Editor().ExecDialog = [this, answer](QDialog& d) {
            ++Shown;
            auto& f = dynamic_cast<TNewSplitsForm&>(d);
            DialogSources = Sources(f.cbFiles);
            return answer(f);
        };
    }
    // A file opens into the current tab, so the tab is selected first.
    void OpenIn(int tab, const std::string& file) {
        Editor().SelectTab(tab);
        Pump();
        ASSERT_TRUE(editor->OpenSoundFont(file, false));
        Pump();
    }
};

TEST_F(SfEditNewItemsSplitsWindow, NewInstrumentOnAnEmptyTabCopiesSamplesOfTheOther) {
    OpenIn(0, tim);
    OpenIn(1, NoSampleBank());
    Answer([](TNewSplitsForm& f) {
        EXPECT_TRUE(f.SamplesMode());
        EXPECT_EQ(f.edName->text(), "NewInstr");
        QTest::mouseClick(f.btnCheckNone, Qt::LeftButton);
        f.SetChecked(0, true);
        f.SetChecked(1, true);
        return int(mrOk);
    });
    editor->ActionNamed("NewInstrument1")->trigger();
    Pump();
    EXPECT_EQ(Shown, 1);
    // The target bank has no samples to give, so it is not listed as a source, not even as "SELF".
    EXPECT_EQ(DialogSources, QStringList{"TimGM6mb.sf2"});
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].type, DlgType::Information);
    EXPECT_EQ(ui.shown[0].text, "There are no samples in this SoundFont, but you can\ncopy "
                                "samples from other open SoundFonts.");
    TSf2Riff& bank = *editor->Slots()[1].Sf2File;
    ASSERT_EQ(bank.AllInsts.size(), 1u);
    EXPECT_EQ(bank.AllInsts[0]->IName, "NewInstr");
    // Two rows were ticked, but the copy may bring more samples, so this is a lower bound. The
    // next line ties the splits to the real number: two samples would give three splits.
    EXPECT_GE(bank.AllSamples.size(), 2u);
    EXPECT_EQ(size_t(bank.AllInsts[0]->numSplits()), 1 + bank.AllSamples.size());
    // Copying the samples and making the instrument count as one undo step.
    EXPECT_EQ(bank.UndoStates.size(), 1u);
}

TEST_F(SfEditNewItemsSplitsWindow, NoSamplesAnywhereIsAnErrorWithoutDialog) {
    OpenIn(0, NoSampleBank());
    // Would accept the form if it came up, so a wrongly opened dialog shows in the count instead
    // of waiting for a user.
    Answer([](TNewSplitsForm&) { return int(mrOk); });
    editor->ActionNamed("NewInstrument1")->trigger();
    EXPECT_EQ(Shown, 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].type, DlgType::Error);
    EXPECT_EQ(ui.shown[0].text, "You need to add at leat one Audio Sample at first!");
}

TEST_F(SfEditNewItemsSplitsWindow, LetterWHeldOnTheInstrumentPageBlocksNewInstrument) {
    OpenIn(0, tim);
    // Cancel is enough here, since the test looks at whether the form appears and not at what it
    // creates.
    Answer([](TNewSplitsForm&) { return int(mrCancel); });
    QTabWidget* pages = editor->pgSf2Data;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == "Instrument") pages->setCurrentIndex(i);
    editor->DockKeyboards(keys);
    // Stands for a W still held down on the keyboard of the shown page; 0 below means it was
    // released.
    editor->SplitsKeyboard->PCKey = 'W';
    editor->ActionNamed("NewInstrument1")->trigger();
    EXPECT_EQ(Shown, 0);
    editor->SplitsKeyboard->PCKey = 0;
    editor->ActionNamed("NewInstrument1")->trigger();
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(editor->ActionNamed("NewInstrument1")->shortcut(), QKeySequence("Ctrl+I"));
}

TEST_F(SfEditNewItemsSplitsWindow, CopyPasteOfIdenticalSamplesLeavesNoUndoState) {
    OpenIn(0, tim);
    // A copy of the first bank, so the sample ticked below already exists in the target.
    OpenIn(1, CopyOfTim("Copy.sf2"));
    Answer([](TNewSplitsForm& f) {
        EXPECT_EQ(f.Label1->text(), "====== Copy samples only! ======");
        // isVisibleTo tells whether the group would show along with its form. Plain isVisible
        // would be false for any form not on screen, whatever the command did to the group.
        EXPECT_FALSE(f.rgSamplesOrSplits->isVisibleTo(&f));
        QTest::mouseClick(f.btnCheckNone, Qt::LeftButton);
        f.SetChecked(0, true);
        return int(mrOk);
    });
    const size_t samples = editor->Slots()[1].Sf2File->AllSamples.size();
    editor->ActionNamed("btnCopySamples")->trigger();
    Pump();
    EXPECT_EQ(Shown, 1);
    // The identical sample is not added again, and with nothing copied there must be no empty step
    // in the undo list.
    EXPECT_EQ(editor->Slots()[1].Sf2File->AllSamples.size(), samples);
    EXPECT_TRUE(editor->Slots()[1].Sf2File->UndoStates.empty());
    // The same form also serves New Instrument, so the group hidden for this command has to be
    // back once it ends.
    EXPECT_TRUE(editor->NewSplitsForm->rgSamplesOrSplits->isVisibleTo(editor->NewSplitsForm));
}

TEST_F(SfEditNewItemsSplitsWindow, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    OpenIn(0, tim);
    TNewSplitsForm& f = *editor->NewSplitsForm;
    // No command has run here, so the form is filled by hand with the first tab's bank as its own.
    f.FillList(0, editor->Slots(), 0, false);
    f.edName->setText("NewInstr");
    f.show();
    Pump();
    f.grab().save(QString("%1/new_splits_form.png").arg(shots));
    f.hide();
}

} // namespace
} // namespace tv
