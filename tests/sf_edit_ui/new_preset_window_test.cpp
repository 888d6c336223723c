// New Preset and New Preset Layers: a taken bank:program asked again, layers from the same bank
// playing its instruments, instruments of another bank copied first.
#include "editors/soundfont/ui/new_preset_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace tv {
namespace {

using SfEditNewItemsPresetWindow = test::EditorWindow;

TEST_F(SfEditNewItemsPresetWindow, TakenNumberIsAskedAgainThenTheLayerPlaysTheInstrument) {
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    const size_t presets = bank.AllPresets.size(), insts = bank.AllInsts.size();
    RInstData* chosen = nullptr;
    int shown = 0;
    editor->ExecDialog = [&](QDialog& d) {
        auto& f = dynamic_cast<TNewPresetForm&>(d);
        ++shown;
        EXPECT_EQ(f.windowTitle(), "New Preset");
        EXPECT_TRUE(f.cbFiles->itemText(0).startsWith("SELF: "));
        EXPECT_EQ(f.CheckedInstruments().size(), 1u);
        chosen = f.CheckedInstruments()[0];
        EXPECT_EQ(f.edName->text(), QString::fromStdString(chosen->IName).left(19));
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
    EXPECT_EQ(bank.AllInsts.size(), insts);
    const RPresetData& made = *bank.AllPresets.back();
    EXPECT_EQ(made.PresetName, "Mine");
    ASSERT_EQ(made.numLayers(), 2);
    EXPECT_EQ(made.Layers[1].Inst, chosen);
    EXPECT_EQ(bank.UndoStates.size(), 1u);
    EXPECT_EQ(editor->ActionNamed("NewPreset1")->shortcut(), QKeySequence("Ctrl+P"));
}

TEST_F(SfEditNewItemsPresetWindow, InstrumentsOfAnotherBankAreCopiedFirst) {
    ASSERT_TRUE(Editor().OpenSoundFont(NoSampleBank(), false));
    editor->SelectTab(1);
    Pump();
    ASSERT_TRUE(editor->OpenSoundFont(tim, false));
    editor->SelectTab(0);
    Pump();
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    editor->ExecDialog = [&](QDialog& d) {
        auto& f = dynamic_cast<TNewPresetForm&>(d);
        EXPECT_EQ(f.cbFiles->currentText(), "TimGM6mb.sf2");
        return int(mrOk);
    };
    editor->ActionNamed("NewPreset1")->trigger();
    Pump();
    EXPECT_EQ(ui.shown.at(0).type, DlgType::Information);
    ASSERT_EQ(bank.AllInsts.size(), 1u);
    EXPECT_FALSE(bank.AllSamples.empty());
    ASSERT_EQ(bank.AllPresets.size(), 2u);
    EXPECT_EQ(bank.AllPresets.back()->Layers.back().Inst, bank.AllInsts[0].get());
}

TEST_F(SfEditNewItemsPresetWindow, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    TNewPresetForm& f = *editor->NewPresetForm();
    f.show();
    Pump();
    f.grab().save(QString("%1/new_preset_form.png").arg(shots));
    f.hide();
}

} // namespace
} // namespace tv
