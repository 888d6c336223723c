// Moving through a bank tree: selecting a node as a click would, going to a sample, instrument,
// zone, preset or layer, the Go back history, following a zone or layer to what it plays, the
// next and previous preset, and reordering zones by dragging.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/zone_rotation.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QTreeView>

namespace tv {
namespace {

enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

// Looks at direct children only and returns the first match. A null root gives null, so callers
// can pass a missing branch and test just the result.
const TreeNode* FindChild(const TreeNode* root, auto match) {
    if (root)
        for (const auto& node : root->Children)
            if (match(node->Data)) return node.get();
    return nullptr;
}

} // namespace

// A null bank means the current tab. The result may be a tab that holds no bank tree, so callers
// compare it with kBankTabs before indexing.
int TBrelundForm::SlotOf(const TSoundFontData* sfd) const {
    return sfd ? sfd->CurrTab : selected_;
}

// The tab is found from the position of the tree in trees_, and a node that has no index in that
// tab's model leaves the selection as it was. After moving the focus, the ordinary click handler
// is run, so pages and selection follow as they do for a mouse click.
void TBrelundForm::SelectNode(QTreeView* tree, const TreeNode* node) {
    const int slot = int(std::find(trees_.begin(), trees_.end(), tree) - trees_.begin());
    if (slot >= kBankTabs) return;
    const QModelIndex at = models_[size_t(slot)]->IndexOf(node);
    if (!at.isValid()) return;
    tree->clearSelection();
    tree->setCurrentIndex(at);
    tree->scrollTo(at, QAbstractItemView::PositionAtCenter);
    tree->expand(at);
    browserActive_ = false;
    // realClick_ is off while the handler runs, which lets it tell this call from a user's click.
    // The earlier value is put back rather than true, so a call nested inside another one keeps
    // the outer state.
    const bool real = realClick_;
    realClick_ = false;
    twSoundFontClick(tree);
    realClick_ = real;
}

// Records the node focused at this moment, so it has to be called before SelectNode moves the
// focus. A QPersistentModelIndex follows its row when others are inserted or removed and turns
// invalid when its own row goes, which Goback1Click relies on.
void TBrelundForm::AddNavHistory() {
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || slot->CurrTab >= kBankTabs) return;
    const QModelIndex focused = trees_[size_t(slot->CurrTab)]->currentIndex();
    if (!focused.isValid()) return;
    navHistory_[size_t(slot->CurrTab)].Push(QPersistentModelIndex(focused));
    for (const char* name : {"Goback1", "btnPrevNode"})
        ActionNamed(name)->setEnabled(true);
}

void TBrelundForm::RefreshNavigation() {
    // The size check comes first because selected_ can be a tab without a bank, for which there is
    // no history to index.
    const bool back = selected_ < kBankTabs && slots_[selected_].Sf2File &&
                      !navHistory_[size_t(selected_)].Empty();
    for (const char* name : {"Goback1", "btnPrevNode"})
        ActionNamed(name)->setEnabled(back);
    SetUndoHint();
}

void TBrelundForm::Goback1Click() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || slot->CurrTab >= kBankTabs) return;
    auto& history = navHistory_[size_t(slot->CurrTab)];
    if (history.Empty()) return;
    SilenceNotes();
    // Nodes removed since their push (a rebuilt branch) are passed over.
    QPersistentModelIndex back;
    // SelectNode is called directly and nothing is pushed here, so going back does not add the
    // node being left. If no valid entry remains the focus stays, and the refresh below greys the
    // actions out.
    if (history.Pop([](const QPersistentModelIndex& at) { return at.isValid(); }, back))
        SelectNode(trees_[size_t(slot->CurrTab)], models_[size_t(slot->CurrTab)]->NodeAt(back));
    RefreshNavigation();
}

