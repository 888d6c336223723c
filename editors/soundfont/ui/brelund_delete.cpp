// Delete: the selected presets, the selected instruments and samples nothing plays, or else the
// focused zone or layer, each kind after its undo state; then the trees show what is left.
#include "banks/bank_edits.h"
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/delete_plan.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/ui_host.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace tv {
namespace {

enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

} // namespace

// Works in two stages. PlanDelete first sorts the selected presets, instruments and samples into
// what may go and what must stay, and each kind is then removed under its own undo state. Only
// when that plan is empty does the focused split or layer come into question. RefreshAfterDelete
// finally rebuilds the trees that were touched.
void TBrelundForm::Cut1Click() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || slot->CurrTab >= kBankTabs) return;
    TSf2Riff& bank = *slot->Sf2File;
    QTreeView* tree = trees_[size_t(slot->CurrTab)];
    BankTreeModel* model = models_[size_t(slot->CurrTab)];
    QItemSelectionModel* selection = tree->selectionModel();
    if (!selection->hasSelection()) {
        MessageDlg("Nothing selected!", DlgType::Error, mbOK);
        return;
    }
    PlayStop();
    // Looks at direct children of one branch only, so a selected split or layer is not collected
    // here; those are handled through the focused node further down.
    auto selectedUnder = [&](int branch) {
        std::vector<const TreeNode*> nodes;
        for (const auto& node : model->Root(branch)->Children)
            if (selection->isSelected(model->IndexOf(node.get()))) nodes.push_back(node.get());
        return nodes;
    };
    const std::vector<const TreeNode*> presetNodes = selectedUnder(kPresets);
    std::vector<RPresetData*> presets;
    std::vector<RInstData*> insts;
    std::vector<RSampleData*> samples;
    for (const TreeNode* node : presetNodes)
        if (node->Data.Prst) presets.push_back(node->Data.Prst);
    for (const TreeNode* node : selectedUnder(kInstruments))
        if (node->Data.Inst) insts.push_back(node->Data.Inst);
    for (const TreeNode* node : selectedUnder(kSamples))
        if (node->Data.SD) samples.push_back(node->Data.SD);
    // The plan is made from all three lists at once, before anything is removed. Instruments and
    // samples still in use are only counted, for the two messages.
    const DeletePlan plan = PlanDelete(bank, std::move(presets), insts, samples);
    if (plan.KeptInstruments > 0)
        MessageDlg("Some instruments are used by presets and cannot be deleted now",
                   DlgType::Information, mbOK);
    if (plan.KeptSamples > 0)
        MessageDlg("Some samples are used by instruments and cannot be deleted now",
                   DlgType::Information, mbOK);

    TBankSelection& current = Selection();
    // A value of -1 means that no split or layer was removed; otherwise these hold the index it
    // had, for RefreshAfterDelete.
    int split = -1, layer = -1;
    bool splitOrLayerGone = false;
    if (!plan.Presets.empty()) {
        AddUndo(slot, TUndoActions::UndoDelPreset);
        current.SelectedPreset = nullptr;
        // The preset shown afterwards is the nearest one above the first deleted that stays.
        const TreeNode* root = model->Root(kPresets);
        // Finds the first selected preset and walks upwards from it to one that is not selected.
        // With presets 2 and 4 selected, i stops at 2 and j starts at 1, so preset 1 is shown
        // next. With preset 0 selected nothing lies above it, the selection stays null, and
        // RefreshAfterDelete falls back to the first preset left. This must run before
        // DeletePreset, while the nodes still match the bank.
        for (size_t i = 0; i < root->Children.size() && !current.SelectedPreset; ++i) {
            if (!selection->isSelected(model->IndexOf(root->Children[i].get()))) continue;
            // The test comes before the decrement, so the unsigned index never wraps inside the
            // body: i = 2 visits 1 and 0, and i = 0 visits nothing.
            for (size_t j = i; j-- > 0 && !current.SelectedPreset;)
                if (!selection->isSelected(model->IndexOf(root->Children[j].get())))
                    current.SelectedPreset = root->Children[j]->Data.Prst;
            break;
        }
        WriteBank([&] {
            for (RPresetData* preset : plan.Presets)
                DeletePreset(preset);
        });
        // The slot keeps its own copy of the selected preset, which has to follow the shared
        // selection or it would still point at a deleted one.
        slot->SelPresetDataA = current.SelectedPreset;
        // Once answered with Yes to All, the note stays away for as long as this window object
        // lives.
        if (!cutYesToAll_ &&
            MessageDlg("NOTE: You must separately remove all unused Instruments and Audio "
                       "Samples\nlater using the \"Purge ...\" command in \"Edit\"",
                       DlgType::Information, mbOK | mbYesToAll) == mrYesToAll)
            cutYesToAll_ = true;
    }
    if (!plan.Instruments.empty()) {
        AddUndo(slot, TUndoActions::UndoDelInstr);
        // The selection is dropped only if it is one of the doomed instruments, and before they
        // are deleted, so no pointer to a removed object is left in it.
        for (RInstData* inst : plan.Instruments)
            if (current.SelectedInstrument == inst) current.SelectedInstrument = nullptr;
        // PackInstruments runs once after the whole loop, within the same bank write.
        WriteBank([&] {
            for (RInstData* inst : plan.Instruments)
                DeleteInstrument(inst, false);
            PackInstruments(bank);
        });
        slot->SelInstDataA = current.SelectedInstrument;
    }
    if (!plan.Samples.empty()) {
        AddUndo(slot, TUndoActions::UndoDelSample);
        // Cleared whichever samples go, so neither copy of the pointer can outlive its sample.
        current.SelectedSample = slot->SelSampleA = nullptr;
        WriteBank([&] {
            for (RSampleData* sample : plan.Samples)
                DeleteSample(bank, sample, true);
        });
    }
    // An empty plan also arises when everything selected is still in use. If an instrument is
    // focused then, neither branch below applies and the command ends without a change.
    if (plan.Empty()) {
        const TreeNode* focused = FocusedTreeNode(slot->CurrTab);
        if (!focused) return;
        // A copy of the node's data, used for the edit and for the index passed on afterwards.
        const TTreeData d = focused->Data;
        if (d.iType == nSplit && d.Inst) {
            current.SelectedInstrument = slot->SelInstDataA = d.Inst;
            // Index 0 is the Global split, so a removable one has an index of at least 1.
            if (d.SLIndex == 0) {
                MessageDlg("The Global split cannot be deleted!", DlgType::Error, mbOK);
                return;
            }
            // Without an undo state the edit is not made. The notes are silenced before the split
            // they may be playing is removed.
            if (!AddUndo(slot, TUndoActions::UndoEditInstr)) return;
            SilenceNotes();
            WriteBank([&] { DeleteSplit(d.Inst, d.SLIndex); });
            Pages->SplitsUpdate();
            split = d.SLIndex;
            splitOrLayerGone = true;
        } else if (d.iType == nLayer && d.Prst) {
            if (d.SLIndex == 0) {
                MessageDlg("The Global layer cannot be deleted!", DlgType::Error, mbOK);
                return;
            }
            current.SelectedPreset = slot->SelPresetDataA = d.Prst;
            if (!AddUndo(slot, TUndoActions::UndoEditPreset)) return;
            SilenceNotes();
            WriteBank([&] { DeleteLayer(d.Prst, d.SLIndex); });
            Pages->LayersUpdate(-1);
            layer = d.SLIndex;
            splitOrLayerGone = true;
        } else {
            return;
        }
    }
    // A removed split counts as a change to the instrument tree and a removed layer as one to the
    // preset tree, even though no instrument or preset went.
    RefreshAfterDelete(*slot, !plan.Samples.empty(), !plan.Instruments.empty() || split >= 0, split,
                       !plan.Presets.empty() || layer >= 0, layer);
    if (splitOrLayerGone || !plan.Empty()) {
        bank.FChanged = true;
        Sf2HasChanged(slot);
    }
}

