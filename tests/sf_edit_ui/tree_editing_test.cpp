// The editor's tree as the user works it on a copy of TimGM6mb: clicks on each kind of node,
// double clicks, arrow keys, Go back, next and previous preset, dragging zones, Undo with the
// changed mark, Delete and Rename with their dialogs.
#include "banks/bank_edits.h"
#include "banks/selection.h"
#include "banks/sf2_reader.h"
#include "banks/sf2_riff.h"
#include "banks/sf2_writer.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/edit_name_form.h"
#include "editors/soundfont/ui/edit_sname_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"
#include "tests/support/tool_run.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

namespace tv {
namespace {

// The values are the indexes that Root passes to the model, so they must keep the order of the
// tree's three top nodes.
enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

// Fixture that opens a bank copy in slot 0 and works its tree with real mouse events, each
// followed by Pump so that the editor has reacted before a test looks. Nodes are found through the
// data they carry. A node pointer is good only until its branch is rebuilt, so tests that rebuild
// or rename look their nodes up again.
class TreeEditing : public test::EditorWindow {
protected:
    TBrelundForm& Open() {
        TBrelundForm& ed = Editor();
        file = CopyOfTim("Edit.sf2");
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns a reference.
        EXPECT_TRUE(ed.OpenSoundFont(file, false));
        ed.show();
        Pump();
        return ed;
    }
    TSf2Riff& Bank() { return *editor->Slots()[0].Sf2File; }
    BankTreeModel* Model() { return editor->TreeModel(0); }
    QTreeView* Tree() { return editor->Tree(0); }
    const TreeNode* Root(int branch) { return Model()->Root(branch); }
    const TreeNode* Focused() { return Model()->NodeAt(Tree()->currentIndex()); }
    // Looks only at the direct children of the branch, so zones and layers are not found. The
    // first match wins, and no match gives null.
    template <typename Match> const TreeNode* Find(int branch, Match match) {
        for (const auto& node : Root(branch)->Children)
            if (match(node->Data)) return node.get();
        return nullptr;
    }
    const TreeNode* InstrumentNode(const RInstData* inst) {
        return Find(kInstruments, [inst](const TTreeData& d) { return d.Inst == inst; });
    }
    // The index is the position under the presets root, not a program number, and it is not
    // checked against the number of children.
    const TreeNode* PresetNode(int index) { return Root(kPresets)->Children[size_t(index)].get(); }
    // Gives the point to click. A closed parent or a row outside the view has no usable rectangle,
    // so the parent is expanded and the row scrolled in first. The top nodes have no valid parent
    // and skip the expanding.
    QPoint Where(const TreeNode* node) {
        const QModelIndex at = Model()->IndexOf(node);
        if (at.parent().isValid()) Tree()->expand(at.parent());
        Tree()->scrollTo(at);
        return Tree()->visualRect(at).center();
    }
    void Click(const TreeNode* node) {
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Where(node));
        Pump();
    }
    void DoubleClick(const TreeNode* node) {
        QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, Where(node));
        Pump();
    }
    std::string Page() {
        return editor->pgSf2Data->tabText(editor->pgSf2Data->currentIndex()).toStdString();
    }
    std::string Text(const QLabel* label) { return label->text().toStdString(); }
    bool Enabled(const char* action) { return editor->ActionNamed(action)->isEnabled(); }
    void Trigger(const char* action) {
        editor->ActionNamed(action)->trigger();
        Pump();
    }
    bool Starred() { return editor->windowTitle().endsWith("*"); }
    // The name dialogs answer with the name (and numbers) given, or Cancel for an empty name.
    void Answer(std::vector<std::tuple<std::string, int, int>> answers) {
        // Replaces the modal run of a dialog. The lambda owns the list and takes one entry per
        // showing, hence mutable; once the list is empty, each further dialog is cancelled, which
        // ends a command that keeps asking.
        editor->ExecDialog = [this, answers = std::move(answers)](QDialog& dialog) mutable {
            ++dialogs;
            auto* form = dynamic_cast<TEditNameForm*>(&dialog);
            // The numbers are read before the answer is filled in, so lastTyped holds what the
            // form itself came up with at its latest showing.
            if (form) lastTyped = {form->spedBank->value(), form->spedPreset->value()};
            if (answers.empty()) return int(QDialog::Rejected);
            auto [name, bank, program] = answers.front();
            answers.erase(answers.begin());
            if (form) {
                // A negative number leaves the spin box at the value the form came up with, as in
                // {"Renamed", -1, -1}.
                if (bank >= 0) form->spedBank->setValue(bank);
                if (program >= 0) form->spedPreset->setValue(program);
                form->Edit->setText(QString::fromStdString(name));
            } else {
                // A dialog that is not a TEditNameForm is taken to be a TEditSNameForm without a
                // check, so a test must not open other kinds while these answers are in place.
                static_cast<TEditSNameForm&>(dialog).Edit->setText(QString::fromStdString(name));
            }
            return int(QDialog::Accepted);
        };
    }
    std::string file;
    // Counts the showings over the whole test; a new call of Answer does not set it back to zero.
    int dialogs = 0;
    std::pair<int, int> lastTyped;
};