// Shows sd in the editor first when setEditor asks for it, even if the tree then has no node for
// it. The back flag decides whether the node being left goes into the history; callers that have
// pushed it themselves pass false.
void TBrelundForm::GotoSample(TSoundFontData* sfd, RSampleData* sd, bool back, bool setEditor) {
    if (!sd) return;
    const int slot = SlotOf(sfd);
    if (slot >= kBankTabs || !slots_[slot].Sf2File) return;
    if (setEditor && PageVisible("Sample") &&
        pgSf2Data->tabText(pgSf2Data->currentIndex()) == "Sample")
        Pages->ShowSampleData(sd);
    TBankSelection& current = Selection();
    const TreeNode* focused = FocusedTreeNode(slot);
    // Already there: the selection is brought into line without a click or a history entry, so
    // repeated jumps to one sample do not pile up.
    if (focused && focused->Data.iType == nSample && focused->Data.SD == sd) {
        current.SelectedSample = slots_[slot].SelSampleA = sd;
        return;
    }
    const TreeNode* node = FindChild(models_[size_t(slot)]->Root(kSamples),
                                     [sd](const TTreeData& d) { return d.SD == sd; });
    if (!node) return;
    if (back && focused) AddNavHistory();
    SelectNode(trees_[size_t(slot)], node);
    // Written after SelectNode, so that sd is the current sample whatever the click handler has
    // selected.
    current.SelectedSample = slots_[slot].SelSampleA = sd;
}

void TBrelundForm::GotoInstrument(TSoundFontData* sfd, RInstData* inst, bool back) {
    if (browserActive_) return;
    const int slot = SlotOf(sfd);
    if (slot >= kBankTabs || !slots_[slot].Sf2File) return;
    TBankSelection& current = Selection();
    const TreeNode* focused = FocusedTreeNode(slot);
    // Zone nodes carry their instrument in Inst too, so the type is tested as well. With a zone
    // focused the jump goes on and moves up to the instrument node.
    if (focused && focused->Data.iType == nInstrument && focused->Data.Inst == inst) {
        current.SelectedInstrument = slots_[slot].SelInstDataA = inst;
        ClickTreeByCode();
        return;
    }
    if (back && focused) AddNavHistory();
    const TreeNode* node = FindChild(models_[size_t(slot)]->Root(kInstruments),
                                     [inst](const TTreeData& d) { return d.Inst == inst; });
    if (!node) return;
    // Set before SelectNode, so the click handler already finds inst as the current instrument.
    current.SelectedInstrument = slots_[slot].SelInstDataA = inst;
    SelectNode(trees_[size_t(slot)], node);
}

// Works only inside the instrument that has the focus, given by its own node or one of its zones.
// With zone 2 focused, splitNr 4 climbs to the parent and selects its child whose SLIndex is 4,
// while splitNr 2 changes nothing.
void TBrelundForm::GotoInstruSplit(TSoundFontData* sfd, int splitNr) {
    if (browserActive_ || splitNr < 0) return;
    const int slot = SlotOf(sfd);
    if (slot >= kBankTabs || !slots_[slot].Sf2File) return;
    const TreeNode* focused = FocusedTreeNode(slot);
    if (!focused || (focused->Data.iType != nInstrument && focused->Data.iType != nSplit)) return;
    const TreeNode* inst = focused->Data.iType == nSplit ? focused->Parent : focused;
    const TreeNode* zone =
        FindChild(inst, [splitNr](const TTreeData& d) { return d.SLIndex == splitNr; });
    if (zone && zone != focused) SelectNode(trees_[size_t(slot)], zone);
}

