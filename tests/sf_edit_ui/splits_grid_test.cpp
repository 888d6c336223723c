// The splits grid on the "Instrument" page of a TimGM6mb copy, worked with keys and its menus:
// typed values and Escape, an instrument with only its global zone, the move buttons, "Remove
// all values", root keys with Undo, autosort, the replace-samples dialog's stereo proposal and
// screenshots.
#include "banks/bank_edits.h"
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "banks/zone_queries.h"
#include "editors/soundfont/split_grid_rows.h"
#include "editors/soundfont/split_tools_rules.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/replace_samples_form.h"
#include "editors/soundfont/ui/splits_form.h"
#include "editors/soundfont/ui/splits_grid_view.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <optional>

namespace tv {
namespace {

// Works the splits grid as a user would: a test opens a bank, clicks a split in the tree, then
// types in cells, presses buttons or triggers menu actions, and checks the generators in the
// instrument data. The fixture remembers the instrument it found, and its helpers address it by
// split number, where 0 is the global zone. Message box answers are queued before the action that
// asks for them. The replace-samples dialog is tested by itself with samples made by hand.
int RowOf(int gen) {
    for (int row = 1; row <= 41; ++row)
        if (SplitGridGen(row) == gen) return row;
    return -1;
}

// inst is the instrument under test and instIndex its place in the bank, kept so that a test can
// look it up again after an undo.
class SfEditSplitsGrid : public test::EditorWindow {
protected:
    // Opens the file and clicks split `split` of the first instrument with at least `splits`.
    TSplitsForm& OpenAt(int split, int splits = 3, const std::string& file = {}) {
        TBrelundForm& ed = Editor();
        EXPECT_TRUE(ed.OpenSoundFont(file.empty() ? tim : file, false));
        ed.resize(1200, 850);
        ed.show();
        Pump();
        // Root 1 of the tree holds the instruments. The !inst condition keeps the first match
        // while the loop runs on. The global zone counts as a split, so the default of 3 means at
        // least two with samples.
        for (const auto& node : editor->TreeModel(0)->Root(1)->Children)
            if (node->Data.Inst && node->Data.Inst->numSplits() >= splits && !inst) {
                inst = node->Data.Inst;
                instIndex = inst->IIndx;
            }
        EXPECT_TRUE(inst);
        // The click selects the instrument and split together, which is what fills the grid
        // returned here.
        ClickSplit(split);
        return *ed.SplitsForm;
    }
    void ClickSplit(int split) {
        QTreeView* tree = editor->Tree(0);
        for (const auto& node : editor->TreeModel(0)->Root(1)->Children) {
            if (node->Data.Inst != inst) continue;
            const QModelIndex at =
                editor->TreeModel(0)->IndexOf(node->Children[size_t(split)].get());
            // The row must be expanded and scrolled into view before its rectangle is taken, or
            // the click would miss it.
            tree->expand(at.parent());
            tree->scrollTo(at);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
            Pump();
        }
    }
    TSf2Riff& Bank() { return *editor->Slots()[0].Sf2File; }
    // An unset generator gives nullopt, so the tests can tell it from one that is set to 0.
    std::optional<int> Gen(int split, int gen) const {
        const TGenSlot& slot = inst->SplitIGENs[size_t(split)].Gens[size_t(gen)];
        return slot.Set ? std::optional<int>(slot.Amount) : std::nullopt;
    }
    // Types into the cell of split `split` and the generator's row, ending with the key.
    void TypeInCell(TSplitsForm& form, int split, int gen, const char* text, Qt::Key end) {
        SplitsGridView* grid = form.Grid();
        grid->setFocus();
        // Two columns come before the splits, so the global zone is in column 2 and split 1 in
        // column 3.
        grid->setCurrentIndex(grid->Model().index(RowOf(gen), split + 2));
        QTest::keyClick(grid, Qt::Key_F2);
        // F2 opens the cell's editor and gives it the focus. Finding the field that way and
        // selecting its text makes the typed text replace the old value.
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(field) << "no cell editor";
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, end);
        Pump();
    }
    void Trigger(TSplitsForm& form, const char* name) {
        QAction* action = form.pmMore->findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        // The menu is not really opened, so the signal is sent by hand to let it update its
        // actions before the enabled check.
        emit form.pmMore->aboutToShow();
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        Pump();
    }