using SfEditNavigationWindow = TreeEditing;
using SfEditUndoWindow = TreeEditing;
using SfEditDeleteWindow = TreeEditing;

// Clicks one node of each kind in turn and checks the page, the selection, the hint and whether
// Delete is offered. The steps share one editor, so each check also shows that the click replaced
// what the click before it had left.
TEST_F(SfEditNavigationWindow, EachClickKindShowsItsPageAndTexts) {
    TBrelundForm& ed = Open();
    TBankSelection& current = Selection();
    const TreeNode* first = PresetNode(0);
    RPresetData* preset = first->Data.Prst;
    Click(first);
    EXPECT_EQ(Page(), "Preset");
    EXPECT_EQ(current.SelectedPreset, preset);
    EXPECT_EQ(Text(ed.laPreset), "Edit.sf2 - " + first->Data.Name);
    EXPECT_EQ(Text(ed.laPresetVol), "0dB");
    // The bank has 136 presets and the scroll bar counts from 0, so its last place is 135.
    EXPECT_EQ(ed.sbSelPreset->maximum(), 135);
    EXPECT_EQ(ed.sbSelPreset->value(), 0);
    EXPECT_TRUE(Text(ed.StatusBar->findChildren<QLabel*>()[0])
                    .starts_with("Number of preset generators = "));
    EXPECT_TRUE(Enabled("Delete1"));
    Click(PresetNode(135));
    EXPECT_EQ(ed.sbSelPreset->value(), 135);

    // The instrument of the first preset's layer: used by that preset, so not deletable.
    RInstData* inst = preset->Layers[1].Inst;
    const TreeNode* instNode = InstrumentNode(inst);
    ASSERT_NE(instNode, nullptr);
    Click(instNode);
    EXPECT_EQ(Page(), "Instrument");
    EXPECT_EQ(current.SelectedInstrument, inst);
    // An instrument clicked in its own branch clears the selected preset, while the layer click
    // further down selects both the preset and the instrument.
    EXPECT_EQ(current.SelectedPreset, nullptr);
    EXPECT_EQ(Text(ed.laNumPresets), "1 preset");
    EXPECT_EQ(ed.cbUsedBy->currentText().toStdString(), first->Data.Name);
    EXPECT_TRUE(ed.btnGotoPreset->isEnabled());
    EXPECT_FALSE(Enabled("Delete1"));

    const struct {
        int zone;
        const char* hint;
        bool deletable;
    } zones[] = {{0, "Ready to edit the global node", false},
                 {1, "Double-click to go to sample", true}};
    // Zone 0 is the global one: it has no sample to go to and cannot be deleted. The loop ends on
    // zone 1, which the sample check after it relies on.
    for (const auto& z : zones) {
        Click(instNode->Children[size_t(z.zone)].get());
        EXPECT_EQ(Page(), "Instrument") << z.zone;
        EXPECT_EQ(Tree()->toolTip().toStdString(), z.hint);
        EXPECT_EQ(Enabled("Delete1"), z.deletable) << z.zone;
    }
    EXPECT_EQ(current.SelectedSample, inst->SplitIGENs[1].Sample);

    const TreeNode* layer = PresetNode(0)->Children[1].get();
    Click(layer);
    EXPECT_EQ(Page(), "Preset");
    EXPECT_EQ(Tree()->toolTip().toStdString(), "Double-click to go to instrument");
    EXPECT_EQ(current.SelectedInstrument, inst);
    EXPECT_EQ(current.SelectedPreset, preset);

    const TreeNode* sample = Root(kSamples)->Children[0].get();
    Click(sample);
    EXPECT_EQ(Page(), "Sample");
    EXPECT_EQ(current.SelectedSample, sample->Data.SD);

    Click(Root(kSamples));
    EXPECT_EQ(Page(), "File Info");
    EXPECT_TRUE(ui.shown.empty());
}

