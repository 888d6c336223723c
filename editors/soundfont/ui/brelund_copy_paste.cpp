// Copy and Paste of the editor's trees: Copy records the selected presets, instruments, samples,
// or the focused split or layer, in the window's copy list; Paste brings them into the bank of
// the current tab, one undo state per kind first, and goes to a single pasted item.
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/copy_paste_plan.h"
#include "editors/soundfont/copy_paste_run.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTreeView>

namespace tv {
namespace {

// Values are the branch numbers handed to BankTreeModel::Root, so they have to match the order of
// the model's branches.
enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

} // namespace

void TBrelundForm::WireCopyPaste() {
    for (const char* name : {"Copy1", "CopyN1", "btnCopy"})
        EnableCommand(name, [this] { Copy1Click(); });
    for (const char* name : {"Paste1", "PasteN1", "btnPaste"})
        EnableCommand(name, [this] { Paste1Click(); });
    ActionNamed("Copy1")->setShortcut(QKeySequence("Shift+Ctrl+C"));
    ActionNamed("Paste1")->setShortcut(QKeySequence("Shift+Ctrl+V"));
}

void TBrelundForm::SetPasteEnabled(bool enabled) {
    for (const char* name : {"btnPaste", "Paste1", "PasteN1"})
        SetState(name, enabled);
}

// Items are appended and Copy1Click does not empty the list first, so two copies in a row leave
// both sets for Paste1Click to bring in.
void TBrelundForm::AddCopyItem(CopyItem item) {
    copyList_.push_back(std::move(item));
    SetPasteEnabled(true);
}

void TBrelundForm::Copy1Click() {
    const int slotIndex = browserActive_ ? kBrowserSlot : selected_;
    if (slotIndex < 0 || slotIndex > kBrowserSlot) return;
    const TSf2Riff* bank = slots_[slotIndex].Sf2File;
    const TreeNode* focused = FocusedTreeNode(slotIndex);
    if (!bank || !focused) return;
    QItemSelectionModel* selection = trees_[size_t(slotIndex)]->selectionModel();
    const BankTreeModel* model = models_[size_t(slotIndex)];
    // MakeCopyItem gives no value for a node that cannot be copied, and such a node is passed over
    // silently.
    auto add = [&](const TTreeData& data) {
        if (std::optional<CopyItem> item = MakeCopyItem(*bank, data)) AddCopyItem(std::move(*item));
    };
    // With at most one selected row, and in every case for the browser, the focused node is what
    // gets copied; this is how a split or a layer enters the list. With several rows only direct
    // children of the three branches are looked at, so a split or layer among them is ignored.
    if (slotIndex == kBrowserSlot || selection->selectedRows().size() <= 1) {
        add(focused->Data);
    } else {
        for (int branch : {kPresets, kInstruments, kSamples}) {
            const TreeNode* root = model->Root(branch);
            if (!root) continue;
            for (const auto& child : root->Children)
                if (selection->isSelected(model->IndexOf(child.get()))) add(child->Data);
        }
    }
    // Reached even when add recorded nothing; Paste1Click switches the commands off again if it
    // finds the list empty.
    SetPasteEnabled(true);
}

void TBrelundForm::Paste1Click() {
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (copyList_.empty() || !slot || !slot->Sf2File) return SetPasteEnabled(false);
    TSf2Riff& bank = *slot->Sf2File;
    const TreeNode* focused = FocusedTreeNode(slot->CurrTab);
    // Taken by value because focus.Inst and focus.Prst are still read after FocusNode has moved
    // the focus to the parent.
    const TTreeData focus = focused ? focused->Data : TTreeData{};
    // The counts depend on the focused node's kind as well as on the list. A total of zero means
    // nothing in the list fits here, and the list is then thrown away.
    const PasteCounts counts = CountPasteItems(copyList_, focus.iType);
    if (counts.Total() == 0) {
        copyList_.clear();
        return SetPasteEnabled(false);
    }
    // A split item pastes into the focused split's instrument, a layer item into the focused
    // layer's preset: the focus moves there first.
    const bool toParent = (focus.iType == nSplit && counts.Splits > 0) ||
                          (focus.iType == nLayer && counts.Layers > 0);
    if (toParent && focused->Parent) FocusNode(slot->CurrTab, focused->Parent);
    BusyCursor busy;
    PlayStop();
    PasteTarget target{&bank, nullptr, nullptr};
    TBankSelection& current = Selection();
    if (counts.Splits > 0) target.Instrument = current.SelectedInstrument = focus.Inst;
    if (counts.Layers > 0) target.Preset = current.SelectedPreset = focus.Prst;
    // The undo states go in before PasteCopyItems writes anything, so each holds the bank as it
    // was before the paste.
    for (TUndoActions state : PasteUndoStates(counts))
        AddUndo(slot, state);
    const bool single = copyList_.size() == 1;
    const TNodeType singleKind = copyList_.front().Kind;
    // Resolves a source bank by its pool path among the open slots, the browser's included. A null
    // result tells the paste that the bank is not open in this window.
    auto openBank = [this](const std::string& path) -> TSf2Riff* {
        for (int i = 0; i <= kBrowserSlot; ++i)
            if (TSf2Riff* open = slots_[i].Sf2File; open && PoolPath(open->FileName) == path)
                return open;
        return nullptr;
    };
    const PasteOutcome outcome =
        PasteCopyItems(copyList_, target, openBank,
                       [this](const std::function<void()>& write) { WriteBank(write); });
    // All three trees are rebuilt before any Goto call, because a pasted item has no node to go to
    // until then.
    BuildSampleNode(slot);
    BuildInstNode(slot);
    BuildPresetNode(slot);
    // The jump needs both a list of one item and an outcome that names the result; after a paste
    // of several items the view is left where the rebuild put it.
    if (single) {
        if (singleKind == nInstrument && outcome.Instrument)
            GotoInstrument(slot, outcome.Instrument, false);
        else if (singleKind == nPreset && outcome.Preset)
            GotoPreset(slot, outcome.PresetBank, outcome.PresetProgram);
        else if (singleKind == nLayer && target.Preset)
            GotoPreset(slot, target.Preset->Bank, target.Preset->Preset);
        ClickTreeByCode();
    }
    bank.FChanged = true;
    Sf2HasChanged(slot);
}

} // namespace tv
