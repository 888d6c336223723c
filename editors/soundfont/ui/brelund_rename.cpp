// Rename (F2) of the focused sample, instrument or preset with its name dialog, a preset's new
// bank:program, the checks of the current preset and instrument against the bank, and the
// states of the tree's pop-up menu.
#include "banks/bank_edits.h"
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/bank_tree_nodes.h"
#include "editors/soundfont/command_states.h"
#include "editors/soundfont/rename_rules.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/edit_name_form.h"
#include "editors/soundfont/ui/edit_sname_form.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeView>

namespace tv {
namespace {

// The values are the positions of the three roots in a bank tree, so
// model->Root(kPresets)->Children holds the preset nodes. The rename loops below depend on this
// order to reach the right branch.
enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

// Qt hands out UTF-8, while the bank's names are kept in code page 1252. This is the reverse of
// the Cp1252ToUtf8 call that fills the name fields.
std::string Typed(const QLineEdit* edit) {
    return Utf8ToCp1252(edit->text().toStdString());
}

} // namespace

// Picks the rename method by the type of the focused node. A slot without a bank, or one outside
// the bank tabs, ends the command before any tree is read, so the three methods can use
// slot.Sf2File without testing it.
void TBrelundForm::btnEditNodeNameClick() {
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || slot->CurrTab >= kBankTabs) return;
    // The focus query returns a const node, but the rename methods pass it to SetNodeName, which
    // changes its text.
    TreeNode* node = const_cast<TreeNode*>(FocusedTreeNode(slot->CurrTab));
    if (!node) return;
    const TNodeType kind = node->Data.iType;
    if (kind != nSample && kind != nInstrument && kind != nPreset) {
        // Layers, splits and the roots have no name of their own to edit here, so the action is
        // unchecked and no dialog opens.
        ActionNamed("btnEditName")->setChecked(false);
        return;
    }
    // Filled only while empty, so a runner that was set beforehand is kept. It has to be set
    // before the rename methods, which call it without a test.
    if (!ExecDialog) ExecDialog = [](QDialog& dialog) { return dialog.exec(); };
    if (kind == nSample)
        RenameSample(*slot, node);
    else if (kind == nInstrument)
        RenameInstrument(*slot, node);
    else if (!RenamePreset(*slot, node))
        return;
}

// Cancel returns before the selection, the history of undo steps or the bank is touched. After OK
// the order matters: the undo step comes first, then the write, then the tree, which reads the
// stored name back.
void TBrelundForm::RenameSample(TSoundFontData& slot, TreeNode* node) {
    RSampleData* sample = node->Data.SD;
    if (!sample) return;
    if (!snameForm_) snameForm_ = new TEditSNameForm(this);
    snameForm_->move(PageControl1->mapToGlobal(QPoint(10, -20)));
    // The index is padded with zeros to four digits, so sample 7 is shown as 0007.
    snameForm_->stIndex->setText(QString::fromStdString(Format("%.4d", node->Data.SLIndex)));
    snameForm_->Edit->setText(QString::fromStdString(Cp1252ToUtf8(node->Data.Name)));
    if (ExecDialog(*snameForm_) != QDialog::Accepted) return;
    TSf2Riff& bank = *slot.Sf2File;
    Selection().SelectedSample = slot.SelSampleA = sample;
    // Added before the write, while the bank still holds the old name.
    AddUndo(&slot, TUndoActions::UndoEditSample);
    WriteBank([&] { ChangeSampleName(bank, sample, StoredName(Typed(snameForm_->Edit))); });
    BankTreeModel* model = models_[size_t(slot.CurrTab)];
    // The text comes from the sample and not from the edit field, so the tree shows the name as it
    // was actually stored.
    model->SetNodeName(node, sample->SName);
    Pages->ShowSampleData(sample);
    // Split nodes carry the name of the sample they play, so each split that uses this sample
    // needs the new text as well.
    for (const auto& inst : model->Root(kInstruments)->Children)
        for (const auto& zone : inst->Children) {
            const RInstData* i = zone->Data.Inst;
            const int z = zone->Data.SLIndex;
            // The node's index is used directly in SplitIGENs, so it is bounded first: with
            // numSplits() of 3, only 1 and 2 pass. Index 0 is left out.
            if (z > 0 && i && z < i->numSplits() && i->SplitIGENs[size_t(z)].Sample == sample)
                model->SetNodeName(zone.get(), sample->SName);
        }
    // Under alphabetical order the new name can belong at another place, so the branch is built
    // again. The node pointer must not be used after this.
    if (ActionNamed("AlphaSort1")->isChecked()) BuildSampleNode(&slot);
    bank.FChanged = true;
    Sf2HasChanged(&slot);
}