// Follows a zone to its sample and back, then a layer to its instrument. The node is clicked
// before each double click, so it has the focus when the link is followed.
TEST_F(SfEditNavigationWindow, DoubleClicksFollowLinksAndGoBackReturns) {
    Open();
    RInstData* inst = PresetNode(0)->Data.Prst->Layers[1].Inst;
    const TreeNode* zone = InstrumentNode(inst)->Children[1].get();
    Click(zone);
    EXPECT_FALSE(Enabled("Goback1"));
    DoubleClick(zone);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->Data.iType, nSample);
    EXPECT_EQ(Focused()->Data.SD, inst->SplitIGENs[1].Sample);
    EXPECT_EQ(Page(), "Sample");
    EXPECT_TRUE(Enabled("Goback1"));
    EXPECT_TRUE(Enabled("btnPrevNode"));
    Trigger("Goback1");
    // Going back lands on the very node the link was followed from. That was the only step kept,
    // so the command is disabled again.
    EXPECT_EQ(Focused(), zone);
    EXPECT_FALSE(Enabled("Goback1"));

    const TreeNode* layer = PresetNode(0)->Children[1].get();
    Click(layer);
    DoubleClick(layer);
    EXPECT_EQ(Focused(), InstrumentNode(inst));
    EXPECT_EQ(Page(), "Instrument");

    // Other kinds only stop the preview: the focus stays.
    const TreeNode* others[] = {Root(kSamples)->Children[3].get(), InstrumentNode(inst),
                                PresetNode(5)};
    for (const TreeNode* node : others) {
        Click(node);
        DoubleClick(node);
        EXPECT_EQ(Focused(), node) << node->Data.Name;
    }
}

TEST_F(SfEditNavigationWindow, ArrowKeysShowTheNextNodeAndKeepTheFocus) {
    TBrelundForm& ed = Open();
    // Key events need an active window and a focused tree; the click alone is not relied on for
    // this.
    ed.activateWindow();
    Click(PresetNode(2));
    Tree()->setFocus();
    // Down goes to the next visible row, so this reaches preset 3 only while preset 2 is
    // collapsed; an expanded one would lead to its first layer.
    QTest::keyClick(Tree(), Qt::Key_Down);
    Pump();
    EXPECT_EQ(Selection().SelectedPreset, PresetNode(3)->Data.Prst);
    EXPECT_EQ(Text(ed.laPreset), "Edit.sf2 - " + PresetNode(3)->Data.Name);
    // If showing the page took the focus away, a user's next arrow key would no longer move
    // through the tree.
    EXPECT_TRUE(Tree()->hasFocus());
    QTest::keyClick(Tree(), Qt::Key_Up);
    Pump();
    EXPECT_EQ(Selection().SelectedPreset, PresetNode(2)->Data.Prst);
}

// The last of the 136 presets is at 135: from 134 the command goes to 135 and then stays there
// instead of wrapping to 0. The same is checked backwards at 0.
TEST_F(SfEditNavigationWindow, NextPresetStopsAtTheLastAndPreviousAtTheFirst) {
    Open();
    Click(PresetNode(134));
    Trigger("NextPreset1");
    EXPECT_EQ(Focused(), PresetNode(135));
    Trigger("NextPreset1");
    EXPECT_EQ(Focused(), PresetNode(135));
    EXPECT_EQ(Selection().SelectedPreset, PresetNode(135)->Data.Prst);
    Click(PresetNode(0));
    Trigger("PreviousPreset1");
    EXPECT_EQ(Focused(), PresetNode(0));
}

