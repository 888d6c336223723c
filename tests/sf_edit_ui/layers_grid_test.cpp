// The layers grid on the "Preset" page of a TimGM6mb copy, worked with keys and the mouse: typed
// values with Escape and invalid numbers, a preset with only its global layer, the right button
// to the instrument, the layer modulator editor, "Select Instrument", the saved bank read by
// outside tools, and screenshots.
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/default_modulators.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/layer_grid_rows.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/edit_layer_form.h"
#include "editors/soundfont/ui/layers_form.h"
#include "editors/soundfont/ui/layers_grid_view.h"
#include "editors/soundfont/ui/select_instr_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"
#include "tests/sf_edit_ui/peer_render.h"
#include "tests/sf_edit_ui/silent_keyboard_host.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <optional>

namespace tv {
namespace {

// Opens a bank, selects a layer by clicking it in the tree, then works the grid and its dialogs
// and compares the preset's data, the cell texts and the number of undo states. OpenAt has to run
// first, because it sets the preset that the other helpers read. Rows are found by generator
// through RowOf, starting at 1 below the title row; column 0 holds the row names, so layer n is in
// column n + 1. Modal dialogs go through the editor's ExecDialog hook, where a callback plays the
// user and returns the dialog's result.
int RowOf(int gen) {
    for (int row = 1; row <= kLayerGridRows; ++row)
        if (LayerGridGen(row) == gen) return row;
    // No row shows this generator. A model index built with row -1 is invalid, so a cell lookup
    // with it finds nothing.
    return -1;
}

// Holds what the tests share: the helpers that click, type and choose as a user would, and the
// preset they work on. The helpers report failures through gtest, and an ASSERT in one of them
// ends that helper but not the test that called it.
class SfEditLayersGrid : public test::EditorWindow {
protected:
    // Opens the bank and clicks layer `layer` of the first melodic preset with two layers or
    // more.
    TLayersForm& OpenAt(int layer, const std::string& file = {}) {
        TBrelundForm& ed = Editor();
        ed.DockKeyboards(keys);
        EXPECT_TRUE(ed.OpenSoundFont(file.empty() ? tim : file, false));
        // The clicks are aimed at rectangles taken from the views, so the window needs a real size
        // and has to be shown and laid out before the first one.
        ed.resize(1200, 850);
        ed.show();
        Pump();
        // Only the first match is kept, since a set preset makes the condition false for the nodes
        // that follow. Two layers are the least that give one layer beside the global one.
        for (const auto& node : ed.TreeModel(0)->Root(2)->Children)
            if (!preset && node->Data.Prst && node->Data.Prst->numLayers() >= 2 &&
                node->Data.Prst->Bank == 0)
                preset = node->Data.Prst;
        EXPECT_TRUE(preset);
        ClickLayer(layer);
        return *ed.LayersForm;
    }
    // Searches the tree by preset on each call instead of keeping a node, so it also gives the
    // current one after an edit has changed the tree. Layer 0, the global one, is the first child;
    // the result is null if the preset is not in the tree.
    const TreeNode* LayerNode(int layer) {
        for (const auto& node : editor->TreeModel(0)->Root(2)->Children)
            if (node->Data.Prst == preset) return node->Children[size_t(layer)].get();
        return nullptr;
    }
    void ClickLayer(int layer) {
        QTreeView* tree = editor->Tree(0);
        const QModelIndex at = editor->TreeModel(0)->IndexOf(LayerNode(layer));
        // A collapsed or scrolled-off item has no usable rectangle in the viewport, so the parent
        // is expanded and the item scrolled into view before the click is aimed.
        tree->expand(at.parent());
        tree->scrollTo(at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
        Pump();
    }
    TSf2Riff& Bank() { return *editor->Slots()[0].Sf2File; }
    // An empty result means that the generator is not set, which a stored 0 must not be mistaken
    // for.
    std::optional<int> Gen(int layer, int gen) const {
        const TGenSlot& slot = preset->Layers[size_t(layer)].Gens[size_t(gen)];
        return slot.Set ? std::optional<int>(slot.Amount) : std::nullopt;
    }
    QString Cell(TLayersForm& form, int row, int column) {
        return form.Grid()->Model().index(row, column).data().toString();
    }
    // Types into the cell of layer `layer` and the generator's row, ending with the key.
    void TypeInCell(TLayersForm& form, int layer, int gen, const char* text, Qt::Key end) {
        LayersGridView* grid = form.Grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->Model().index(RowOf(gen), layer + 1));
        QTest::keyClick(grid, Qt::Key_F2);
        // F2 moves the focus into the cell editor, so the focused widget is the field; the cast
        // gives null when no line edit was opened.
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(field) << "no cell editor";
        // Because the field starts empty, the typed text is the whole new value, and ending with
        // nothing typed commits an empty text.
        EXPECT_TRUE(field->text().isEmpty()) << "the editor starts empty";
        QTest::keyClicks(field, text);
        QTest::keyClick(field, end);
        Pump();
    }
    // Runs "Edit modulators" with the check given the open form.
    void WithModulators(TLayersForm& form, const std::function<void(TEditLayerForm&)>& check) {
        // The hook must be in place before the click, because the dialog runs inside it. The cast
        // relies on this button opening no other kind of dialog.
        editor->ExecDialog = [&](QDialog& d) {
            auto& f = static_cast<TEditLayerForm&>(d);
            EXPECT_TRUE(f.btnClose->isVisibleTo(&f));
            check(f);
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(form.btnModulators, Qt::LeftButton);
        Pump();
        // The callback refers to check, which is gone once this helper returns, so it may not stay
        // installed.
        editor->ExecDialog = nullptr;
    }
    // Picks the item carrying code in a list with the keyboard.
    void Choose(QComboBox* box, int code) {
        box->setFocus();
        // Home and Down move through the list as a user would, so the form sees each change. The
        // count bounds the steps, and the ASSERT then reports a code that is not in the list.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentData().toInt() != code; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentData().toInt(), code) << box->objectName().toStdString();
        Pump();
    }

    test::SilentKeyboardHost keys; // outlives the editor: TearDown frees it first
    // Points into the open bank. After a save that replaces the bank it must not be read, so a
    // test copies what it needs beforehand.
    RPresetData* preset = nullptr;
};

TEST_F(SfEditLayersGrid, TitlesKeyRangesAndTheSelectedLayer) {
    TLayersForm& form = OpenAt(1);
    EXPECT_TRUE(form.Grid()->isVisible());
    EXPECT_EQ(form.Xlayer, 1);
    EXPECT_EQ(form.Grid()->Model().columnCount(), preset->numLayers() + 1);
    EXPECT_EQ(form.stNumLayers->text(), QString("%1 layers").arg(preset->numLayers()));
    EXPECT_EQ(Cell(form, 0, 0), "Layers:");
    EXPECT_EQ(Cell(form, 0, 1), "Global");
    EXPECT_EQ(Cell(form, 0, 2).toStdString(), "1: " + preset->Layers[1].Inst->IName);
    EXPECT_EQ(Cell(form, RowOf(gen::initialFilterFc), 0), "Filter Frequency (x)");
    DelPGENValue(preset, 1, gen::keyRange);
    // The generator was deleted behind the form's back, so the grid has to be refilled before its
    // cells are read.
    form.LayersUpdate(-1);
    // A layer without its own key range shows the one FindLoHiKeys returns for it, set apart by
    // parentheses and red text.
    const std::string range = LayerKeyRangeText({FindLoHiKeys(preset->Layers[1]), false});
    EXPECT_EQ(Cell(form, RowOf(gen::keyRange), 2).toStdString(), range);
    EXPECT_EQ(range.front(), '(');
    const QModelIndex cell = form.Grid()->Model().index(RowOf(gen::keyRange), 2);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(form.btnModulators->text(),
              QString("Edit modulators (%1)").arg(preset->Layers[1].Mods.size()));
}

TEST_F(SfEditLayersGrid, TypedValuesInvalidNumbersAndEscape) {
    TLayersForm& form = OpenAt(1);
    const size_t undos = Bank().UndoStates.size();
    TypeInCell(form, 1, gen::attackVolEnv, "2", Qt::Key_Return);
    // The time is stored in timecents, 1200 * log2(seconds): 2 seconds give 1200, and the cell
    // turns that back into 2.00.
    EXPECT_EQ(Gen(1, gen::attackVolEnv), 1200);
    EXPECT_TRUE(Bank().FChanged);
    EXPECT_EQ(Bank().UndoStates.size(), undos + 1);
    EXPECT_EQ(Cell(form, RowOf(gen::attackVolEnv), 2).trimmed(), "2.00");

    TypeInCell(form, 1, gen::attackVolEnv, "2", Qt::Key_Return);
    EXPECT_EQ(Bank().UndoStates.size(), undos + 1) << "an equal value pushes no undo state";

    // A negative time has no logarithm and so no stored form. The old 1200 must stay, and the
    // failed entry may not leave an undo state behind.
    TypeInCell(form, 1, gen::attackVolEnv, "-1", Qt::Key_Return);
    EXPECT_EQ(Gen(1, gen::attackVolEnv), 1200);
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().back(), "Invalid number");
    EXPECT_EQ(Bank().UndoStates.size(), undos + 1);

