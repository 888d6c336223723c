// The folder browser: clicks on folders, files and their presets (the browser slot's bank),
// opening the browsed file in a tab, removing a folder, and "Copy preset".
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/bank_tree_nodes.h"
#include "editors/soundfont/dalmik_store.h"
#include "editors/soundfont/preset_cache.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/key_range_picture.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeView>

namespace tv {
namespace {

// Runs the browser tree, in which a node's depth tells its kind: folder, file or preset. At most
// one browsed bank is loaded at a time, in the browser slot; clicking a file loads it there and
// hangs its presets under the file node. Those preset nodes point into the bank, so
// FreeBrowserBank drops the bank and the nodes together before another file is loaded. Clicks also
// set the commands and pages that suit the level, while a double click opens the loaded file's
// path in a bank tab.
constexpr int kFolderLevel = 0, kFileLevel = 1, kPresetLevel = 2;

// Counts the steps up to the root: a preset under a file under a folder takes two, giving
// kPresetLevel. The node must not be null.
int Level(const TreeNode* node) {
    int level = 0;
    for (; node->Parent; node = node->Parent)
        ++level;
    return level;
}

// Folder names end with "/" (see "Add folder...").
std::string FilePathOf(const TreeNode* fileNode) {
    // The node must have a parent. "/banks" and "/banks/" both give "/banks/a.sf2" for a file
    // named "a.sf2".
    std::string folder = fileNode->Parent->Data.Name;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + fileNode->Data.Name;
}

} // namespace

void TBrelundForm::WireBrowser() {
    QTreeView* tree = trees_[kBrowserSlot];
    connect(tree, &QTreeView::clicked, this, [this] { twSf2FileClick(); });
    connect(tree, &QTreeView::doubleClicked, this, [this] { twSf2FileDblClick(); });
    QMenu* menu = tree->findChild<QMenu*>();
    connect(Add(menu, "Removefolder1", "Remove folder", true), &QAction::triggered, this,
            &TBrelundForm::Removefolder1Click);
    connect(Add(menu, "Expandall1", "Expand all", true), &QAction::triggered, tree,
            &QTreeView::expandAll);
    connect(Add(menu, "Collapseall1", "Collapse all", true), &QAction::triggered, tree,
            &QTreeView::collapseAll);
    connect(Add(menu, "OpenInEditor1", "Open in editor", true), &QAction::triggered, this,
            &TBrelundForm::twSf2FileDblClick);
    connect(Add(menu, "CopyPreset1", "Copy preset", true), &QAction::triggered, this,
            &TBrelundForm::CopyBrowserPreset);
    // These depend on the level of the clicked node, so they stay off until twSf2FileClick turns
    // on the ones that fit.
    for (const char* name : {"Removefolder1", "OpenInEditor1", "CopyPreset1"})
        SetState(name, false);
}

void TBrelundForm::ShowPageTab(const QString& caption, bool visible) {
    for (int i = 0; i < pgSf2Data->count(); ++i)
        if (pgSf2Data->tabText(i) == caption) pgSf2Data->setTabVisible(i, visible);
}

// Folder and file nodes survive this call, but pointers to preset nodes do not. Callers must fetch
// such a node again or copy what they need from it first.
void TBrelundForm::FreeBrowserBank() {
    TSoundFontData& s = slots_[kBrowserSlot];
    if (!s.Sf2File) return;
    TBankSelection& current = Selection();
    // Must run before the release, because it reads the preset's owner. The whole selection is
    // reset, not just the preset.
    if (current.SelectedPreset && current.SelectedPreset->Sf2 == s.Sf2File) current = {};
    slots_.Release(kBrowserSlot, Pool());
    // Preset nodes point into the freed bank: the files' next clicks add them again.
    BankTreeModel* model = models_[kBrowserSlot];
    for (int f = 0; f < model->RootCount(); ++f)
        for (const auto& file : model->Root(f)->Children)
            if (!file->Children.empty()) model->SetChildren(file.get(), {});
}

// Makes the slot hold this file's bank. A file already loaded returns true at once, keeping its
// preset nodes. The old bank is freed before the new one is read, so an unreadable file returns
// false and leaves the slot empty.
bool TBrelundForm::OpenBrowserFile(TreeNode* fileNode) {
    const std::string path = FilePathOf(fileNode);
    TSoundFontData& s = slots_[kBrowserSlot];
    if (s.Sf2File && s.Sf2File->FileName == path) return true;
    FreeBrowserBank();
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(path, false, false);
    if (bank->FileType == ftype::Unreadable) return false;
    // Own holds the bank and Sf2File is a plain pointer to it; the two are set together.
    s.Own = std::move(bank);
    s.Sf2File = s.Own.get();
    ShowFileInfo(kBrowserSlot);
    models_[kBrowserSlot]->SetChildren(fileNode, BuildPresetNodes(*s.Sf2File, false, false));
    SetPage("File Info");
    return true;
}

void TBrelundForm::twSf2FileClick() {
    SilenceNotes();
    browserActive_ = true;
    EnableItems(false);
    ShowPageTab("Instrument", false);
    ShowPageTab("Sample", false);
    for (const char* name : {"Save1", "Delete1", "DeleteN1"})
        SetState(name, false);
    paPresetVol->setEnabled(false);
    // The node may go when another file's presets are dropped: keep its place by index.
    const QPersistentModelIndex at = trees_[kBrowserSlot]->currentIndex();
    TreeNode* node = models_[kBrowserSlot]->NodeAt(at);
    if (!node) return;
    const int level = Level(node);
    // Every level-dependent command is set on each click, so moving to another level also turns
    // off what no longer applies. On a file, for example, copy and remove go off and open goes on.
    for (const char* name : {"CopyPreset1", "btnCopyPreset", "btnCachePreset", "AddToCache1"})
        SetState(name, level == kPresetLevel);
    for (const char* name : {"Removefolder1", "btnRemoveFolder"})
        SetState(name, level == kFolderLevel);
    for (const char* name : {"OpenInEditor1", "btnOpenInEditor"})
        SetState(name, level == kFileLevel);
    if (level != kPresetLevel) ShowPageTab("Preset", false);
    if (level == kFileLevel) {
        SetState("Open1", true);
        // Clicking the file node leaves no preset selected, even when its bank was already loaded.
        if (OpenBrowserFile(node)) Selection().SelectedPreset = nullptr;
        return;
    }
    if (level != kPresetLevel || !slots_[kBrowserSlot].Sf2File) return;
    ShowPageTab("Preset", true);
    for (const char* name : {"btnCopy", "Copy1", "CopyN1"})
        SetState(name, true);
    RPresetData* preset = node->Data.Prst;
    Selection().SelectedPreset = slots_[kBrowserSlot].SelPresetDataA = preset;
    Pages->ClearDrawnRegion();
    pbPresetKeyRanges->show();
    paLayers->hide();
    laPreset->setText(
        QString::fromStdString(ExtractFileName(slots_[kBrowserSlot].Sf2File->FileName)) + " - " +
        QString::fromStdString(Cp1252ToUtf8(node->Data.Name)));
    SetScrollToSibling(node);
    SetPage("Preset");
}

// Fits the scroll bar to the node's siblings: five presets give the range 0 to 4. Setting the
// value does not start another preset change, because the handler in WirePanes acts only while the
// bar has the focus.
void TBrelundForm::SetScrollToSibling(const TreeNode* node) {
    const auto& siblings = node->Parent->Children;
    sbSelPreset->setMaximum(std::max(0, int(siblings.size()) - 1));
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == node) sbSelPreset->setValue(int(i));
}