TEST_F(SfEditNavigationWindow, ZoneDragReordersWithinItsInstrumentAndUndoes) {
    TBrelundForm& ed = Open();
    const TreeNode* instNode = nullptr;
    // Four children are the global zone and zones 1 to 3, which the move below needs. The test of
    // instNode keeps the first such instrument.
    for (const auto& node : Root(kInstruments)->Children)
        if (!instNode && node->Children.size() >= 4) instNode = node.get();
    ASSERT_NE(instNode, nullptr);
    RInstData* inst = instNode->Data.Inst;
    const TreeNode* other = Find(kInstruments, [&](const TTreeData& d) {
        // More than one split means that Children[1] exists to drop on. The null test comes before
        // numSplits is called.
        return d.Inst != inst && d.Inst && d.Inst->numSplits() > 1;
    });
    std::vector<RSampleData*> before;
    for (const auto& zone : inst->SplitIGENs)
        before.push_back(zone.Sample);
    const std::string firstText = instNode->Children[1]->Data.Name;

    // Onto another instrument's zone: refused, nothing pushed.
    EXPECT_TRUE(ed.ZoneDragAllowed(instNode->Children[1].get()));
    EXPECT_FALSE(ed.ZoneDropped(other->Children[1].get()));
    EXPECT_FALSE(ed.ZoneDragAllowed(instNode->Children[0].get()));
    EXPECT_TRUE(Bank().UndoStates.empty());

    // The drag is begun anew, because the last call asked about the global zone and was refused.
    ASSERT_TRUE(ed.ZoneDragAllowed(instNode->Children[1].get()));
    ASSERT_TRUE(ed.ZoneDropped(instNode->Children[3].get()));
    // Zone 1 dropped on zone 3 takes its place and the zones between move up: 0 1 2 3 becomes 0 2
    // 3 1. The global zone stays first.
    const std::vector<RSampleData*> rotated{before[0], before[2], before[3], before[1]};
    for (size_t z = 0; z < rotated.size(); ++z)
        EXPECT_EQ(inst->SplitIGENs[z].Sample, rotated[z]) << z;
    EXPECT_EQ(instNode->Children[1]->Data.Name, firstText); // texts follow 100 ms later
    // The wait is longer than the 100 ms delay, so the node texts have caught up with the zones by
    // then.
    QTest::qWait(250);
    EXPECT_EQ(instNode->Children[3]->Data.Name, firstText);
    EXPECT_TRUE(Starred());
    ASSERT_EQ(Bank().UndoStates.size(), 1u);

    // The place in AllInsts is kept because the instrument is looked up afresh after Undo, and
    // inst is not used again.
    const size_t index = inst->IIndx;
    Trigger("Undo1");
    for (size_t z = 0; z < 4; ++z)
        EXPECT_EQ(Bank().AllInsts[index]->SplitIGENs[z].Sample, before[z]) << z;
    EXPECT_FALSE(Starred());
    EXPECT_FALSE(Enabled("Undo1"));
    EXPECT_FALSE(Enabled("btnUndo"));
}

// With a single edit, Undo has to bring everything back together: the name, FChanged, the star in
// the title, both Undo commands and the hint.
TEST_F(SfEditUndoWindow, OneEditAndUndoClearTheMarkAndTheHintCounts) {
    TBrelundForm& ed = Open();
    EXPECT_FALSE(Starred());
    EXPECT_FALSE(Enabled("Undo1"));
    RInstData* inst = PresetNode(0)->Data.Prst->Layers[1].Inst;
    Click(InstrumentNode(inst));
    Answer({{"Renamed", -1, -1}});
    Trigger("EditName1");
    EXPECT_EQ(inst->IName, "Renamed");
    EXPECT_TRUE(Starred());
    EXPECT_TRUE(Enabled("Undo1"));
    // The hint has a heading and then the actions to undo, here the one rename.
    EXPECT_EQ(ed.ActionNamed("btnUndo")->toolTip().toStdString(), "Undo actions:\nedit instrument");
    const size_t index = inst->IIndx;
    Trigger("Undo1");
    EXPECT_NE(Bank().AllInsts[index]->IName, "Renamed");
    EXPECT_FALSE(Bank().FChanged);
    EXPECT_FALSE(Starred());
    EXPECT_FALSE(Enabled("Undo1"));
    EXPECT_FALSE(Enabled("btnUndo"));
    EXPECT_FALSE(ed.ActionNamed("btnUndo")->toolTip().startsWith("Undo actions:"));
}

