// Pinning the browsed preset into preset-cache groups chosen in TAddToCacheForm, and new groups
// made through the same dialog ("Add group" and the dialog's "New Group").
#include "banks/sf2_riff.h"
#include "editors/soundfont/preset_cache.h"
#include "editors/soundfont/ui/add_to_cache_form.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>

namespace tv {

// Pins the preset focused in the browser to one or more cache groups, keeping the settings store
// and the cache tree in step. A single dialog is created on first use and serves both commands;
// its AddGroup callback leads back to AddCacheGroupNode, which writes the group to the store
// before giving it a node. Pinning writes each entry to the store first, and the key it gets back
// becomes the number of the entry's node.
TAddToCacheForm* TBrelundForm::AddToCacheForm() {
    if (!addToCache_) {
        addToCache_ = new TAddToCacheForm(this);
        addToCache_->AddGroup = [this](const std::string& name) { return AddCacheGroupNode(name); };
    }
    return addToCache_;
}

// Returns the new group's node, or null if a root already has this name or the store does not take
// it.
TreeNode* TBrelundForm::AddCacheGroupNode(const std::string& name) {
    BankTreeModel* model = CacheModel();
    for (int i = 0; i < model->RootCount(); ++i)
        if (model->Root(i)->Data.Name == name) return nullptr;
    DalmikStore store(store_);
    std::string key;
    if (!AddCacheGroup(store, name, &key)) return nullptr;
    // The node keeps the store's key as a number, so key "3" becomes 3.
    model->AddRoot({{nPresets, name, std::atoi(key.c_str())}, {}});
    return model->Root(model->RootCount() - 1);
}

void TBrelundForm::Addgroup1Click() {
    AddToCacheForm()->NewGroupClick();
}

void TBrelundForm::btnCachePresetClick() {
    if (!CheckIfSoundFontExists()) return;
    const TreeNode* node = FocusedTreeNode(kBrowserSlot);
    if (!node) {
        MessageDlg("You need to select a preset in \"Folders, Files\" at first!",
                   DlgType::Information, mbOK);
        return;
    }
    if (NoteSounding && NoteSounding()) return;
    RPresetData* preset = node->Data.Prst;
    const std::string entryText = Utf8ToCp1252(laPreset->text().toStdString());
    PageControl2->setCurrentWidget(CacheTree());
    TAddToCacheForm& f = *AddToCacheForm();
    BankTreeModel* model = CacheModel();
    // With no group to pin to, the user is asked for one first; if there is still none afterwards,
    // the command ends.
    if (model->RootCount() == 0) f.NewGroupClick();
    if (model->RootCount() == 0) return;
    f.ListBox1->clear();
    for (int i = 0; i < model->RootCount(); ++i)
        f.AddItem(model->Root(i)->Data.Name, model->Root(i));
    const QSplitter* splitter = findChild<QSplitter*>();
    f.move(frameGeometry().left() + 20,
           splitter ? splitter->mapToGlobal(QPoint(0, 0)).y() : frameGeometry().top());
    if ((ExecDialog ? ExecDialog(f) : f.exec()) != mrOk || !preset) return;
    const std::string path = slots_[kBrowserSlot].Sf2File->FileName;
    DalmikStore store(store_);
    for (TreeNode* group : f.SelectedGroups()) {
        // The list holds the nodes it was filled with; a group removed meanwhile is skipped.
        bool listed = false;
        // Compares addresses only, so a node that has been removed is not read.
        for (int i = 0; i < model->RootCount(); ++i)
            listed = listed || model->Root(i) == group;
        if (!listed) continue;
        const std::string key =
            PinCachedPreset(store, group->Data.Name, path, preset->Bank, preset->Preset);
        // SetChildren replaces the whole list, so the existing entries are copied and the new one
        // is added at the end.
        std::vector<TBankNode> entries;
        for (const auto& entry : group->Children)
            entries.push_back({entry->Data, {}});
        entries.push_back({{nPreset, entryText, std::atoi(key.c_str())}, {}});
        model->SetChildren(group, std::move(entries));
    }
}

} // namespace tv