// Rebuilds only the trees whose flag is set and then restores the position in them. It relies on
// Cut1Click having already moved the selection off everything that was deleted.
void TBrelundForm::RefreshAfterDelete(TSoundFontData& slot, bool samples, bool instruments,
                                      int split, bool presets, int layer) {
    TBankSelection& current = Selection();
    if (samples) BuildSampleNode(&slot);
    if (instruments) {
        BuildInstNode(&slot);
        if (current.SelectedInstrument) {
            GotoInstrument(&slot, current.SelectedInstrument, false);
            GotoInstruSplit(&slot, split);
        }
    }
    if (presets) {
        BuildPresetNode(&slot);
        const TreeNode* root = models_[size_t(slot.CurrTab)]->Root(kPresets);
        // Catches the case where no preset above the deleted one was left to select.
        if (!current.SelectedPreset && root && !root->Children.empty())
            current.SelectedPreset = root->Children[0]->Data.Prst;
        if (RPresetData* preset = current.SelectedPreset) {
            GotoPreset(&slot, preset->Bank, preset->Preset);
            // The old index now belongs to the next layer, so the view moves to that one; the
            // limit covers removal of the last. If layer 3 went and numLayers() is now 3, the
            // index becomes 2.
            if (layer >= 0) GotoPresetLayer(&slot, std::min(layer, preset->numLayers() - 1));
        }
    }
    // When only samples went, neither Goto branch has run, so the tree is clicked from code
    // instead.
    if (samples && !instruments && !presets) ClickTreeByCode();
}

} // namespace tv