TEST_F(SfEditUndoWindow, ChangeWithoutStateKeepsTheMarkAfterTheLastUndo) {
    TBrelundForm& ed = Open();
    Bank().FChanged = true; // an edit that pushed no state
    // FChanged was set directly in the bank, so the window has to be told before its title can
    // follow.
    ed.Sf2HasChanged(nullptr);
    RInstData* inst = PresetNode(0)->Data.Prst->Layers[1].Inst;
    Click(InstrumentNode(inst));
    Answer({{"Renamed", -1, -1}});
    Trigger("EditName1");
    Trigger("Undo1");
    EXPECT_TRUE(Bank().UndoStates.empty());
    // An empty undo list alone does not mean an unchanged bank: the mark was set before the
    // rename, so undoing the rename may not clear it.
    EXPECT_TRUE(Bank().FChanged);
    EXPECT_TRUE(Starred());
    ui.Answer({mrNo});
    EXPECT_TRUE(ed.CloseSlot(0));
    // The one question shown proves that closing still counts the bank as changed; the answer No
    // lets the slot close without saving.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Save SoundFont?");
}

TEST_F(SfEditUndoWindow, UndoOfFileInfoShowsFileInfoAndKeepsTheTrees) {
    TBrelundForm& ed = Open();
    const TreeNode* preset = PresetNode(7);
    Click(preset);
    ed.pgSf2Data->setCurrentIndex(0);
    ed.leSFInfo->item(2, 1)->setText("New name");
    QTest::mouseClick(ed.btnUpdateInfo, Qt::LeftButton);
    ASSERT_EQ(Bank().UndoStates.size(), 1u);
    EXPECT_TRUE(Starred());
    // Leaves the File Info page, so that finding it after Undo is the work of Undo and not a
    // leftover of the edit.
    Click(preset);
    EXPECT_EQ(Page(), "Preset");
    Trigger("Undo1");
    EXPECT_EQ(Page(), "File Info");
    EXPECT_EQ(PresetNode(7), preset); // the same node: no branch was rebuilt
    // The page changes while the tree's focus stays on the preset, so page and focused node differ
    // here on purpose.
    EXPECT_EQ(Focused(), preset);
    EXPECT_FALSE(Starred());
}

TEST_F(SfEditUndoWindow, UndoAndDeleteDoNothingWhileTheBrowserIsActive) {
    TBrelundForm& ed = Open();
    Click(PresetNode(3));
    Answer({{"Other", -1, -1}});
    Trigger("EditName1");
    ASSERT_EQ(Bank().UndoStates.size(), 1u);
    const QString title = ed.windowTitle();
    ed.SetBrowserActive(true);
    // The handlers are called directly, so the test covers their own checks and does not depend on
    // the actions being disabled.
    ed.Undo1Click();
    ed.Cut1Click();
    // In an active bank this pair would take the star off the title. The title compared below has
    // to stay as it was.
    Bank().FChanged = false;
    ed.Sf2HasChanged(nullptr);
    EXPECT_EQ(Bank().UndoStates.size(), 1u);
    EXPECT_EQ(Bank().AllPresets.size(), 136u);
    EXPECT_EQ(ed.windowTitle(), title);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SfEditDeleteWindow, GlobalSplitAndLayerAreRefusedWithoutState) {
    TBrelundForm& ed = Open();
    RInstData* inst = PresetNode(0)->Data.Prst->Layers[1].Inst;
    const struct {
        const TreeNode* node;
        const char* message;
    } cases[] = {{InstrumentNode(inst)->Children[0].get(), "The Global split cannot be deleted!"},
                 {PresetNode(0)->Children[0].get(), "The Global layer cannot be deleted!"}};
    for (const auto& c : cases) {
        Click(c.node);
        // Cleared for each case, so that the count of one message belongs to this deletion alone.
        ui.shown.clear();
        // Delete1 is disabled on a global zone, so triggering the action would do nothing; the
        // handler is called to reach the refusal.
        ed.Cut1Click();
        ASSERT_EQ(ui.shown.size(), 1u) << c.message;
        EXPECT_EQ(ui.shown[0].text, c.message);
        EXPECT_TRUE(Bank().UndoStates.empty());
        EXPECT_FALSE(Bank().FChanged);
    }
}