void TBrelundForm::GotoPreset(TSoundFontData* sfd, int bank, int prst) {
    const int slot = SlotOf(sfd);
    if (slot >= kBankTabs || !slots_[slot].Sf2File) return;
    const TreeNode* root = models_[size_t(slot)]->Root(kPresets);
    if (!root || root->Children.empty()) return;
    // Presets are matched by bank and program number, not by pointer. The type test keeps a
    // focused layer, whose Prst is its preset, from passing for the preset node.
    auto is = [&](const TTreeData& d) {
        return d.iType == nPreset && d.Prst && d.Prst->Bank == bank && d.Prst->Preset == prst;
    };
    const TreeNode* focused = FocusedTreeNode(slot);
    if (focused && is(focused->Data)) return;
    const TreeNode* node = FindChild(root, is);
    if (!node) return;
    // Pushed only once the target is known to exist and to differ from the focus, and before
    // SelectNode changes what is focused.
    AddNavHistory();
    SelectNode(trees_[size_t(slot)], node);
    ActionNamed("btnNavPresets")->setChecked(true);
    Selection().SelectedPreset = slots_[slot].SelPresetDataA = node->Data.Prst;
}

void TBrelundForm::GotoPresetLayer(TSoundFontData* sfd, int layerNr) {
    if (browserActive_ || layerNr < 0) return;
    const int slot = SlotOf(sfd);
    if (slot >= kBankTabs || !slots_[slot].Sf2File) return;
    const TreeNode* focused = FocusedTreeNode(slot);
    if (!focused || (focused->Data.iType != nPreset && focused->Data.iType != nLayer)) return;
    // As with splits, a focused layer leads to its siblings through the parent.
    const TreeNode* preset = focused->Data.iType == nLayer ? focused->Parent : focused;
    if (const TreeNode* layer =
            FindChild(preset, [layerNr](const TTreeData& d) { return d.SLIndex == layerNr; }))
        SelectNode(trees_[size_t(slot)], layer);
}

void TBrelundForm::twSoundFontDblClick() {
    // Posted rather than called, so the jump runs from the event loop after the view has finished
    // with the double-click. Qt takes ownership of the event and deletes it.
    QApplication::postEvent(this, new QEvent(QEvent::Type(QEvent::User + WM_GOTO_LINKED_NODE)));
}

void TBrelundForm::GotoLinkedNode() {
    PlayStop();
    browserActive_ = false;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || slot->CurrTab >= kBankTabs) return;
    SetState("GotoNode1", false);
    const TreeNode* focused = FocusedTreeNode(slot->CurrTab);
    if (!focused || (focused->Data.iType != nSplit && focused->Data.iType != nLayer)) return;
    // Copied by value, because the jump moves the focus and the steps below should not depend on
    // the node.
    const TTreeData d = focused->Data;
    // The zone or layer is pushed here, so both jumps below pass back as false; otherwise it would
    // enter the history twice.
    AddNavHistory();
    if (d.iType == nSplit && d.Inst && d.SLIndex >= 0 && d.SLIndex < d.Inst->numSplits())
        GotoSample(slot, d.Inst->SplitIGENs[size_t(d.SLIndex)].Sample, false, true);
    else if (d.iType == nLayer && d.Prst && d.SLIndex >= 0 && d.SLIndex < d.Prst->numLayers())
        GotoInstrument(slot, d.Prst->Layers[size_t(d.SLIndex)].Inst, false);
    RefreshNavigation();
    ClickTreeByCode();
}

void TBrelundForm::NextPresetClick() {
    StepPreset(true);
}

void TBrelundForm::PreviousPresetClick() {
    StepPreset(false);
}

// Steps in the order of the tree's nodes, not by number. With no current preset either direction
// goes to the first one.
void TBrelundForm::StepPreset(bool next) {
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || slot->CurrTab >= kBankTabs) return;
    const TreeNode* root = models_[size_t(slot->CurrTab)]->Root(kPresets);
    const RPresetData* current = Selection().SelectedPreset;
    if (!current) {
        if (root && !root->Children.empty() && root->Children[0]->Data.Prst)
            GotoPreset(slot, root->Children[0]->Data.Prst->Bank,
                       root->Children[0]->Data.Prst->Preset);
        return FocusOnKeyboardClick();
    }
    // The loop compares only bank and program numbers, so a preset selected in another bank could
    // match a node here by chance; this test stops that.
    if (current->Sf2 != slot->Sf2File || !root) return;
    const auto& nodes = root->Children;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const RPresetData* p = nodes[i]->Data.Prst;
        if (!p || p->Bank != current->Bank || p->Preset != current->Preset) continue;
        // The last preset has no next; the first is its own previous.
        if (next && i + 1 >= nodes.size()) return;
        // With three presets, next from index 1 goes to 2 and previous from 1 goes to 0; previous
        // from 0 stays at 0.
        SelectNode(trees_[size_t(slot->CurrTab)], nodes[next ? i + 1 : i > 0 ? i - 1 : 0].get());
        if (next) ClickTreeByCode();
        return FocusOnKeyboardClick();
    }
}