// If the loaded file has gone from disk, its bank and preset nodes are dropped before the message
// appears. An empty slot just returns false.
bool TBrelundForm::CheckIfSoundFontExists() {
    TSoundFontData& s = slots_[kBrowserSlot];
    if (!s.Sf2File) return false;
    if (FileExists(s.Sf2File->FileName)) return true;
    FreeBrowserBank();
    MessageDlg("Oops! A required SoundFont doesn't seem to be available!", DlgType::Error, mbOK);
    return false;
}

void TBrelundForm::twSf2FileDblClick() {
    // Comes before the node is fetched, since a failed check can remove preset nodes.
    if (!CheckIfSoundFontExists()) return;
    browserActive_ = true;
    const TreeNode* node = FocusedTreeNode(kBrowserSlot);
    if (!node || Level(node) != kFileLevel) return;
    // Takes the first empty tab: with tabs 0 and 1 filled, tab 2. With none empty, the user may
    // give up the first one.
    int tab = 0;
    while (tab < kBankTabs && slots_[tab].Sf2File)
        ++tab;
    if (tab == kBankTabs) {
        if (MessageDlg("There is no empty tab available for the SoundFont.\nYou can also open a "
                       "file by dragging it to ANY of the first four tabs at the top!\nNow, do "
                       "you want to open the file into the first tab?",
                       DlgType::Warning, mbYes | mbCancel) != mrYes)
            return;
        tab = 0;
    }
    OpenBrowserFileInTab(tab);
}

void TBrelundForm::OpenBrowserFileInTab(int tab) {
    // The browser slot must hold a bank; both callers check this.
    const std::string path = slots_[kBrowserSlot].Sf2File->FileName;
    lbSoundFonts->setCurrentRow(tab);
    SelectTab(tab);
    PlayStop();
    // A bank kept by Cancel in the close question stays: nothing opens over it.
    if (!CloseSlot(tab) || slots_[tab].Sf2File) return;
    browserActive_ = false;
    OpenSoundFont(path, false);
}

void TBrelundForm::Removefolder1Click() {
    PlayStop();
    const TreeNode* node = FocusedTreeNode(kBrowserSlot);
    if (!node || Level(node) != kFolderLevel) return;
    // Copied because RemoveRoot destroys the node that holds the name.
    const std::string folder = node->Data.Name;
    FreeBrowserBank();
    BankTreeModel* model = models_[kBrowserSlot];
    // Stepping back after a removal keeps the next root from being skipped: once row 1 is gone,
    // the former row 2 stands at 1 and is tested next.
    for (int i = 0; i < model->RootCount(); ++i)
        if (model->Root(i)->Data.Name == folder) model->RemoveRoot(i--);
    DalmikStore store(store_);
    RemoveHistoryFolder(store, folder);
}

void TBrelundForm::CopyBrowserPreset() {
    const TreeNode* node = FocusedTreeNode(kBrowserSlot);
    const TSf2Riff* bank = slots_[kBrowserSlot].Sf2File;
    if (!node || Level(node) != kPresetLevel || !bank || !node->Data.Prst) return;
    const RPresetData& p = *node->Data.Prst;
    AddCopyItem(PresetCopyItem(bank->FileName, p.Bank, p.Preset, p.PresetName));
}

} // namespace tv