TEST_F(SfEditDeleteWindow, DeletingTheLastLayerShowsTheRemainingLastLayer) {
    TBrelundForm& ed = Open();
    RPresetData* preset = PresetNode(4)->Data.Prst;
    const int layers = preset->numLayers();
    // The layer is added straight to the bank and pushes no undo state, which is why exactly one
    // state is expected after the deletion.
    AddLayer(preset, Bank().AllInsts[0].get());
    // The tree does not know of the new layer until the preset nodes are built again, and the
    // preset's node is looked up after that.
    ed.BuildPresetNode(nullptr);
    const TreeNode* presetNode =
        Find(kPresets, [&](const TTreeData& d) { return d.Prst == preset; });
    Click(presetNode->Children.back().get());
    ed.Cut1Click();
    EXPECT_EQ(preset->numLayers(), layers);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->Data.iType, nLayer);
    EXPECT_EQ(Focused()->Data.Prst, preset);
    // With two layers at the start, the global one and one more, the added layer has index 2 and
    // the focus falls back to index 1.
    EXPECT_EQ(Focused()->Data.SLIndex, layers - 1);
    ASSERT_EQ(Bank().UndoStates.size(), 1u);
    EXPECT_EQ(Bank().UndoStates[0].UndoAction, TUndoActions::UndoEditPreset);
    EXPECT_TRUE(Starred());
}

TEST_F(SfEditDeleteWindow, PresetGoesAndItsInstrumentStaysInTheWrittenBank) {
    TBrelundForm& ed = Open();
    const TreeNode* first = PresetNode(0);
    RInstData* inst = first->Data.Prst->Layers[1].Inst;
    const std::string instName = inst->IName;
    Click(first);
    // Adds the instrument to the selection without moving the current node, so one Delete meets
    // nodes of two branches: a preset that can go and an instrument that is refused.
    Tree()->selectionModel()->select(Model()->IndexOf(InstrumentNode(inst)),
                                     QItemSelectionModel::Select);
    // The answers are used in order: OK for the refused instrument, then Yes to All for the note
    // about the preset.
    ui.Answer({mrOk, mrYesToAll});
    ed.Cut1Click();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "Some instruments are used by presets and cannot be deleted now");
    EXPECT_TRUE(ui.shown[1].text.starts_with("NOTE: You must separately remove"));
    EXPECT_EQ(Bank().AllPresets.size(), 135u);
    EXPECT_EQ(Root(kPresets)->Children.size(), 135u);
    ASSERT_EQ(Bank().UndoStates.size(), 1u);
    EXPECT_EQ(Bank().UndoStates[0].UndoAction, TUndoActions::UndoDelPreset);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->Data.iType, nPreset);

    // Yes to All was chosen: the note is not shown again.
    ui.shown.clear();
    Click(PresetNode(0));
    ed.Cut1Click();
    EXPECT_TRUE(ui.shown.empty());
    Trigger("Undo1");
    // Two deletions leave 134 presets and one Undo brings back the second, so 135 remain and the
    // first preset is still gone.
    EXPECT_EQ(Bank().AllPresets.size(), 135u);

    // The skip comes this late so that the checks in memory above run even where sf2dump is
    // missing.
    if (!test::HaveTool("sf2dump")) GTEST_SKIP() << "sf2dump is not installed";
    std::string out = folder + "Written.sf2";
    bool snapshot = false;
    ASSERT_EQ(SaveSoundFont(Bank(), out, false, false, false, false, snapshot), save::Written);
    const std::string dump = test::Run("sf2dump '" + out + "' 2>&1");
    EXPECT_NE(dump.find("Presets (135)"), std::string::npos) << dump.substr(0, 400);
    // The instrument is still listed, though no preset plays it any more.
    const size_t instruments = dump.find("Instruments (");
    ASSERT_NE(instruments, std::string::npos);
    // The search begins at the instrument list, and the tab before and the bracket after make it
    // match the whole name, so neither a preset nor a longer name can pass for it.
    EXPECT_NE(dump.find("\n\t" + instName + " (", instruments), std::string::npos);
}