    TypeInCell(form, 1, gen::velRange, "60", Qt::Key_Return);
    // A single number stands for both ends, so 60 becomes the range 60..60.
    EXPECT_EQ(Gen(1, gen::velRange), MakeRange(60, 60));
    ASSERT_TRUE(editor->LayersKeyboard);
    // The layers keyboard follows to 60, the one velocity that the new range lets through.
    EXPECT_EQ(editor->LayersKeyboard->kVelocity, 60);

    TypeInCell(form, 1, gen::velRange, "", Qt::Key_Return);
    // An empty entry removes the generator; it does not store 0.
    EXPECT_EQ(Gen(1, gen::velRange), std::nullopt);

    const TGenSlots before = preset->Layers[1].Gens;
    const size_t now = Bank().UndoStates.size();
    TypeInCell(form, 1, gen::reverbEffectsSend, "40", Qt::Key_Escape);
    EXPECT_EQ(preset->Layers[1].Gens, before);
    EXPECT_EQ(Bank().UndoStates.size(), now);
    // Escape closes the field but leaves the same cell current.
    EXPECT_EQ(form.Grid()->currentIndex().row(), RowOf(gen::reverbEffectsSend));

    // The global layer takes values too.
    TypeInCell(form, 0, gen::initialAttenuation, "1.5", Qt::Key_Return);
    // Attenuation is stored in tenths of a decibel, so 1.5 becomes 15.
    EXPECT_EQ(Gen(0, gen::initialAttenuation), 15);
}

// Calls SetEditChange directly with cells that do not match the edited one. Such a commit returns
// true and stores nothing, while a bad number in the edited cell itself returns false.
TEST_F(SfEditLayersGrid, CommitsOutsideTheEditedCellStoreNothing) {
    TLayersForm& form = OpenAt(1);
    LayersGridView* grid = form.Grid();
    const int row = RowOf(gen::initialAttenuation);
    grid->setCurrentIndex(grid->Model().index(row, 2));
    // edcol and edrow name the cell being edited, here layer 1 in column 2; the cases below differ
    // from it in column or row.
    grid->edcol = 2;
    grid->edrow = row;
    const TGenSlots before = preset->Layers[1].Gens;
    const size_t undos = Bank().UndoStates.size();
    struct Case {
        int column, row;
        bool result;
    };
    const Case cases[] = {
        {3, row, true},                       // another cell than the edited one
        {2, row + 1, true},                   // another row
        {preset->numLayers() + 1, row, true}, // beyond the layers
    };
    for (const Case& c : cases)
        EXPECT_EQ(form.SetEditChange(c.column, c.row, "9"), c.result) << c.column << "," << c.row;
    EXPECT_EQ(preset->Layers[1].Gens, before);
    EXPECT_EQ(Bank().UndoStates.size(), undos);
    // A text that is no number refills the grid and keeps no undo state.
    EXPECT_FALSE(form.SetEditChange(2, row, "loud"));
    EXPECT_EQ(preset->Layers[1].Gens, before);
    EXPECT_EQ(Bank().UndoStates.size(), undos);
}

TEST_F(SfEditLayersGrid, OnlyTheGlobalLayerShowsOneColumn) {
    TLayersForm& form = OpenAt(1);
    // Cutting the list to one entry leaves just the global layer. This bypasses the editor, so the
    // selection is set and the page refilled by hand before the grid is read.
    preset->Layers.resize(1);
    Selection().SelectedPreset = preset;
    editor->Pages->LayersUpdate(0);
    EXPECT_EQ(form.Grid()->Model().columnCount(), 2);
    EXPECT_EQ(Cell(form, 0, 1), "Global");
    EXPECT_EQ(form.btnModulators->text(), "Edit modulators (0)");
    EXPECT_EQ(form.stNumLayers->text(), "1 layers");
    editor->Pages->LayersUpdate(5); // beyond the layers: nothing selected anew
    EXPECT_EQ(form.Grid()->Model().CurrentLayer, 0);
}

// The jump goes by the selected layer and not by the clicked column: the click lands in column 1,
// the global layer, and still opens the instrument of layer 1.
TEST_F(SfEditLayersGrid, RightClickOnACellGoesToTheSelectedLayersInstrument) {
    TLayersForm& form = OpenAt(1);
    RInstData* inst = preset->Layers[1].Inst;
    LayersGridView* grid = form.Grid();
    // A data cell of the global column: the selected layer stays 1.
    const QRect cell = grid->visualRect(grid->Model().index(RowOf(gen::pan), 1));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
    Pump();
    EXPECT_EQ(form.Xlayer, 1);
    EXPECT_EQ(Selection().SelectedInstrument, inst);
    EXPECT_TRUE(editor->PageVisible("Instrument"));
}

TEST_F(SfEditLayersGrid, ClickingACellSelectsItsLayerInTheTree) {
    TLayersForm& form = OpenAt(0);
    ASSERT_EQ(form.Xlayer, 0);
    LayersGridView* grid = form.Grid();
    // Column 2 belongs to layer 1, while layer 0 is selected at the start, so the click has to
    // change the selection in both the form and the tree.
    const QRect cell = grid->visualRect(grid->Model().index(RowOf(gen::pan), 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    Pump();
    EXPECT_EQ(form.Xlayer, 1);
    const TreeNode* focused = editor->TreeModel(0)->NodeAt(editor->Tree(0)->currentIndex());
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->Data.iType, nLayer);
    EXPECT_EQ(focused->Data.SLIndex, 1);
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    Pump();
    // Shift+Right goes one column on from 2. With two layers, column 2 is the last and the cursor
    // stays there; with more it reaches 3.
    EXPECT_EQ(grid->currentIndex().column(), std::min(3, preset->numLayers()));
}

// An amount of -2400 on generator 8 from source 129, the same three values that the test of the
// saved bank sets through the editor's controls.
const TCCModulator kWheelToFilter{-2400, 8, 129, 4, 0, 0};

TEST_F(SfEditLayersGrid, ModulatorEditorAddsFindsAndDeletes) {
    TLayersForm& form = OpenAt(1);
    preset->Layers[1].Mods = {kWheelToFilter};
    // The count is kept beside the list, so whoever replaces Mods directly has to set both.
    preset->Layers[1].numMods = 1;
    const size_t undos = Bank().UndoStates.size();
    WithModulators(form, [&](TEditLayerForm& f) {
        EXPECT_EQ(f.cbModulators->count(), 1);
        EXPECT_EQ(f.paStatus->text(), "Exists. ");
        EXPECT_FALSE(f.btnAdd->isEnabled());
        EXPECT_EQ(f.cbGenerator->count(), 32) << "real-time targets only";
        // Velocity to attenuation is a default modulator, not yet in the layer.
        const TCCModulator& def = DefModulatorTable[0].Mod;
        Choose(f.cbModContoller1, def.Source1);
        Choose(f.cbGenerator, def.GenOp);
        // These fields are written past the controls, so UpdateModStatus has to be called to bring
        // the status text and the Add button into line. All of them must equal the table entry for
        // it to be recognised as a default modulator.
        f.ModRec.Curve1 = def.Curve1;
        f.ModRec.Source2 = def.Source2;
        f.ModRec.Curve2 = def.Curve2;
        f.UpdateModStatus();
        EXPECT_EQ(f.paStatus->text(), "Not in list.Default modulator.");
        ASSERT_TRUE(f.btnAdd->isEnabled());
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
        EXPECT_EQ(f.cbModulators->count(), 2);
        EXPECT_EQ(f.paStatus->text(), "Exists. Default modulator.");
        QTest::mouseClick(f.btnDelete, Qt::LeftButton);
        EXPECT_EQ(f.cbModulators->count(), 1);
    });
    // Add and Delete cancel out, which leaves the modulator set at the start; the single new undo
    // state comes from Add.
    EXPECT_EQ(preset->Layers[1].Mods.size(), 1u);
    EXPECT_EQ(Bank().UndoStates.size(), undos + 1) << "Delete pushes no undo state";
    EXPECT_TRUE(preset->PChanged);
    EXPECT_EQ(form.btnModulators->text(), "Edit modulators (1)");
}

TEST_F(SfEditLayersGrid, TheGlobalLayerTakesNoModulators) {
    TLayersForm& form = OpenAt(0);
    const size_t undos = Bank().UndoStates.size();
    const size_t mods = preset->Layers[0].Mods.size();
    WithModulators(form, [&](TEditLayerForm& f) {
        Choose(f.cbModContoller1, 129);
        Choose(f.cbGenerator, 8);
        // The handler is called directly with both values of its flag, so the refusal is tested in
        // the handler itself and does not depend on the state of a button.
        f.AddUpdateClick(true);
        f.AddUpdateClick(false);
        // -1 means that no modulator is selected, so neither call has added one.
        EXPECT_EQ(f.ModIx, -1);
    });
    EXPECT_EQ(preset->Layers[0].Mods.size(), mods);
    EXPECT_EQ(Bank().UndoStates.size(), undos);
}

TEST_F(SfEditLayersGrid, SelectInstrumentChangesTheLayersInstrument) {
    TLayersForm& form = OpenAt(0);
    TFormSelectInstr* shown = nullptr;
    bool okEnabled = true;
    editor->ExecDialog = [&](QDialog& d) {
        shown = static_cast<TFormSelectInstr*>(&d);
        shown->Load();
        // The state of OK is read inside the hook, after Load, while the dialog still shows the
        // global layer.
        okEnabled = shown->btnOK->isEnabled();
        return int(QDialog::Rejected);
    };
    editor->ChangeLayerInst1Click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowTitle(), "Select Instrument");
    EXPECT_FALSE(okEnabled) << "the global layer gets no instrument";

    ClickLayer(1);
    RInstData* other = nullptr;
    // Takes the first instrument that the layer does not already play, so that the change can be
    // seen.
    for (const auto& i : Bank().AllInsts)
        if (i.get() != preset->Layers[1].Inst && !other) other = i.get();
    ASSERT_TRUE(other);
    editor->ExecDialog = [&](QDialog& d) {
        auto& f = static_cast<TFormSelectInstr&>(d);
        f.Load();
        EXPECT_TRUE(f.btnOK->isEnabled());
        EXPECT_TRUE(f.ListBox->currentItem()) << "the layer's instrument is selected";
        const auto items =
            f.ListBox->findItems(QString::fromStdString(other->IName), Qt::MatchExactly);
        EXPECT_FALSE(items.isEmpty());
        f.ListBox->setCurrentItem(items.front());
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
        // Hands back the result that the click on OK gave the dialog, so the editor acts on it as
        // after a real modal run.
        return f.result();
    };
    QAction* command = editor->ActionNamed("ChangeLayerInst1");
    ASSERT_TRUE(command);
    // Refreshes the states of the pop-up's commands for the layer just clicked; the check that the
    // command is enabled depends on it.
    editor->TreePopupStates();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    Pump();
    EXPECT_EQ(preset->Layers[1].Inst, other);
    // The layer keeps its instrument twice, as a pointer and as an index in the generator, and
    // both have to change together.
    EXPECT_EQ(Gen(1, gen::instrument), int(other->IIndx));
    // The node is looked up again after the command, so this reads the name that the tree shows
    // now.
    EXPECT_EQ(LayerNode(1)->Data.Name, other->IName);
    EXPECT_EQ(Selection().SelectedInstrument, other);
    EXPECT_TRUE(Bank().FChanged);
    EXPECT_EQ(Cell(form, 0, 2).toStdString(), "1: " + other->IName);
}

// Values are entered through the grid and the modulator editor, saved, and then checked in three
// ways: in sf2dump's text, in the bank read back, and in a render that must not be silent.
TEST_F(SfEditLayersGrid, SavedLayerValuesAndModulatorReachOutsideTools) {
    if (!test::HaveTool("sf2dump") || !test::HaveTool("fluidsynth") || !test::HaveTool("sox"))
        GTEST_SKIP() << "sf2dump, fluidsynth or sox missing";
    TLayersForm& form = OpenAt(1);
    TypeInCell(form, 1, gen::attackVolEnv, "2", Qt::Key_Return);
    TypeInCell(form, 1, gen::velRange, "60", Qt::Key_Return);
    WithModulators(form, [&](TEditLayerForm& f) {
        Choose(f.cbModContoller1, 129);
        Choose(f.cbGenerator, 8);
        f.spedAmount->setValue(-2400);
        QTest::mouseClick(f.btnAdd, Qt::LeftButton);
    });
    ASSERT_EQ(preset->Layers[1].Mods.size(), 1u);
    const int program = preset->Preset, bank = preset->Bank;
    const std::string name = preset->PresetName; // the saved bank replaces the open one
    ui.Answer({mrNo});                           // no backup
    editor->Save1Click();
    const std::string dump = test::Run("sf2dump '" + tim + "' 2>/dev/null");
    // Starting at the presets heading keeps an earlier use of the same name out of the match.
    const size_t block = dump.find("\t" + name + " (Preset: ", dump.find("Presets ("));
    ASSERT_NE(block, std::string::npos);
    // The block runs to the first tab-indented line after its "Modulators" part, so that values of
    // the next preset cannot satisfy the checks below.
    const std::string text =
        dump.substr(block, dump.find("\n\t", dump.find("Modulators", block)) - block);
    EXPECT_NE(text.find("EG1Attack=2s"), std::string::npos) << text;
    EXPECT_NE(text.find("Velocity range=60"), std::string::npos) << text;
    // The bank read back holds the layer's modulator.
    RPresetData* saved = nullptr;
    // The preset is fetched anew from the slot by bank and program, because the pointer held by
    // the fixture belongs to the bank from before the save.
    ASSERT_TRUE(editor->Slots()[0].Sf2File->GetRPresetData(bank, program, false, false, saved));
    ASSERT_GE(saved->numLayers(), 2);
    ASSERT_EQ(saved->Layers[1].Mods.size(), 1u);
    EXPECT_EQ(saved->Layers[1].Mods[0].Amount, -2400);
    EXPECT_EQ(saved->Layers[1].Mods[0].GenOp, 8);
    // The track sends a program change but no bank select, so it can reach only a preset in bank
    // 0.
    if (bank != 0) GTEST_SKIP() << "the preset is not in bank 0";
    test::SmfTrack track; // velocity 60: the layer's velocity range
    // The note's velocity has to be exactly 60, the one value in the range typed above; any other
    // would leave this layer silent.
    track.Program(0, 0, program).NoteOn(0, 0, 60, 60).NoteOff(960, 0, 60).EndOfTrack(1440);
    const std::string stat = test::PeerRenderStat(tim, track, folder);
    EXPECT_GT(test::StatRms(stat), 0.001) << stat;
}

TEST_F(SfEditLayersGrid, Screenshot) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!FileExists(fluid)) GTEST_SKIP() << fluid << " is not installed";
    TLayersForm& form = OpenAt(1, fluid); // only read
    editor->grab().save(QString("%1/preset_page.png").arg(folder));
    // The modulators are set in memory only, to give the editor something to show; this test does
    // not save the bank.
    preset->Layers[1].Mods = {kWheelToFilter, DefModulatorTable[0].Mod};
    preset->Layers[1].numMods = 2;
    WithModulators(form, [&](TEditLayerForm& f) {
        f.resize(f.sizeHint());
        f.grab().save(QString("%1/edit_modulators.png").arg(folder));
    });
    ClickLayer(1);
    editor->ExecDialog = [&](QDialog& d) {
        auto& f = static_cast<TFormSelectInstr&>(d);
        f.Load();
        f.grab().save(QString("%1/select_instrument.png").arg(folder));
        // Rejecting the dialog leaves the layer's instrument as it was, since only the picture is
        // wanted.
        return int(QDialog::Rejected);
    };
    editor->ChangeLayerInst1Click();
}

} // namespace
} // namespace tv
