// New Preset and New Preset Layers: a taken bank:program asked again, layers from the same bank
// playing its instruments, instruments of another bank copied first.
#include "banks/pool_host.h"
#include "banks/sf2_pool.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/new_preset_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTreeView>

namespace tv {
namespace {

using SfEditNewItemsPresetWindow = test::EditorWindow;

// Runs the New Preset and New Preset Layers commands with a lambda in editor->ExecDialog playing
// the user: it fills in the form and returns the button code. Each command test then compares the
// bank with the counts or pointers it expects, and the messages collected in ui.shown with the
// expected ones. The cases are a number already in use, instruments that live in another open
// bank, and a layer refused while a render is running.
TEST_F(SfEditNewItemsPresetWindow, TakenNumberIsAskedAgainThenTheLayerPlaysTheInstrument) {
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    const size_t presets = bank.AllPresets.size(), insts = bank.AllInsts.size();
    RInstData* chosen = nullptr;
    int shown = 0;
    editor->ExecDialog = [&](QDialog& d) {
        auto& f = dynamic_cast<TNewPresetForm&>(d);
        // The hook runs once per showing of the form, so this counts how often the user is asked.
        ++shown;
        EXPECT_EQ(f.windowTitle(), "New Preset");
        EXPECT_TRUE(f.cbFiles->itemText(0).startsWith("SELF: "));
        EXPECT_EQ(f.CheckedInstruments().size(), 1u);
        chosen = f.CheckedInstruments()[0];
        // Names in a SoundFont take 20 bytes including the terminating zero, which leaves 19
        // characters. This is checked on both showings, so the "Mine" typed the first time must
        // not survive into the second.
        EXPECT_EQ(f.edName->text(), QString::fromStdString(chosen->IName).left(19));
        // Only the first showing picks the taken 0:0. On the second the numbers stay as the form
        // offers them, and they have to be free for the command to finish.
        if (shown == 1) { // 0:0 is taken
            f.spedBank->setValue(0);
            f.spedIndex->setValue(0);
        }
        f.edName->setText("Mine");
        return int(mrOk);
    };
    editor->ActionNamed("NewPreset1")->trigger();
    Pump();
    EXPECT_EQ(shown, 2);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].text, "Bank:Preset combination already exists. Select another one.");
    ASSERT_EQ(bank.AllPresets.size(), presets + 1);
    // The layer refers to the instrument already in this bank, so no copy may appear.
    EXPECT_EQ(bank.AllInsts.size(), insts);
    const RPresetData& made = *bank.AllPresets.back();
    EXPECT_EQ(made.PresetName, "Mine");
    // Layer 0 comes before the one that plays the instrument, so one chosen instrument makes two
    // layers and is found at index 1.
    ASSERT_EQ(made.numLayers(), 2);
    EXPECT_EQ(made.Layers[1].Inst, chosen);
    // The refused first attempt leaves no state of its own; the whole command is a single undo
    // step.
    EXPECT_EQ(bank.UndoStates.size(), 1u);
    EXPECT_EQ(editor->ActionNamed("NewPreset1")->shortcut(), QKeySequence("Ctrl+P"));
}

TEST_F(SfEditNewItemsPresetWindow, InstrumentsOfAnotherBankAreCopiedFirst) {
    // The bank without samples goes into the first tab and the full one into the second. Going
    // back to tab 0 makes the empty bank the target of the command.
    ASSERT_TRUE(Editor().OpenSoundFont(NoSampleBank(), false));
    editor->SelectTab(1);
    Pump();
    ASSERT_TRUE(editor->OpenSoundFont(tim, false));
    editor->SelectTab(0);
    Pump();
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    editor->ExecDialog = [&](QDialog& d) {
        auto& f = dynamic_cast<TNewPresetForm&>(d);
        // The form opens on the other bank without any choice being made, and the answer accepts
        // whatever it has ticked.
        EXPECT_EQ(f.cbFiles->currentText(), "TimGM6mb.sf2");
        return int(mrOk);
    };
    editor->ActionNamed("NewPreset1")->trigger();
    Pump();
    EXPECT_EQ(ui.shown.at(0).type, DlgType::Information);
    ASSERT_EQ(bank.AllInsts.size(), 1u);
    EXPECT_FALSE(bank.AllSamples.empty());
    ASSERT_EQ(bank.AllPresets.size(), 2u);
    // Comparing pointers shows that the layer plays the copy owned by this bank and not the
    // instrument in the source bank.
    EXPECT_EQ(bank.AllPresets.back()->Layers.back().Inst, bank.AllInsts[0].get());
}

// A song render refuses the layer: the command ends with its error and adds nothing.
TEST_F(SfEditNewItemsPresetWindow, RefusedLayerEndsNewPresetLayersWithItsError) {
    struct RenderingHost : PoolHost {
        bool rendering = false;
        bool RenderRunning() override { return rendering; }
    } host;
    Sf2Pool().SetHost(&host);
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    // Focus the first preset node, as a click in the tree would.
    const TreeNode* node = editor->TreeModel(0)->Root(2)->Children[0].get();
    editor->Tree(0)->setCurrentIndex(editor->TreeModel(0)->IndexOf(node));
    RPresetData* preset = node->Data.Prst;
    const int layers = preset->numLayers();
    editor->ExecDialog = [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Add layers");
        // The render starts while the dialog is open, so the command has already passed its start
        // and the refusal comes when the layer is to be added.
        host.rendering = true;
        return int(mrOk);
    };
    editor->ActionNamed("NewPresetLayers1")->trigger();
    Pump();
    host.rendering = false;
    // The pool was given the address of a local object, so it is detached before the checks below,
    // where a failed assertion would return at once.
    Sf2Pool().SetHost(nullptr);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "Invalid parameters - try again (or something else)");
    EXPECT_EQ(ui.shown.back().type, DlgType::Error);
    // The refusal must not leave a partly added layer behind.
    EXPECT_EQ(preset->numLayers(), layers);
}

TEST_F(SfEditNewItemsPresetWindow, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    // The form is the editor's own, shown here without running a command and hidden again after
    // the picture.
    TNewPresetForm& f = *editor->NewPresetForm();
    f.show();
    Pump();
    f.grab().save(QString("%1/new_preset_form.png").arg(shots));
    f.hide();
}

} // namespace
} // namespace tv