// The selection checks: a missing or foreign instrument or preset gives the slot's own, which
// the tree click chose; the pop-up's items follow the focused node.
TEST_F(SfEditNavigationWindow, SelectionChecksFallBackToTheSlotsOwnChoice) {
    TBrelundForm& ed = Open();
    RInstData* piano = PresetNode(0)->Data.Prst->Layers[1].Inst;
    Click(InstrumentNode(piano));
    ASSERT_EQ(ed.Slots()[0].SelInstDataA, piano);
    // A local object whose address is not in the bank's list, which makes it foreign to the slot.
    RInstData foreign;
    RInstData* other = Root(kInstruments)->Children.back()->Data.Inst;
    struct Case {
        const char* name;
        RInstData* given;
        RInstData* expected;
    };
    const Case cases[] = {
        {"none", nullptr, piano},
        {"not in the bank", &foreign, piano},
        {"another of the bank", other, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CheckInstData changes the pointer it is given, so each case passes a copy and keeps the
        // table as it is.
        RInstData* inst = c.given;
        ed.CheckInstData(inst);
        EXPECT_EQ(inst, c.expected);
    }
    Click(PresetNode(3));
    RPresetData foreignPreset;
    RPresetData* preset = &foreignPreset;
    ed.CheckPresetData(preset);
    EXPECT_EQ(preset, PresetNode(3)->Data.Prst);

    Click(PresetNode(3));
    // The items are set up for the focused node when the menu opens, so it is opened once on a
    // preset and once on an instrument.
    ed.pmTreeViewN->popup(QPoint(0, 0));
    Pump();
    EXPECT_EQ(ed.ActionNamed("EditName1")->text(), "Edit name (and Bank:Preset)");
    // Items whose commands come later stay disabled.
    EXPECT_FALSE(ed.ActionNamed("ChangeLayerInst1")->isEnabled());
    ed.pmTreeViewN->close();
    Click(InstrumentNode(piano));
    ed.pmTreeViewN->popup(QPoint(0, 0));
    Pump();
    EXPECT_EQ(ed.ActionNamed("EditName1")->text(), "Edit name");
    ed.pmTreeViewN->close();
}

// The tree shows a picture per node of a bank, none in an empty tab; a root's picture follows
// its expansion.
TEST_F(SfEditNavigationWindow, NodesOfABankShowTheirPictures) {
    Open();
    const QModelIndex presets = Model()->IndexOf(Root(kPresets));
    const QModelIndex samples = Model()->IndexOf(Root(kSamples));
    // Icons cannot be compared with each other, so each one is drawn at 16 pixels and compared as
    // an image.
    const auto picture = [this](const QModelIndex& at) {
        return Model()->data(at, Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    };
    ASSERT_FALSE(picture(presets).isNull());
    // Collapsed and expanded explicitly, so that the two pictures do not depend on how the tree
    // starts.
    Tree()->collapse(samples);
    const QImage closed = picture(samples);
    Tree()->expand(samples);
    EXPECT_NE(picture(samples), closed);
    EXPECT_EQ(picture(samples), picture(presets)); // both open folders
    EXPECT_NE(picture(Model()->IndexOf(PresetNode(0))), picture(presets));
    // Tab 1 holds no bank: its preset root exists but gives no picture.
    EXPECT_FALSE(editor->TreeModel(1)
                     ->data(editor->TreeModel(1)->IndexOf(editor->TreeModel(1)->Root(kPresets)),
                            Qt::DecorationRole)
                     .isValid());
}

TEST_F(SfEditNavigationWindow, RenamingAnInstrumentRenamesEveryLayerNode) {
    TBrelundForm& ed = Open();
    RInstData* inst = PresetNode(0)->Data.Prst->Layers[1].Inst;
    // The instrument starts out in one layer; two more presets get it, so the new name has to
    // appear in three layer nodes.
    AddLayer(PresetNode(1)->Data.Prst, inst);
    AddLayer(PresetNode(2)->Data.Prst, inst);
    ed.BuildPresetNode(nullptr);
    Click(InstrumentNode(inst));
    // The spaces at both ends are there to be trimmed; the names compared below have none.
    Answer({{"  Shared Grand Piano  ", -1, -1}});
    Trigger("EditName1");
    EXPECT_EQ(inst->IName, "Shared Grand Piano");
    int named = 0;
    for (const auto& preset : Root(kPresets)->Children)
        for (const auto& layer : preset->Children)
            named += layer->Data.Name == "Shared Grand Piano";
    EXPECT_EQ(named, 3);
    EXPECT_EQ(InstrumentNode(inst)->Data.Name, "Shared Grand Piano");
}

TEST_F(SfEditNavigationWindow, RenamingASampleKeepsTwentyCharacters) {
    Open();
    RInstData* inst = PresetNode(0)->Data.Prst->Layers[1].Inst;
    RSampleData* sample = inst->SplitIGENs[1].Sample;
    const TreeNode* node = Find(kSamples, [&](const TTreeData& d) { return d.SD == sample; });
    Click(node);
    Answer({{"A name of 25 characters!!", -1, -1}});
    Trigger("EditName1");
    // The 25 characters typed are cut to the first 20, which end at "charact".
    EXPECT_EQ(sample->SName, "A name of 25 charact");
    node = Find(kSamples, [&](const TTreeData& d) { return d.SD == sample; });
    EXPECT_EQ(node->Data.Name, "A name of 25 charact");
    // A zone's node carries the name of its sample, so the rename has to reach the instruments
    // branch as well.
    EXPECT_EQ(InstrumentNode(inst)->Children[1]->Data.Name, "A name of 25 charact");
    EXPECT_EQ(Bank().UndoStates.back().UndoAction, TUndoActions::UndoEditSample);
}

TEST_F(SfEditNavigationWindow, RenumberingOntoAPresetInUseAsksAgain) {
    Open();
    const TreeNode* node = PresetNode(1);
    RPresetData* preset = node->Data.Prst;
    RPresetData* taken = PresetNode(0)->Data.Prst;
    const int program = preset->Preset;
    Click(node);
    // The only answer takes the numbers of preset 0. That is refused with a message, the dialog
    // comes up again, and the empty list cancels it.
    Answer({{"Moved", taken->Bank, taken->Preset}}); // the second showing is cancelled
    Trigger("EditName1");
    EXPECT_EQ(dialogs, 2);
    // The second showing starts from the numbers just typed, not from those the preset still has.
    EXPECT_EQ(lastTyped, std::make_pair(int(taken->Bank), int(taken->Preset)));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Bank:Preset combination already exists");
    EXPECT_EQ(preset->Preset, program);
    EXPECT_TRUE(Bank().UndoStates.empty());

    Answer({{"Moved", 5, 99}});
    Trigger("EditName1");
    EXPECT_EQ(preset->Bank, 5);
    EXPECT_EQ(preset->Preset, 99);
    EXPECT_EQ(preset->PresetName, "Moved");
    // Bank and program are padded to three digits in the node text: 5 and 99 give 005:099.
    EXPECT_EQ(node->Data.Name, "005:099 = Moved");
    EXPECT_EQ(Bank().UndoStates.size(), 1u); // one state for both changes
}

// For people to look at: the two name dialogs over the expanded tree.
TEST_F(SfEditNavigationWindow, Screenshot) {
    // This local name hides the fixture's folder, so the pictures go to the directory given by the
    // variable.
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    TBrelundForm& ed = Open();
    ed.resize(1000, 680);
    Tree()->expand(Model()->IndexOf(Root(kSamples)));
    const TreeNode* sample = Root(kSamples)->Children[2].get();
    for (const TreeNode* node : {PresetNode(0), sample}) {
        Click(node);
        const bool isPreset = node->Data.iType == nPreset;
        // The lambda refers to isPreset of this pass, so it is set again for each node and may run
        // only within the pass.
        ed.ExecDialog = [&](QDialog& dialog) {
            dialog.show();
            Pump();
            QImage shot = ed.grab().toImage();
            QPainter painter(&shot);
            const QPoint at = ed.mapFromGlobal(dialog.pos());
            // The dialog is a window of its own and missing from the editor's picture, so it is
            // painted in at its place. A negative coordinate would cut it off and is replaced by
            // 40 or 60.
            painter.drawPixmap(at.x() < 0 ? 40 : at.x(), at.y() < 0 ? 60 : at.y(), dialog.grab());
            painter.end();
            shot.save(QString("%1/%2.png").arg(folder).arg(isPreset ? "edit_name" : "edit_sname"));
            dialog.hide();
            // Cancelling keeps the bank unchanged, so the second picture shows the same tree as
            // the first.
            return int(QDialog::Rejected);
        };
        Trigger("EditName1");
    }
}

} // namespace
} // namespace tv