    RInstData* inst = nullptr;
    int instIndex = 0;
};

TEST_F(SfEditSplitsGrid, TypedValuesSetAndRemoveTheGlobalZonesGeneratorEscapeCommitsNothing) {
    TSplitsForm& form = OpenAt(1);
    EXPECT_EQ(form.Xsplit, 1);
    EXPECT_EQ(form.Grid()->Model().columnCount(), inst->numSplits() + 2);
    EXPECT_TRUE(form.Grid()->isVisible());
    // The cell takes decibels and the generator holds tenths of them, so 6 is stored as 60.
    TypeInCell(form, 0, gen::initialAttenuation, "6", Qt::Key_Return);
    EXPECT_EQ(Gen(0, gen::initialAttenuation), 60);
    EXPECT_TRUE(Bank().FChanged);
    // In the global zone, typing 0 removes this generator instead of storing a 0.
    TypeInCell(form, 0, gen::initialAttenuation, "0", Qt::Key_Return);
    EXPECT_EQ(Gen(0, gen::initialAttenuation), std::nullopt);

    // A copy of all the zone's generators, so that Escape is shown to leave every one of them
    // alone, and the undo list too.
    const TGenSlots before = inst->SplitIGENs[1].Gens;
    const size_t undos = Bank().UndoStates.size();
    TypeInCell(form, 1, gen::reverbEffectsSend, "40", Qt::Key_Escape);
    EXPECT_EQ(inst->SplitIGENs[1].Gens, before);
    EXPECT_EQ(Bank().UndoStates.size(), undos);
}

TEST_F(SfEditSplitsGrid, CellTextsTitlesAndTheEmptyRangeOfASplit) {
    TSplitsForm& form = OpenAt(1);
    const SplitsGridModel& model = form.Grid()->Model();
    auto text = [&](int row, int column) { return model.index(row, column).data().toString(); };
    EXPECT_EQ(text(0, 1), "Default");
    EXPECT_EQ(text(0, 2), "Global");
    EXPECT_TRUE(text(0, 3).startsWith("1: "));
    // Without a velocity range of its own a split shows the full range in brackets and in red,
    // while the global zone's cell stays empty and black.
    DelIGENValue(inst, 1, gen::velRange);
    EXPECT_EQ(text(RowOf(gen::velRange), 3), "(0-127)");
    EXPECT_EQ(text(RowOf(gen::velRange), 2), "");
    EXPECT_EQ(model.index(RowOf(gen::velRange), 3).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    EXPECT_EQ(model.index(RowOf(gen::velRange), 2).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::black));
}

TEST_F(SfEditSplitsGrid, OnlyTheGlobalZoneShowsOneColumnAndNoMoveButtons) {
    TSplitsForm& form = OpenAt(1);
    RInstData* lonely = CreateInstrument(Bank(), "Lonely", false);
    ASSERT_TRUE(lonely);
    // The selection is set directly, without a click in the tree, so the page has to be told to
    // rebuild the grid.
    Selection().SelectedInstrument = lonely;
    editor->Pages->SplitsUpdate();
    editor->Pages->SelectSplit(5); // outside the grid: the global split
    // The two leading columns and the global zone make 3.
    EXPECT_EQ(form.Grid()->Model().columnCount(), 3);
    EXPECT_EQ(form.Xsplit, 0);
    EXPECT_EQ(form.laSplits->text(), "1 splits");
    for (QPushButton* b :
         {form.btnMoveLeft, form.btnMoveRight, form.btnMoveToFirst, form.btbMoveToEnd})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(SfEditSplitsGrid, MoveButtonsMoveTheSplitAndSelectIt) {
    TSplitsForm& form = OpenAt(1);
    const RSampleData* first = inst->SplitIGENs[1].Sample;
    const RSampleData* second = inst->SplitIGENs[2].Sample;
    ASSERT_TRUE(form.btnMoveRight->isEnabled());
    // Split 1 cannot go further left, because position 0 belongs to the global zone.
    EXPECT_FALSE(form.btnMoveLeft->isEnabled());
    QTest::mouseClick(form.btnMoveRight, Qt::LeftButton);
    Pump();
    EXPECT_EQ(inst->SplitIGENs[1].Sample, second);
    EXPECT_EQ(inst->SplitIGENs[2].Sample, first);
    // The selection follows the moved split, so the next button press acts on the same one.
    EXPECT_EQ(form.Xsplit, 2);
    EXPECT_TRUE(inst->IChanged);
    ASSERT_TRUE(form.btnMoveToFirst->isEnabled());
    QTest::mouseClick(form.btnMoveToFirst, Qt::LeftButton);
    Pump();
    EXPECT_EQ(inst->SplitIGENs[1].Sample, first);
    // Moving to the first place means position 1, after the global zone.
    EXPECT_EQ(form.Xsplit, 1);
}

TEST_F(SfEditSplitsGrid, RemoveAllValuesOfTheKeyRangeRowClearsEveryZone) {
    TSplitsForm& form = OpenAt(1);
    // The global zone gets a range as well; otherwise the check of zone 0 below could pass without
    // anything having been removed.
    SetIGENValue(inst, 0, gen::keyRange, MakeRange(0, 127));
    // The current cell's row decides which generator the command removes; the column does not
    // limit it to split 1.
    form.Grid()->setCurrentIndex(form.Grid()->Model().index(RowOf(gen::keyRange), 3));
    ui.Answer({mrYes});
    Trigger(form, "miRemoveAll");
    for (int k = 0; k < inst->numSplits(); ++k)
        EXPECT_EQ(Gen(k, gen::keyRange), std::nullopt) << k;
}

TEST_F(SfEditSplitsGrid, RootKeysFollowTheKeyRangesAndUndoRestoresThem) {
    TSplitsForm& form = OpenAt(1);
    std::vector<std::optional<int>> old;
    for (int k = 0; k < inst->numSplits(); ++k)
        old.push_back(Gen(k, gen::overridingRootKey));
    // Cleared so that the flag checked below must come from the root key command.
    Bank().FChanged = false;
    ui.Answer({mrYesToAll});
    Trigger(form, "miRootKeys");
    for (int k = 1; k < inst->numSplits(); ++k) {
        const TGenSlot& range = inst->SplitIGENs[size_t(k)].Gens[gen::keyRange];
        // The root key is the middle of the split's range, rounded down: 48 to 59 gives 53.
        // Without a range it is 60. The loop starts at 1 because the global zone is left out.
        const int want = range.Set ? (RangeLo(range.Amount) + RangeHi(range.Amount)) / 2 : 60;
        EXPECT_EQ(Gen(k, gen::overridingRootKey), want) << k;
    }
    EXPECT_TRUE(Bank().FChanged);
    editor->Undo1Click();
    Pump();
    // The instrument is fetched again by index, since undo may put other objects in the place of
    // those inst pointed to.
    RInstData* restored = Bank().AllInsts[size_t(instIndex)].get();
    for (int k = 0; k < restored->numSplits(); ++k) {
        const TGenSlot& slot = restored->SplitIGENs[size_t(k)].Gens[gen::overridingRootKey];
        EXPECT_EQ(slot.Set ? std::optional<int>(slot.Amount) : std::nullopt, old[size_t(k)]) << k;
    }

    // Drops the messages of the first run, so the last text must come from the attempt on the
    // global zone.
    ui.shown.clear();
    ClickSplit(0);
    ui.Answer({mrYes});
    Trigger(editor->SplitsForm ? *editor->SplitsForm : form, "miRootKeys");
    EXPECT_EQ(ui.Texts().back(), "The Global split cannot be changed now");
}

TEST_F(SfEditSplitsGrid, AutosortOrdersByLowKey) {
    TSplitsForm& form = OpenAt(1);
    // Gives the first split a high range, so that there is something to sort.
    SetIGENValue(inst, 1, gen::keyRange, MakeRange(100, 127));
    ui.Answer({mrYes});
    Trigger(form, "miAutosort");
    // Compares neighbours from splits 1 and 2 on, leaving out the global zone; equal low keys are
    // allowed.
    for (int k = 2; k < inst->numSplits(); ++k)
        EXPECT_LE(StoredKeyRange(inst->SplitIGENs[size_t(k - 1)]).first,
                  StoredKeyRange(inst->SplitIGENs[size_t(k)]).first)
            << k;
    ui.Answer({mrYes});
    Trigger(form, "miAutosort");
    // A second run meets splits already in order and must say so instead of changing them.
    EXPECT_EQ(ui.Texts().back(), "Nothing to do!");
}

TEST_F(SfEditSplitsGrid, ReplaceDialogProposesTheStereoPartnersRow) {
    // The samples are declared before the form and so outlive it, as it is given pointers to them.
    RSampleData left, right, newLeft, newRight, other;
    left.SName = "Old L";
    right.SName = "Old R";
    left.SampleLink = &right;
    right.SampleLink = &left;
    newLeft.SName = "New L";
    newRight.SName = "New R";
    newLeft.SampleLink = &newRight;
    newRight.SampleLink = &newLeft;
    other.SName = "Other";
    TFormReplaceSamples form;
    // Rows become Old L, Other, Old R and the available list Other, New L, New R, so the partners
    // are not next to each other in the rows and have to be found through SampleLink.
    form.AddSplit(&left);
    form.AddSplit(&other);
    form.AddSplit(&right);
    for (RSampleData* s : {&other, &newLeft, &newRight})
        form.AddSample(s);
    form.show();
    form.SelectRow(0);
    form.lbAllSamples->setCurrentRow(1);
    // Assigns New L to row 0. The dialog then moves both selections to the partners, row 2 for Old
    // R and entry 2 for New R, but leaves the second assignment to the user.
    QTest::mouseClick(form.btnMoveLeft, Qt::LeftButton);
    EXPECT_EQ(form.NewSample(0), &newLeft);
    EXPECT_EQ(form.vleSamples->item(0, 1)->text(), "New L");
    EXPECT_EQ(form.vleSamples->currentRow(), 2);
    EXPECT_EQ(form.lbAllSamples->currentRow(), 2);
    EXPECT_EQ(form.stMoveLink->text(), "** Please also move the linked stereo pair (now selected "
                                       "in the \"Available samples\" list)! ** ");
    // Row 2 has no new sample yet, so taking one away leaves it null; the reminder about the
    // partner goes as well.
    QTest::mouseClick(form.btnMoveRight, Qt::LeftButton);
    EXPECT_EQ(form.NewSample(2), nullptr);
    EXPECT_TRUE(form.stMoveLink->text().isEmpty());
    form.SelectRow(1);
    QTest::mouseClick(form.btnLocate, Qt::LeftButton);
    EXPECT_EQ(form.lbAllSamples->currentRow(), 0); // "Other" by the row's name
}

TEST_F(SfEditSplitsGrid, Screenshot) {
    const char* out = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!out) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!FileExists(fluid)) GTEST_SKIP() << fluid << " is not installed";
    const std::string copy = folder + "FluidR3_GM.sf2";
    // The editor works on a copy, so the installed bank is not touched.
    ASSERT_TRUE(CopyFile(fluid, copy));
    OpenAt(2, 6, copy);
    editor->grab().save(QString("%1/splits_grid.png").arg(out));
    TFormReplaceSamples form;
    // Starts after the global zone and skips zones that have no sample.
    for (int k = 1; k < inst->numSplits(); ++k)
        if (inst->SplitIGENs[size_t(k)].Sample) form.AddSplit(inst->SplitIGENs[size_t(k)].Sample);
    for (const auto& s : Bank().AllSamples)
        form.AddSample(s.get());
    form.show();
    form.SelectRow(0);
    Pump();
    form.grab().save(QString("%1/replace_samples.png").arg(out));
}

} // namespace
} // namespace tv
