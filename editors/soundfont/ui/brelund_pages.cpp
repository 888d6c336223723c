// What the editor window shows of the selected slot: the branches of its tree, the command
// states, the "File Info" page with its statistics, the key-range pictures and the folder tree.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/bank_file_info.h"
#include "editors/soundfont/command_states.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/key_range_picture.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>

#include <unordered_set>

namespace tv {
namespace {

// Shows a slot's bank in the editor window and keeps tree, commands, grids and pictures in step
// with it. The values here are the root positions of a bank tab's tree; each builder clears the
// slot's navigation history and swaps the children of one root through RebuildBranch, which
// carries expansion and focus across. EnableItems reads those branches and the focused node, so it
// has to run after a rebuild to reflect it. The info grid works both ways: ShowFileInfo fills it
// from the bank, and btnUpdateInfoClick reads it back into the bank.
enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

// Bank text is held as CP1252 bytes and converted for Qt. The flags are set outright because a
// QTableWidgetItem is editable by default, so a read-only cell must lose that flag.
QTableWidgetItem* Cell(const std::string& bytes, bool editable) {
    auto* item = new QTableWidgetItem(QString::fromStdString(Cp1252ToUtf8(bytes)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

void FillGrid(QTableWidget* grid, const InfoRows& rows, bool browserActive, bool infoGrid) {
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        // The grid takes ownership of each cell and deletes the one it replaces. The label column
        // is never editable.
        grid->setItem(r, 0, Cell(rows[size_t(r)].first, false));
        // Grid row 0 is the title, so the first value row is row 1 of the editing rule.
        const bool editable = infoGrid && InfoRowEditable(r + 1, browserActive);
        grid->setItem(r, 1, Cell(rows[size_t(r)].second, editable));
    }
}

// Keeps a branch's root expansion and focused object across a rebuild.
struct BranchMemory {
    bool rootExpanded = false;
    // A copy of the node's data, because the node itself goes away with the old children.
    TTreeData focused;
    // Set only when the focus was below the branch's root, not on the root itself.
    bool hadFocus = false;
};

} // namespace

// Null when the tree has no current node, so callers test the result before using it.
const TreeNode* TBrelundForm::FocusedTreeNode(int slot) const {
    return models_[size_t(slot)]->NodeAt(trees_[size_t(slot)]->currentIndex());
}

// A node the model can't place leaves the current focus and scroll position as they are.
void TBrelundForm::FocusNode(int slot, const TreeNode* node) {
    QTreeView* tree = trees_[size_t(slot)];
    const QModelIndex at = models_[size_t(slot)]->IndexOf(node);
    if (!at.isValid()) return;
    tree->setCurrentIndex(at);
    tree->scrollTo(at);
}

// Selects and focuses the first preset with this bank and program number. If there is none, both
// selection and focus stay unchanged.
void TBrelundForm::GotoPreset(int slot, int bank, int program) {
    const TreeNode* root = models_[size_t(slot)]->Root(kPresets);
    if (!root) return;
    for (const auto& node : root->Children) {
        RPresetData* p = node->Data.Prst;
        if (p && p->Bank == bank && p->Preset == program) {
            // Set before the focus moves, so whatever reacts to the tree's current node already
            // finds the new selection.
            Selection().SelectedPreset = p;
            FocusNode(slot, node.get());
            return;
        }
    }
}

// Swaps the children of one root and then lets the caller restore the focus through after.
// Expansion and focus have to be read before SetChildren, since the old nodes can't be asked
// afterwards. The root survives the swap, so its pointer stays usable throughout.
template <typename Build>
static void RebuildBranch(BankTreeModel* model, QTreeView* tree, int branch, Build build,
                          const std::function<void(const TreeNode*, const BranchMemory&)>& after) {
    TreeNode* root = model->Root(branch);
    if (!root) return;
    BranchMemory memory;
    memory.rootExpanded = tree->isExpanded(model->IndexOf(root));
    if (const TreeNode* f = model->NodeAt(tree->currentIndex()); f) {
        // Climbs from the focused node to the top, for example split, instrument, root. Focus in
        // another branch never meets this root and is not remembered.
        for (const TreeNode* up = f; up; up = up->Parent)
            if (up == root && f != root) {
                memory.focused = f->Data;
                memory.hadFocus = true;
            }
    }
    model->SetChildren(root, build());
    if (memory.rootExpanded) tree->expand(model->IndexOf(root));
    after(root, memory);
}

// Rebuilds the sample branch; a null sfd means the selected slot. The history is cleared even when
// the slot holds no bank.
void TBrelundForm::BuildSampleNode(TSoundFontData* sfd) {
    if (!sfd) sfd = &slots_[selected_];
    const int slot = sfd->CurrTab;
    // Nodes of the old branch may be gone: Go back starts afresh.
    if (slot < kBankTabs) navHistory_[size_t(slot)].Clear();
    if (slot >= kBankTabs || !sfd->Sf2File) return;
    TSf2Riff& bank = *sfd->Sf2File;
    // With no samples there is no node to restore the focus to, so the branch is emptied directly.
    if (bank.AllSamples.empty()) {
        models_[size_t(slot)]->SetChildren(models_[size_t(slot)]->Root(kSamples), {});
        return;
    }
    BusyCursor busy;
    const bool alpha = ActionNamed("AlphaSort1")->isChecked();
    RebuildBranch(
        models_[size_t(slot)], trees_[size_t(slot)], kSamples,
        [&] { return BuildSampleNodes(bank, alpha); },
        [&](const TreeNode* root, const BranchMemory& m) {
            // A reference to the shared pointer, so the assignment below clears the selection
            // itself and not a local copy.
            RSampleData*& current = Selection().SelectedSample;
            if (current && slot == selected_) {
                bool found = false;
                // Only addresses are compared, so the pointer to a sample that has been deleted is
                // never followed.
                for (const auto& s : bank.AllSamples)
                    found |= s.get() == current;
                if (!found) current = nullptr;
            }
            // Also used for comparison only; if the sample is gone, no node matches and the focus
            // is not set here.
            RSampleData* wanted = m.hadFocus && m.focused.iType == nSample ? m.focused.SD : nullptr;
            for (const auto& node : root->Children)
                if (wanted && node->Data.SD == wanted) FocusNode(slot, node.get());
        });
}

// Rebuilds the instrument branch in the same way as BuildSampleNode, but the remembered focus may
// lie one level deeper, on a split.
void TBrelundForm::BuildInstNode(TSoundFontData* sfd) {
    if (!sfd) sfd = &slots_[selected_];
    const int slot = sfd->CurrTab;
    // Nodes of the old branch may be gone: Go back starts afresh.
    if (slot < kBankTabs) navHistory_[size_t(slot)].Clear();
    if (slot >= kBankTabs || !sfd->Sf2File) return;
    TSf2Riff& bank = *sfd->Sf2File;
    if (bank.AllInsts.empty()) {
        models_[size_t(slot)]->SetChildren(models_[size_t(slot)]->Root(kInstruments), {});
        return;
    }
    BusyCursor busy;
    const bool alpha = ActionNamed("AlphaSort1")->isChecked();
    RebuildBranch(
        models_[size_t(slot)], trees_[size_t(slot)], kInstruments,
        [&] { return BuildInstrumentNodes(bank, alpha); },
        [&](const TreeNode* root, const BranchMemory& m) {
            if (!m.hadFocus || !m.focused.Inst) return;
            for (const auto& node : root->Children) {
                if (node->Data.Inst != m.focused.Inst) continue;
                // Starts at the instrument and moves to the split with the remembered index. If
                // splits 0 to 4 have become 0 to 3 and split 4 was focused, the instrument gets
                // the focus.
                const TreeNode* target = node.get();
                if (m.focused.iType == nSplit)
                    for (const auto& zone : node->Children)
                        if (zone->Data.SLIndex == m.focused.SLIndex) target = zone.get();
                FocusNode(slot, target);
            }
        });
}

// Rebuilds the preset branch. Besides the focus it also keeps which presets were expanded, which
// RebuildBranch does not do for the children of a root.
void TBrelundForm::BuildPresetNode(TSoundFontData* sfd) {
    if (!sfd) sfd = &slots_[selected_];
    const int slot = sfd->CurrTab;
    // Nodes of the old branch may be gone: Go back starts afresh.
    if (slot < kBankTabs) navHistory_[size_t(slot)].Clear();
    if (!sfd->Sf2File) return;
    TSf2Riff& bank = *sfd->Sf2File;
    BankTreeModel* model = models_[size_t(slot)];
    // Handled before the test for a bank tab, so here the presets root may be absent and is
    // checked first.
    if (bank.AllPresets.empty()) {
        if (TreeNode* root = model->Root(kPresets)) model->SetChildren(root, {});
        return;
    }
    if (slot >= kBankTabs || !model->Root(kPresets)) return;
    BusyCursor busy;
    QTreeView* tree = trees_[size_t(slot)];
    // Expanded presets as (program << 16) | bank, so they open again after the rebuild; nodes
    // of presets deleted or replaced since the last build are passed over.
    std::unordered_set<const RPresetData*> live;
    // Old nodes may point at presets that no longer exist. Looking the address up here first means
    // only living presets are read below.
    for (const auto& p : bank.AllPresets)
        live.insert(p.get());
    // Program 5 in bank 128 becomes 5 * 65536 + 128 = 327808, so programs with the same number in
    // different banks stay apart.
    std::unordered_set<int> expanded;
    for (const auto& node : model->Root(kPresets)->Children)
        if (node->Data.Prst && live.contains(node->Data.Prst) &&
            tree->isExpanded(model->IndexOf(node.get())))
            expanded.insert((node->Data.Prst->Preset << 16) | node->Data.Prst->Bank);
    const bool alpha = ActionNamed("AlphaSortPresets1")->isChecked();
    RebuildBranch(
        model, tree, kPresets, [&] { return BuildPresetNodes(bank, true, alpha); },
        [&](const TreeNode* root, const BranchMemory& m) {
            // The new nodes start without the old expansion, so it is applied to them by number,
            // before the focus is placed.
            for (const auto& node : root->Children) {
                const RPresetData* p = node->Data.Prst;
                if (p && expanded.contains((p->Preset << 16) | p->Bank))
                    tree->expand(model->IndexOf(node.get()));
            }
            if (!m.hadFocus || !m.focused.Prst) return;
            for (const auto& node : root->Children) {
                if (node->Data.Prst != m.focused.Prst) continue;
                // As with splits, a layer is found by its index, and the preset is focused if that
                // index is gone.
                const TreeNode* target = node.get();
                if (m.focused.iType == nLayer)
                    for (const auto& layer : node->Children)
                        if (layer->Data.SLIndex == m.focused.SLIndex) target = layer.get();
                FocusNode(slot, target);
            }
        });
}

// Empties all three branches of a bank tab while leaving their roots. The loop relies on the
// Branch values being consecutive.
void TBrelundForm::ClearBranches(int slot) {
    BankTreeModel* model = models_[size_t(slot)];
    if (slot == kBrowserSlot) return;
    for (int b = kSamples; b <= kPresets; ++b)
        model->SetChildren(model->Root(b), {});
}

// Enables or disables a command by name; a name with no action is ignored.
void TBrelundForm::SetState(const char* name, bool enabled) {
    QAction* action = ActionNamed(name);
    if (!action) return;
    // An action listed in pending_ stays disabled even when the caller asks for it to be enabled.
    const bool pending = std::find(pending_.begin(), pending_.end(), action) != pending_.end();
    action->setEnabled(enabled && !pending);
}

// Gathers what the slot holds and what is focused, lets the free function work out the states, and
// applies them to the actions, buttons and data pages.
void TBrelundForm::EnableItems(bool enabled) {
    const int slot = selected_;
    BankTreeModel* model = models_[size_t(slot)];
    SlotContent content{slot, slots_[slot].Sf2File != nullptr};
    // The three roots are read for bank tabs only; for the browser slot the content flags keep
    // their defaults.
    if (slot < kBankTabs) {
        content.HasSamples = !model->Root(kSamples)->Children.empty();
        content.HasInstruments = !model->Root(kInstruments)->Children.empty();
        content.HasPresets = !model->Root(kPresets)->Children.empty();
    }
    // Stays empty when no node is focused, which differs from any node type.
    std::optional<FocusedNode> focused;
    if (const TreeNode* node = FocusedTreeNode(slot))
        focused = FocusedNode{node->Data.iType, node->Data.SLIndex};
    // The qualifier is needed: inside this method a plain EnableItems would find the member and
    // hide the free function.
    const EditorCommandStates s = tv::EnableItems(enabled, content, focused);

    // One state goes to several names, since the same command has more than one action. An action
    // added for a command must be listed here to follow it.
    for (const char* name : {"btnCloseSf2", "Close1", "CloseFile1"})
        SetState(name, s.CloseSf2);
    for (const char* name :
         {"NewPreset1", "NewInstrument1", "AddSamples1", "btnAddSamples", "SavePresetFiles1",
          "CopyPastePresets1", "CopyPasteSamples1", "CopyPastePresetsN1", "CopyPasteSamplesN1",
          "btnCopySamples", "SavePresetsAsFiles1", "PurgeUnused1", "btnCopyPrsts",
          "SavePresetsAsText1", "AutoNameSamples1", "AutoNameInstruments1", "AutoNamePresets1",
          "ChangeParamAll1", "CheckLRLinks1"})
        SetState(name, s.NewItems);
    // Follows enabled alone, so it does not depend on what the slot holds.
    SetState("AddSamplesInFolder1", enabled);
    for (const char* name : {"Copy1", "CopyN1", "btnCopy"})
        SetState(name, s.Copy);
    for (const char* name : {"btnEditName", "EditName1"})
        SetState(name, s.EditName);
    for (const char* name : {"NewInstrumentSplits1", "btnNewSplit", "btnArrangeSplits"})
        SetState(name, s.NewSplits);
    for (const char* name : {"btnNewLayer", "NewPresetLayers1"})
        SetState(name, s.NewLayer);
    for (const char* name : {"Delete1", "DeleteN1"})
        SetState(name, s.Delete);
    for (const char* name : {"Save1", "btnSave", "SaveAs1", "btnSnapshot"})
        SetState(name, s.Save);
    btnUpdateInfo->setEnabled(enabled && content.HoldsBank);
    paPresetVol->setEnabled(enabled);

    const std::pair<const char*, bool> nav[] = {{"btnNavPresets", s.NavPresets},
                                                {"btnNavInstruments", s.NavInstruments},
                                                {"btnNavSamples", s.NavSamples}};
    // Paired with nav by position, so both lists must keep the same order.
    const char* pages[] = {"Preset", "Instrument", "Sample"};
    for (int i = 0; i < 3; ++i) {
        SetState(nav[i].first, nav[i].second);
        // Pages are found by their visible title, so changing a tab's text would detach it from
        // its state.
        for (int t = 0; t < pgSf2Data->count(); ++t)
            if (pgSf2Data->tabText(t) == pages[i]) pgSf2Data->setTabVisible(t, nav[i].second);
    }
}

// Both grids are emptied before the bank is looked up, so a slot without a bank shows no rows from
// the previous one.
void TBrelundForm::ShowFileInfo(int slot) {
    leSFInfo->setRowCount(0);
    StatisticsList->setRowCount(0);
    TSf2Riff* bank = slots_[slot].Sf2File;
    if (!bank) return;
    // The button is off while the grid is half filled, and afterwards returns to its earlier
    // state, which may have been off.
    const bool wasEnabled = btnUpdateInfo->isEnabled();
    btnUpdateInfo->setEnabled(false);
    FillGrid(leSFInfo, FileInfoRows(*bank), browserActive_, true);
    btnUpdateInfo->setEnabled(wasEnabled);
    leSFInfo->setCurrentCell(2, 1);
    ShowStatistics(slot);
}

void TBrelundForm::ShowStatistics(int slot) {
    TSf2Riff* bank = slots_[slot].Sf2File;
    if (!bank) return;
    // The last argument makes every cell read-only, so the value passed for browserActive has no
    // effect here.
    FillGrid(StatisticsList, StatisticsRows(*bank, newSamples_, newInsts_), true, false);
}

// Writes the info grid back to the bank. The undo step comes first, and if it is refused the bank
// is not touched.
void TBrelundForm::btnUpdateInfoClick() {
    TSf2Riff* bank = slots_[selected_].Sf2File;
    if (!bank || !AddUndo(&slots_[selected_], TUndoActions::UndoEditInfo)) return;
    InfoRows rows;
    // Labels are read along with values, and the text goes back to CP1252, the reverse of Cell.
    // Every row needs both items, which FillGrid provides; item() gives null for an unfilled cell.
    for (int r = 0; r < leSFInfo->rowCount(); ++r)
        rows.emplace_back(Utf8ToCp1252(leSFInfo->item(r, 0)->text().toStdString()),
                          Utf8ToCp1252(leSFInfo->item(r, 1)->text().toStdString()));
    ApplyFileInfo(*bank, rows);
    bank->FChanged = true;
    Sf2HasChanged(&slots_[selected_]);
}

void TBrelundForm::RefreshSlotList() {
    for (int i = 0; i < kBankTabs; ++i)
        lbSoundFonts->item(i)->setText(
            QString::fromStdString(Cp1252ToUtf8(SlotListText(i, slots_[i].Sf2File))));
    // Row -1 clears the list's highlight when the selected slot is not one of the bank tabs.
    lbSoundFonts->setCurrentRow(selected_ < kBankTabs ? selected_ : -1);
}

// Draws key ranges for the focused node. A layer stands for its whole preset and a split for its
// whole instrument, and since a node has one type, at most one of the two pointers is set.
void TBrelundForm::RefreshPictures() {
    const TreeNode* node = FocusedTreeNode(selected_);
    const RPresetData* preset = nullptr;
    const RInstData* inst = nullptr;
    if (node && (node->Data.iType == nPreset || node->Data.iType == nLayer))
        preset = node->Data.Prst;
    if (node && (node->Data.iType == nInstrument || node->Data.iType == nSplit))
        inst = node->Data.Inst;
    pbPresetKeyRanges->Show(preset, nullptr);
    pbSplitsKeyRanges->Show(nullptr, inst);
    pbSplitsKeyRanges->setVisible(inst != nullptr);
}

} // namespace tv