// Works as RenameSample does, but on the dialog it shares with RenamePreset.
void TBrelundForm::RenameInstrument(TSoundFontData& slot, TreeNode* node) {
    RInstData* inst = node->Data.Inst;
    if (!inst) return;
    if (!nameForm_) nameForm_ = new TEditNameForm(this);
    nameForm_->move(PageControl1->mapToGlobal(QPoint(10, -20)));
    // An instrument has no bank or program number. The shared form may still show those of a
    // preset renamed earlier, so both fields are zeroed and locked; RenamePreset unlocks them
    // again.
    nameForm_->spedBank->setValue(0);
    nameForm_->spedPreset->setValue(0);
    nameForm_->spedBank->setEnabled(false);
    nameForm_->spedPreset->setEnabled(false);
    nameForm_->Edit->setText(QString::fromStdString(Cp1252ToUtf8(node->Data.Name)));
    if (ExecDialog(*nameForm_) != QDialog::Accepted) return;
    const std::string name = StoredName(Typed(nameForm_->Edit));
    Selection().SelectedInstrument = slot.SelInstDataA = inst;
    AddUndo(&slot, TUndoActions::UndoEditInstr);
    WriteBank([&] { ChangeInstruName(name, inst); });
    BankTreeModel* model = models_[size_t(slot.CurrTab)];
    model->SetNodeName(node, inst->IName);
    for (const auto& preset : model->Root(kPresets)->Children)
        for (const auto& layer : preset->Children) {
            const RPresetData* p = layer->Data.Prst;
            const int l = layer->Data.SLIndex;
            // Layer nodes show their instrument's name. The index is checked against numLayers()
            // before it is used in Layers, and index 0 is left out.
            if (l > 0 && p && l < p->numLayers() && p->Layers[size_t(l)].Inst == inst)
                model->SetNodeName(layer.get(), LayerNodeText(l, inst));
        }
    if (ActionNamed("AlphaSort1")->isChecked()) BuildInstNode(&slot);
    slot.Sf2File->FChanged = true;
    Sf2HasChanged(&slot);
}

// Returns false when there is no preset, the dialog is cancelled or the undo step for a new number
// cannot be added. In each case the preset keeps its name and numbers.
bool TBrelundForm::RenamePreset(TSoundFontData& slot, TreeNode* node) {
    RPresetData* preset = node->Data.Prst;
    if (!preset) return false;
    TSf2Riff& bank = *slot.Sf2File;
    if (!nameForm_) nameForm_ = new TEditNameForm(this);
    nameForm_->move(PageControl1->mapToGlobal(QPoint(10, -20)));
    nameForm_->spedBank->setEnabled(true);
    nameForm_->spedPreset->setEnabled(true);
    nameForm_->spedBank->setValue(preset->Bank);
    nameForm_->spedPreset->setValue(preset->Preset);
    nameForm_->Edit->setText(QString::fromStdString(Cp1252ToUtf8(preset->PresetName)));
    PresetRename plan;
    // Repeats until the numbers are accepted or the dialog is cancelled. The fields are filled
    // before the loop, so a refused entry is not overwritten.
    for (;;) {
        if (ExecDialog(*nameForm_) != QDialog::Accepted) return false;
        const int newBank = nameForm_->spedBank->value(),
                  newProgram = nameForm_->spedPreset->value();
        // Both numbers must match for a clash, and the preset itself does not count. With this
        // preset at 0:5 and another at 0:12, typing 0:12 is taken, while 0:5 and 1:12 are free.
        bool taken = false;
        for (const auto& p : bank.AllPresets)
            taken |= p && p.get() != preset && p->Bank == newBank && p->Preset == newProgram;
        plan = PlanPresetRename(preset->Bank, preset->Preset, preset->PresetName, newBank,
                                newProgram, Typed(nameForm_->Edit), taken);
        if (!plan.Refused) break;
        // The dialog opens again with what was typed.
        MessageDlg("Bank:Preset combination already exists", DlgType::Error, mbOK);
    }
    TBankSelection& current = Selection();
    current.SelectedPreset = slot.SelPresetDataA = preset;
    bool pushed = false;
    if (plan.Renumber) {
        // Renumbering goes ahead only once its undo step exists.
        if (!AddUndo(&slot, TUndoActions::UndoEditPreset)) return false;
        pushed = true;
        const int newBank = nameForm_->spedBank->value(),
                  newProgram = nameForm_->spedPreset->value();
        // The old pair is passed as bank, program, but the new pair as program, bank. Keep that
        // order when editing the call.
        WriteBank(
            [&] { ChangePresetNumber(bank, preset->Bank, preset->Preset, newProgram, newBank); });
    }
    if (plan.Rename) {
        // When the number changed too, the step added above already covers this edit, so one undo
        // takes back both.
        if (!pushed) AddUndo(&slot, TUndoActions::UndoEditPreset);
        const std::string name = StoredName(Typed(nameForm_->Edit));
        WriteBank([&] {
            preset->PChanged = true;
            preset->PresetName = name;
        });
    }
    // Built after both writes, since the text is made from the preset's current fields.
    models_[size_t(slot.CurrTab)]->SetNodeName(node, PresetNodeText(*preset));
    bank.FChanged = true;
    Sf2HasChanged(&slot);
    return true;
}

