// The editor's commands that make a preset or add layers to one, from the instruments of an
// open SoundFont chosen in TNewPresetForm.
#include "banks/bank_edits.h"
#include "banks/preset_queries.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/new_preset_form.h"
#include "platform/ui_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>

namespace tv {
namespace {

// Searches from the first tab on. If tab 0 is empty, tab 1 has a bank without instruments and tab
// 2 has some, the answer is 2; -1 means no open bank has any.
int FirstTabWithInstruments(const TSoundFontSlots& tabs) {
    for (int i = 0; i < kBankTabs; ++i)
        if (tabs[i].Sf2File && !tabs[i].Sf2File->AllInsts.empty()) return i;
    return -1;
}

// One form serves both commands. For adding layers, the number and name only show which preset is
// meant, so they are locked.
void LockFields(TNewPresetForm& f, bool locked) {
    f.spedBank->setEnabled(!locked);
    f.spedIndex->setEnabled(!locked);
    f.edName->setReadOnly(locked);
}

} // namespace

TNewPresetForm* TBrelundForm::NewPresetForm() {
    if (!newPreset_) newPreset_ = new TNewPresetForm(this);
    // The form may still be showing from an earlier use. It is hidden, and pending events are
    // processed so that this takes effect before it is run again.
    if (newPreset_->isVisible()) {
        newPreset_->hide();
        QApplication::processEvents();
    }
    // Filled on each call, because banks may have been opened, closed or edited since the last
    // one.
    newPreset_->FillList(slots_, selected_, browserActive_);
    return newPreset_;
}

void TBrelundForm::NewPreset1Click() {
    if (browserActive_ || PcKeyHeld('T')) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    PlayStop();
    TSf2Riff& bank = *slot->Sf2File;
    const int found = FirstTabWithInstruments(slots_);
    if (found < 0) {
        MessageDlg("You need to create at least one Instrument at first!", DlgType::Error, mbOK);
        return;
    }
    // For information only: the command goes on, as the instruments can come from the tab found
    // above.
    if (bank.AllInsts.empty())
        MessageDlg("There are no instruments in this SoundFont, but you can\ncopy instruments "
                   "from other open SoundFonts.",
                   DlgType::Information, mbOK);
    uint16_t freeBank = 0, freeProgram = 0;
    if (!GetFreeBankPreset(bank, freeBank, freeProgram)) {
        MessageDlg("No empty slot found!", DlgType::Error, mbOK);
        return;
    }
    TNewPresetForm& f = *NewPresetForm();
    f.setWindowTitle("New Preset");
    LockFields(f, false);
    // Runs until a free number is chosen or the dialog is cancelled. Each round starts again from
    // the suggested free number and the name "?", and nothing in the bank has changed yet.
    for (;;) {
        f.spedBank->setValue(freeBank);
        f.spedIndex->setValue(freeProgram);
        f.edName->setText("?");
        f.ChooseSource(slots_[found].Sf2File);
        if ((ExecDialog ? ExecDialog(f) : f.exec()) != mrOk) return;
        if (!PresetByNumber(bank, f.spedBank->value(), f.spedIndex->value())) break;
        MessageDlg("Bank:Preset combination already exists. Select another one.", DlgType::Error,
                   mbOK);
    }
    // The undo state is taken after the dialog, so cancelling leaves none behind, and before the
    // first write. If it is refused, no preset is made.
    if (!AddUndo(slot, TUndoActions::UndoNewPreset)) return;
    RPresetData* preset = nullptr;
    WriteBank([&] {
        preset = AddNewPreset(bank, f.edName->text().toStdString(), f.spedBank->value(),
                              f.spedIndex->value());
    });
    if (!preset) return;
    // No node is passed, so the Presets branch is rebuilt once by the next line. The new preset
    // stays even when a layer could not be added.
    AddLayersFromDialog(slot, preset, nullptr);
    BuildPresetNode(slot);
    GotoPreset(slot, preset->Bank, preset->Preset);
    bank.FChanged = true;
    Sf2HasChanged(slot);
}

void TBrelundForm::NewPresetLayer1Click() {
    if (browserActive_ || PcKeyHeld('L')) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || selected_ >= kBankTabs) return;
    const TreeNode* node = FocusedTreeNode(selected_);
    // A layer node carries its preset in Prst, so the command works from either kind of node.
    RPresetData* preset = node && (node->Data.iType == nPreset || node->Data.iType == nLayer)
                              ? node->Data.Prst
                              : nullptr;
    if (!preset) return;
    PlayStop();
    TNewPresetForm& f = *NewPresetForm();
    f.setWindowTitle("Add layers");
    f.spedBank->setValue(preset->Bank);
    f.spedIndex->setValue(preset->Preset);
    f.edName->setText(QString::fromStdString(preset->PresetName));
    LockFields(f, true);
    const int result = ExecDialog ? ExecDialog(f) : f.exec();
    // Unlocked before the answer is looked at, so that Cancel does not leave the shared form
    // locked.
    LockFields(f, false);
    if (result != mrOk) return;
    Selection().SelectedPreset = slot->SelPresetDataA = preset;
    if (!AddUndo(slot, TUndoActions::UndoEditPreset)) return;
    if (!AddLayersFromDialog(slot, preset, node))
        MessageDlg("Invalid parameters - try again (or something else)", DlgType::Error, mbOK);
}

// Reads the ticks left in the closed dialog, so NewPresetForm must have run first. The node serves
// only as a flag: when it is not null the Presets branch is rebuilt here, otherwise the caller
// does it.
bool TBrelundForm::AddLayersFromDialog(TSoundFontData* slot, RPresetData* preset,
                                       const TreeNode* node) {
    TSf2Riff& bank = *slot->Sf2File;
    TNewPresetForm& f = *newPreset_;
    const bool copies = f.SourceBank() != &bank;
    bool ok = true;
    // The first layer that cannot be copied or added ends the command; what was added stays.
    WriteBank([&] {
        try {
            for (RInstData* inst : f.CheckedInstruments()) {
                bool reused = false;
                // A layer has to play an instrument of its own bank, so one from another bank is
                // pasted into this bank first.
                RInstData* plays = copies ? PasteInstrument(bank, inst, false, reused) : inst;
                // A failure shows as an unchanged layer count, which covers both a null paste and
                // a refused AddLayer. With 3 layers and three ticked instruments, a failure on the
                // second leaves 4 layers and returns false.
                const int before = preset->numLayers();
                if (plays) AddLayer(preset, plays);
                if (preset->numLayers() == before) {
                    ok = false;
                    return;
                }
            }
        } catch (const std::exception&) {
            ok = false;
        }
    });
    if (node) BuildPresetNode(slot);
    // Pasted instruments can bring samples along, so both branches are rebuilt; instruments of
    // this bank add no nodes there.
    if (copies) {
        BuildSampleNode(slot);
        BuildInstNode(slot);
    }
    // Marked even after a failure, because earlier layers or pasted instruments may already be in
    // the bank.
    bank.FChanged = true;
    Sf2HasChanged(slot);
    return ok;
}

} // namespace tv
