// The "Preset Cache" page: groups of pinned presets loaded from the editor's settings, clicks
// on entries (the browser slot's bank), and adding and removing groups and entries.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/preset_cache.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/text_codec.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeView>

#include <cstdlib>
#include <map>

namespace tv {
namespace {

// The preset names of a file, read once per load in preset-list mode: such a bank keeps only
// its preset headers.
class CacheNames {
public:
    // The first request for a path inserts it and opens the file; later ones reuse the result. An
    // unreadable file is kept as null, so it is not tried again and its presets get an empty name.
    std::string Name(const std::string& path, int bank, int program) {
        auto [it, added] = files_.try_emplace(path);
        if (added) {
            it->second = TSf2Riff::Create(path, false, true);
            if (it->second->FileType == ftype::Unreadable) it->second.reset();
        }
        return it->second ? it->second->GetPresetNamePHDR(bank, program) : std::string();
    }

private:
    std::map<std::string, std::unique_ptr<TSf2Riff>> files_;
};

} // namespace

// Looks the tree up by object name on each call, so the widget has to keep this name.
QTreeView* TBrelundForm::CacheTree() const {
    return findChild<QTreeView*>("twPresetCache");
}

// The cast is unchecked and relies on the tree having been given a BankTreeModel.
BankTreeModel* TBrelundForm::CacheModel() const {
    return static_cast<BankTreeModel*>(CacheTree()->model());
}

void TBrelundForm::WirePresetCache() {
    QTreeView* tree = CacheTree();
    connect(tree, &QTreeView::clicked, this, [this] { twPresetCacheClick(); });
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(tree);
    connect(Add(menu, "Removepreset1", "Remove preset", true), &QAction::triggered, this,
            &TBrelundForm::btnRemCachedPresetClick);
    connect(Add(menu, "Addgroup1", "Add group", true), &QAction::triggered, this,
            &TBrelundForm::Addgroup1Click);
    connect(Add(menu, "Removegroup1", "Remove group", true), &QAction::triggered, this,
            &TBrelundForm::Removegroup1Click);
    connect(tree, &QWidget::customContextMenuRequested, menu,
            [menu, tree](const QPoint& at) { menu->popup(tree->mapToGlobal(at)); });
    // Has to follow the Add calls, because SetState ignores a name that has no action yet. No
    // entry has been clicked, so there is nothing to remove.
    SetState("Removepreset1", false);
}

// Fills the tree from the settings once. If it already has groups it is left alone, since the
// commands that add and remove update tree and store together.
void TBrelundForm::LoadPresetCache() {
    BankTreeModel* model = CacheModel();
    if (model->RootCount() > 0) return;
    const DalmikStore store(store_);
    CacheNames names;
    std::vector<TBankNode> groups;
    for (const CacheEntry& group : ReadCacheGroups(store)) {
        TBankNode g{{nPresets, group.Value, std::atoi(group.Key.c_str())}, {}};
        for (const CacheEntry& entry : ReadCacheEntries(store, group.Value)) {
            const CachedPreset p = ParseCacheValue(entry.Value);
            // An entry whose file is absent gets no node. The others keep their stored keys as
            // numbers, so with keys 0, 1 and 2 and the file of 1 gone, the nodes carry 0 and 2.
            if (!FileExists(p.Path)) continue;
            const std::string name = names.Name(p.Path, p.Bank, p.Program);
            g.Children.push_back(
                {{nPreset, CacheEntryText(entry.Value, name), std::atoi(entry.Key.c_str())}, {}});
        }
        groups.push_back(std::move(g));
    }
    model->SetRoots(std::move(groups));
}

// Handles a click on a group or an entry. For an entry it loads the bank into the browser slot if
// needed and selects the pinned preset; for a group it only updates the command states.
void TBrelundForm::twPresetCacheClick() {
    const TreeNode* node = CacheModel()->NodeAt(CacheTree()->currentIndex());
    if (!node) return;
    // From here on the commands that create instruments and splits return at once, as they test
    // this flag first.
    browserActive_ = true;
    SetState("Delete1", false);
    SetState("DeleteN1", false);
    // Groups are roots, so only an entry has a parent.
    const bool entry = node->Parent != nullptr;
    for (const char* name :
         {"Removepreset1", "btnRemCachedPreset", "OpenInEditor1", "btnOpenInEditor"})
        SetState(name, entry);
    if (!entry) return;
    laPreset->setText(QString::fromStdString(Cp1252ToUtf8(node->Data.Name)));
    SetScrollToSibling(node);
    // The node holds only a name and a number; path, bank and program come from the store. Number
    // 2 reads key "2" in the group's section, so node numbers must match the stored keys.
    const CachedPreset p = ParseCacheValue(DalmikStore(store_).ReadString(
        CacheGroupSection(node->Parent->Data.Name), std::to_string(node->Data.SLIndex)));
    TSoundFontData& s = slots_[kBrowserSlot];
    // A bank already loaded from the same path is reused, so clicking through entries of one file
    // does not read it again.
    if (FileExists(p.Path) && (!s.Sf2File || s.Sf2File->FileName != p.Path)) {
        std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(p.Path, false, false);
        if (bank->FileType != ftype::Unreadable) {
            // The earlier browser bank is released only once the new one has proved readable.
            FreeBrowserBank();
            // Own holds the bank and Sf2File only points to it, so both are set together.
            s.Own = std::move(bank);
            s.Sf2File = s.Own.get();
        }
    }
    if (!s.Sf2File) return;
    TSf2Riff& bank = *s.Sf2File;
    ShowFileInfo(kBrowserSlot);
    RPresetData* preset = nullptr;
    // A preset not found becomes null, which also clears the earlier selection below.
    if (!bank.GetRPresetData(uint16_t(p.Bank), uint16_t(p.Program), false, false, preset))
        preset = nullptr;
    Selection().SelectedPreset = s.SelPresetDataA = preset;
    Pages->ClearDrawnRegion();
    for (const char* name : {"btnEditName", "EditName1", "NewPresetLayers1", "SavePresetFiles1"})
        SetState(name, false);
    if (!CopyItems().empty()) SetState("btnPaste", true);
    // Replaces the plain entry name set above, now that a bank is there to name the file.
    laPreset->setText(QString::fromStdString(ExtractFileName(bank.FileName)) + " - " +
                      QString::fromStdString(Cp1252ToUtf8(node->Data.Name)));
    if (preset)
        if (QLabel* label = StatusPanel(0))
            label->setText(QString::fromStdString(
                Format("Number of preset generators = %d",
                       GetPresetNumPGENS(bank, preset->Bank, preset->Preset))));
}

// Removes the focused group from the tree and the store. An entry has a parent and is left to
// btnRemCachedPresetClick.
void TBrelundForm::Removegroup1Click() {
    const TreeNode* node = CacheModel()->NodeAt(CacheTree()->currentIndex());
    if (!node || node->Parent) return;
    // Copied now, because the node is gone after RemoveRoot while the store still needs the name.
    const std::string group = node->Data.Name;
    BankTreeModel* model = CacheModel();
    for (int i = 0; i < model->RootCount(); ++i)
        if (model->Root(i) == node) model->RemoveRoot(i);
    DalmikStore store(store_);
    RemoveCacheGroup(store, group);
    // The groups' keys follow their new order.
    for (int i = 0; i < model->RootCount(); ++i)
        model->Root(i)->Data.SLIndex = i;
}

// Removes the focused entry by writing the group's remaining entries anew, which can give them new
// keys. It needs a bank in the browser slot.
void TBrelundForm::btnRemCachedPresetClick() {
    TreeNode* node = CacheModel()->NodeAt(CacheTree()->currentIndex());
    if (!slots_[kBrowserSlot].Sf2File || !node || !node->Parent) return;
    PlayStop();
    PageControl2->setCurrentWidget(CacheTree());
    TreeNode* group = node->Parent;
    std::vector<std::string> kept;
    std::vector<TBankNode> rest;
    for (const auto& entry : group->Children)
        if (entry.get() != node) {
            // kept and rest grow together, so position i means the same entry in both.
            kept.push_back(std::to_string(entry->Data.SLIndex));
            rest.push_back({entry->Data, {}});
        }
    DalmikStore store(store_);
    const std::vector<std::string> keys = RewriteCacheEntries(store, group->Data.Name, kept);
    // Each remaining node takes its new key, so the next click reads the right value. This needs
    // one returned key for each kept entry, in the same order.
    for (size_t i = 0; i < rest.size(); ++i)
        rest[i].Data.SLIndex = std::atoi(keys[i].c_str());
    // Comes last, because it replaces the group's children, the focused node among them.
    CacheModel()->SetChildren(group, std::move(rest));
}

} // namespace tv