// Repairs the caller's pointer in place. Existence is tested before preset->Sf2 is read, because a
// deleted preset must not be followed. Without an open bank the pointer is left as it is.
void TBrelundForm::CheckPresetData(RPresetData*& preset) {
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    if (preset && !PresetDataExists(preset)) preset = nullptr;
    if (!preset || preset->Sf2 != slot->Sf2File) {
        preset = slot->SelPresetDataA;
        // The slot's remembered preset can be gone as well; then both pointers are cleared so that
        // the stale one is not picked up again.
        if (preset && !PresetDataExists(preset)) {
            Info("CheckPresetData = nil");
            preset = slot->SelPresetDataA = nullptr;
        }
    }
}

// Tries three sources in turn: the given instrument, the one the slot remembers and the one
// focused in the tree. Without an open bank the result is null, unlike CheckPresetData.
void TBrelundForm::CheckInstData(RInstData*& inst) {
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) {
        inst = nullptr;
        return;
    }
    TSf2Riff& bank = *slot->Sf2File;
    auto listed = [&](const RInstData* i) {
        for (const auto& own : bank.AllInsts)
            if (own.get() == i) return true;
        return false;
    };
    if (!inst) inst = slot->SelInstDataA;
    // An instrument of another bank, or one deleted since, is replaced by the slot's own; it is
    // only compared, never read, as a deleted one's memory is gone.
    if (inst && !listed(inst)) {
        inst = listed(slot->SelInstDataA) ? slot->SelInstDataA : nullptr;
        if (inst) Pages->SplitsUpdate();
    }
    // Last resort: the focused instrument node, which also becomes the slot's remembered
    // instrument.
    if (!inst && slot->CurrTab < kBankTabs) {
        const TreeNode* focused = FocusedTreeNode(slot->CurrTab);
        if (focused && focused->Data.iType == nInstrument && listed(focused->Data.Inst)) {
            inst = slot->SelInstDataA = focused->Data.Inst;
            Pages->SplitsUpdate();
        }
    }
}

// The selection's own field is passed by reference, so the repair stays in force for later readers
// too.
RInstData* TBrelundForm::GetSelInstData() {
    CheckInstData(Selection().SelectedInstrument);
    return Selection().SelectedInstrument;
}

void TBrelundForm::TreePopupStates() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || slot->CurrTab >= kBankTabs) return;
    trees_[size_t(slot->CurrTab)]->setFocus();
    const TreeNode* focused = FocusedTreeNode(slot->CurrTab);
    // Without a bank the facts below cannot be gathered, so the commands are switched off by name.
    if (!slot->Sf2File) {
        for (const char* name :
             {"NewPreset1", "NewInstrument1", "ArrangeSplits1", "AutosortSplits1",
              "NewPresetLayers1", "NewInstrumentSplits1", "CopyPastePresetsN1",
              "CopyPasteSamplesN1", "Copy1", "CopyN1", "Paste1", "PasteN1", "btnPaste", "DeleteN1",
              "btnEditName", "EditName1", "CloseFile1", "CheckLRLinks1", "ChangeLayerInst1"})
            SetState(name, false);
        return;
    }
    TSf2Riff& bank = *slot->Sf2File;
    // This call can replace the selected instrument and refresh the splits, so it comes before the
    // facts that describe the instrument.
    const RInstData* inst = GetSelInstData();
    TreePopupFacts facts;
    facts.Focused = focused ? focused->Data.iType : nNone;
    facts.UnderPresetsRoot = focused && focused->Parent && focused->Parent->Data.iType == nPresets;
    facts.HasSampleList = !bank.AllSamples.empty();
    facts.HasInstruments = !bank.AllInsts.empty();
    facts.HasPresets = !bank.AllPresets.empty();
    facts.HasInstrument = inst != nullptr;
    facts.InstrumentSplits = inst ? inst->numSplits() : 0;
    // The decision rests on the gathered facts alone; the lines after it only hand the results to
    // the actions, some of which share one state.
    const TreePopupCommandStates s = PopupStatesWithBank(facts);
    for (const char* name :
         {"NewPreset1", "NewInstrument1", "CopyPasteSamplesN1", "CopyPastePresetsN1"})
        SetState(name, s.NewPresetAndInstrument);
    SetState("CheckLRLinks1", s.CheckLRLinks);
    SetState("NewInstrumentSplits1", s.NewSplits);
    SetState("ArrangeSplits1", s.ArrangeSplits);
    SetState("AutosortSplits1", s.ArrangeSplits);
    SetState("NewPresetLayers1", s.NewLayers);
    SetState("ChangeLayerInst1", s.ChangeLayerInstrument);
    ActionNamed("EditName1")->setText(s.RenameCaption);
}

} // namespace tv