// Remembers the dragged node for the two drop methods below. Zone 0 is the global zone and has to
// stay first, so it cannot be dragged, and the remembered node is cleared.
bool TBrelundForm::ZoneDragAllowed(const TreeNode* node) {
    dragNode_ = node && node->Data.iType == nSplit && node->Data.SLIndex > 0 ? node : nullptr;
    return dragNode_ != nullptr;
}

// A zone may be dropped only on another zone of the same instrument, and not on the global zone at
// index 0.
bool TBrelundForm::ZoneDropAccepted(const TreeNode* target) const {
    return dragNode_ && target && target != dragNode_ && target->Data.iType == nSplit &&
           target->Data.SLIndex > 0 && target->Parent == dragNode_->Parent;
}

bool TBrelundForm::ZoneDropped(const TreeNode* target) {
    if (!ZoneDropAccepted(target)) return false;
    RInstData* inst = dragNode_->Data.Inst;
    const int from = dragNode_->Data.SLIndex, to = target->Data.SLIndex;
    // The instrument and both positions are already read. The pointer is cleared because
    // ZoneNodesRebuild replaces the node it refers to.
    dragNode_ = nullptr;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!inst || !slot) return false;
    // The zone array changes under the notes: they are silenced and the change can be undone.
    SilenceNotes();
    Selection().SelectedInstrument = slot->SelInstDataA = inst;
    if (!AddUndo(slot, TUndoActions::UndoEditInstr)) return false;
    bool moved = false;
    WriteBank([&] { moved = RotateZones(inst->SplitIGENs, from, to); });
    // An undo state was added just before; without a move it is deleted again, or Undo would lead
    // to an identical state.
    if (!moved) {
        DeleteUndo();
        return false;
    }
    // The nodes are left alone here, as the view is still handling a drop on them.
    // ZoneNodesRebuild takes droppedInst_ and replaces them when the timer fires.
    droppedInst_ = inst;
    zoneTimer_->start();
    return true;
}

void TBrelundForm::ZoneNodesRebuild() {
    zoneTimer_->stop();
    // Taking the instrument and clearing the field together makes a second call without a new drop
    // do nothing.
    RInstData* inst = std::exchange(droppedInst_, nullptr);
    if (!inst || selected_ >= kBankTabs) return;
    TSoundFontData& slot = slots_[selected_];
    BankTreeModel* model = models_[size_t(selected_)];
    TreeNode* node = const_cast<TreeNode*>(FindChild(
        model->Root(kInstruments), [inst](const TTreeData& d) { return d.Inst == inst; }));
    if (!node || !slot.Sf2File) return;
    std::vector<TBankNode> zones;
    for (int z = 0; z < inst->numSplits(); ++z) {
        const RSampleData* sample = inst->SplitIGENs[size_t(z)].Sample;
        zones.push_back({{nSplit,
                          z == 0   ? "Global"
                          : sample ? sample->SName
                                   : "???",
                          z, nullptr, inst, nullptr},
                         {}});
    }
    model->SetChildren(node, std::move(zones));
    trees_[size_t(selected_)]->expand(model->IndexOf(node));
    MarkChanged(*inst);
    slot.Sf2File->FChanged = true;
    Pages->SplitsUpdate();
    Pages->RefreshGenerators();
    Sf2HasChanged(&slot);
}

} // namespace tv
