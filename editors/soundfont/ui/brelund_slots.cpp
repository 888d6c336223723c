// The editor's slots: the bank the main window hands over, banks opened into a tab, closing
// and freeing them by ownership, switching tabs with the current objects, the history and the
// folder tree.
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "banks/snapshot_reader.h"
#include "editors/soundfont/close_question.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>

namespace tv {
namespace {

// Root positions within each bank tree, used when expanding branches and when looking up the node
// of a remembered object.
enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

// Compares addresses and never follows the item, so it can be asked about an object that may
// already be deleted. The result is -1 when the list does not own it.
template <typename T> int IndexIn(const std::vector<std::unique_ptr<T>>& list, const T* item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return int(i);
    return -1;
}

// AddFolderNode: a folder root with one child per "*.sf2" file directly in it.
TBankNode FolderNode(const std::string& folder) {
    // The root's name is the folder path, while its children hold bare file names, so a child's
    // full path needs its parent.
    TBankNode root{{nFolder, folder, -1, nullptr, nullptr, nullptr}, {}};
    for (const std::string& file : ListFiles(folder, "*.sf2", false))
        root.Children.push_back(
            {{nSf2File, ExtractFileName(file), -1, nullptr, nullptr, nullptr}, {}});
    return root;
}

// Panels are counted among the labels placed directly in the bar. A number past the last label is
// ignored.
void SetStatusPanel(QStatusBar* bar, int panel, const std::string& text) {
    const auto labels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    if (panel < labels.size()) labels[panel]->setText(QString::fromStdString(text));
}

} // namespace

// Without a sender the row in the slot list decides, and that covers bank tabs only. With a sender
// the slot is the one whose tree sent the signal, and here the browser's slot can be returned too.
// Callers must expect null.
TSoundFontData* TBrelundForm::GetCurrSf2(const QObject* sender) {
    if (!sender) {
        const int row = lbSoundFonts->currentRow();
        return row >= 0 && row < kBankTabs ? &slots_[row] : nullptr;
    }
    for (int i = 0; i <= kBrowserSlot; ++i)
        if (sender == trees_[size_t(i)]) return &slots_[i];
    return nullptr;
}

// Saves the shared selection into a slot before another tab takes it over. SelectTab is the
// counterpart that brings it back, after checking that the objects still exist.
void TBrelundForm::RememberSelection(int slot) {
    TSoundFontData& s = slots_[slot];
    const TBankSelection& current = Selection();
    s.SelPresetDataA = current.SelectedPreset;
    s.SelInstDataA = current.SelectedInstrument;
    s.SelSampleA = current.SelectedSample;
}

// Puts the given bank into slot 0 and shows it. The result is false only when closing the bank
// already there is cancelled.
bool TBrelundForm::UseSoundFont(TSf2Riff* sf, int bank, int program) {
    // Must run before selected_ changes, because the shared selection still belongs to the tab
    // being left.
    if (selected_ != 0 && selected_ < kBankTabs && slots_[selected_].Sf2File)
        RememberSelection(selected_);
    selected_ = 0;
    lbSoundFonts->setCurrentRow(0);
    PageControl1->setCurrentIndex(0);
    pgSf2Data->setCurrentIndex(0);
    SetState("btnCloseSf2", false);
    SetState("btnNewFile2", false);
    TSoundFontData& slot = slots_[0];
    if (slot.Sf2File == sf) return true;
    // A bank of the editor's own in slot 0 is closed with the question (the pool's are kept
    // by the pool); Cancel keeps it and the editor does not open.
    if (slot.Sf2File && !Pool().Exists(slot.Sf2File)) {
        if (!CloseSlot(0)) return false;
    } else if (slot.Sf2File) {
        // The tree's nodes point into the bank, so they go first. The slot is then emptied without
        // a release, as the pool still keeps this bank.
        ClearBranches(0);
        slots_.Clear(0);
    }
    slot.SnapShotFile.clear();
    SetStatusPanel(StatusBar, 0, sf->FileName);
    SetStatusPanel(StatusBar, 1, "");
    newInsts_ = newSamples_ = false;
    Selection() = {};
    slots_.Clear(0);
    slot.Sf2File = sf;
    // The position stored in the history is not used here, since the caller names the preset to
    // show.
    std::optional<HistorySelection> ignored;
    RegisterInHistory(sf->FileName, ignored);
    BuildSampleNode(&slot);
    BuildInstNode(&slot);
    BuildPresetNode(&slot);
    trees_[0]->expand(models_[0]->IndexOf(models_[0]->Root(kPresets)));
    trees_[0]->expand(models_[0]->IndexOf(models_[0]->Root(kInstruments)));
    ActionNamed("btnNavPresets")->setChecked(true);
    EnableItems(true);
    ShowFileInfo(0);
    RefreshCaption();
    GotoPreset(0, bank, program);
    SelectTab(0);
    return true;
}

// Adds the file to the history and notes its folder. The restored value is written only when Add
// returns the parts of an entry; otherwise it stays as the caller passed it.
void TBrelundForm::RegisterInHistory(const std::string& file,
                                     std::optional<HistorySelection>& restored) {
    DalmikStore store(store_);
    lastFilePath_ = ExtractFilePath(file);
    if (auto parts = history_.Add(store, file)) restored = ParseHistorySelection(*parts);
}

// Opens a bank, a snapshot or a new file into the current slot. A snapshot is read into the bank
// the slot already holds, so that bank is not closed first; in the other cases it is, and
// cancelling leaves it in place. The trees are built before the selection is restored, because
// restoring looks for nodes in them.
bool TBrelundForm::OpenSoundFont(const std::string& fnIn, bool createNew) {
    TSoundFontData* sfd = GetCurrSf2(nullptr);
    if (!sfd) return false;
    const int slot = sfd->CurrTab;
    std::string fn = fnIn;
    ods("OpenSoundFont %s", fn.c_str());
    TSf2Riff* bank = nullptr;
    // True when GetSF supplied a bank that the pool does not list. It is kept with the slot as
    // PoolAside.
    bool aside = false;
    if (!createNew) {
        // A bare name such as piano.sf2 is looked for in the program folder.
        if (ExtractFilePath(fn).empty()) fn = host_.ProgramFolder + fn;
        if (!GoodDrive(AbsoluteFileName(fn))) {
            MessageDlg(Format("Drive not found: %s", fn.c_str()), DlgType::Error, mbOK);
            return false;
        }
        if (!FileExists(fn)) {
            MessageDlg(Format("File not found: %s", fn.c_str()), DlgType::Error, mbOK);
            return false;
        }
        // Takes the last five characters: for bank.snap, nine long, the part from position 4 is
        // .snap. A name shorter than five is compared whole, which avoids a negative start.
        bool snapshot = SameText(fn.substr(fn.size() >= 5 ? fn.size() - 5 : 0), ".snap");
        if (!snapshot) {
            // Newer snapshots of the file are offered first; one read opens instead.
            NewerSnapshotsOnly = true;
            // The flag is raised for this one call and lowered straight after, so other uses of
            // the snapshot list are not narrowed. An empty answer means the file itself is opened.
            const std::string chosen = ManageSnapshots(fn, SnapshotAnchor::OpenFile);
            NewerSnapshotsOnly = false;
            if (!chosen.empty()) {
                fn = chosen;
                snapshot = true;
            }
        }
        if (!snapshot) {
            // A file already shown in a tab is brought forward and not loaded a second time.
            if (const int tab = slots_.TabShowing(fn); tab >= 0) {
                SelectTab(tab);
                return true;
            }
        }
        // Whatever the slot held goes first (with the question); Cancel keeps it.
        if (!snapshot && sfd->Sf2File && !CloseSlot(slot)) return false;
        if (!snapshot) {
            bank = Pool().GetSF(fn, false, false);
            if (!bank) {
                // The pool reads quietly; the bank model names what is wrong with the file.
                TSf2Riff::Create(fn, true, false);
                return false;
            }
            aside = !Pool().Exists(bank);
        } else {
            // With a bank in the slot, the snapshot is applied to it. With an empty slot, the bank
            // file named by the snapshot is fetched from the pool, if it exists.
            bank = sfd->Sf2File;
            if (!bank) {
                std::string sf2Name;
                GetSnapshotSF2Name(fn, sf2Name);
                if (!sf2Name.empty() && FileExists(sf2Name)) {
                    bank = Pool().GetSF(sf2Name, false, false);
                    aside = bank && !Pool().Exists(bank);
                }
            }
            if (bank && !ReadSnapshot(*bank, fn)) return false;
        }
    } else if (sfd->Sf2File && !CloseSlot(slot)) {
        return false;
    }
    pgSf2Data->setCurrentIndex(0);
    std::unique_ptr<TSf2Riff> own;
    if (!bank) {
        // Until it is moved into the slot, the new bank belongs to this local pointer, so the
        // return for an unreadable file frees it.
        own = TSf2Riff::Create(fn, false, false, createNew);
        if (own->FileType == ftype::Unreadable) return false;
        bank = own.get();
    }
    // After a snapshot is read into the bank already shown, this block is skipped, and the slot
    // keeps its owner and its selection.
    if (sfd->Sf2File != bank) {
        SetStatusPanel(StatusBar, 0, fn);
        SetStatusPanel(StatusBar, 1, "");
        newInsts_ = newSamples_ = false;
        Selection() = {};
        slots_.Clear(slot);
        sfd->Sf2File = bank;
        // For a bank from the pool this pointer is empty. For one created here, the raw pointer
        // stored above stays valid, as the move changes the owner and not the object.
        sfd->Own = std::move(own);
        sfd->PoolAside = aside;
    }
    std::optional<HistorySelection> restored;
    RegisterInHistory(fn, restored);
    if (!bank->newFile) {
        BuildSampleNode(sfd);
        BuildInstNode(sfd);
        BuildPresetNode(sfd);
        trees_[size_t(slot)]->expand(
            models_[size_t(slot)]->IndexOf(models_[size_t(slot)]->Root(kPresets)));
        trees_[size_t(slot)]->expand(
            models_[size_t(slot)]->IndexOf(models_[size_t(slot)]->Root(kInstruments)));
    }
    RestoreSelection(slot, restored);
    EnableItems(true);
    ShowFileInfo(slot);
    RefreshCaption();
    lbSoundFonts->setCurrentRow(slot);
    SelectTab(slot);
    return true;
}

// Turns a history entry back into selected objects and a focused node. When the wanted node cannot
// be found, it goes to preset 0:0.
void TBrelundForm::RestoreSelection(int slot, const std::optional<HistorySelection>& restored) {
    TSf2Riff& bank = *slots_[slot].Sf2File;
    TBankSelection& current = Selection();
    BankTreeModel* model = models_[size_t(slot)];
    auto fallback = [&] { GotoPreset(slot, 0, 0); };
    if (!restored) {
        // Without a history entry an existing selection is kept; 0:0 is chosen only when nothing
        // at all is selected.
        if (!current.SelectedPreset && !current.SelectedInstrument && !current.SelectedSample)
            fallback();
        return;
    }
    const HistorySelection& s = *restored;
    RPresetData* preset = nullptr;
    // Presets are found by their numbers, while instruments and samples are found by their place
    // in the list. Should two presets share the numbers, the later one is taken.
    if (s.HasPreset)
        for (const auto& p : bank.AllPresets)
            if (p && p->Bank == s.Bank && p->Preset == s.Program) preset = p.get();
    // Indexes outside the bank select nothing.
    RInstData* inst =
        s.HasInstrument && s.Instrument >= 0 && s.Instrument < int(bank.AllInsts.size())
            ? bank.AllInsts[size_t(s.Instrument)].get()
            : nullptr;
    RSampleData* sample = s.HasSample && s.Sample >= 0 && s.Sample < int(bank.AllSamples.size())
                              ? bank.AllSamples[size_t(s.Sample)].get()
                              : nullptr;
    current.SelectedPreset = preset;
    current.SelectedInstrument = inst;
    current.SelectedSample = sample;
    auto find = [&](int branch, auto match) -> const TreeNode* {
        for (const auto& node : model->Root(branch)->Children)
            if (match(node->Data)) return node.get();
        return nullptr;
    };
    // When no child has the index, the parent itself is returned, so a split that no longer exists
    // leads to its instrument. Null stays null.
    auto child = [](const TreeNode* node, int index) -> const TreeNode* {
        if (node)
            for (const auto& c : node->Children)
                if (c->Data.SLIndex == index) return c.get();
        return node;
    };
    const TreeNode* target = nullptr;
    // The saved node type decides which branch is searched. Type nSplit with Instrument 3 and Zone
    // 2, for example, finds the node of the bank's instrument at index 3, then its child with
    // index 2.
    switch (s.NodeType) {
    case nSample:
        target =
            sample ? find(kSamples, [&](const TTreeData& d) { return d.SD == sample; }) : nullptr;
        break;
    case nInstrument:
    case nSplit:
        target =
            inst ? find(kInstruments, [&](const TTreeData& d) { return d.Inst == inst; }) : nullptr;
        if (target && s.NodeType == nSplit) target = child(target, s.Zone);
        break;
    case nPreset:
    case nLayer:
        target =
            preset ? find(kPresets, [&](const TTreeData& d) { return d.Prst == preset; }) : nullptr;
        if (target && s.NodeType == nLayer) target = child(target, s.Layer);
        break;
    default:
        // For other node types no node is focused; the objects set above are enough unless all
        // three are null.
        if (!preset && !inst && !sample) return fallback();
        return;
    }
    if (target)
        FocusNode(slot, target);
    else
        fallback();
}

// False means that the close was refused and the slot is unchanged. An empty slot counts as
// closed.
bool TBrelundForm::CloseSlot(int slot) {
    TSoundFontData& s = slots_[slot];
    if (!s.Sf2File) return true;
    if (!CanCloseFile(s)) return false;
    DropSlot(slot);
    return true;
}

// The order is essential: the history entry is built from the bank and its objects, so it is saved
// and written while they still exist. The browser's slot gets no entry.
void TBrelundForm::DropSlot(int slot) {
    TSoundFontData& s = slots_[slot];
    if (slot < kBankTabs) {
        SaveHistory(slot);
        DalmikStore store(store_);
        history_.Write(store);
    }
    TBankSelection& current = Selection();
    // Reads the bank through the selected preset, so it has to come before the release.
    if (current.SelectedPreset && current.SelectedPreset->Sf2 == s.Sf2File) current = {};
    ReleaseSlot(slot);
}

// Nodes hold plain pointers to presets, instruments and samples, so the tree is emptied before the
// bank can be freed. The pool is passed along so that the release can respect who owns the bank.
void TBrelundForm::ReleaseSlot(int slot) {
    ClearBranches(slot);
    slots_.Release(slot, Pool());
    RefreshSlotList();
}

// Stops at the first refusal and returns false. Slots closed before that one stay closed.
bool TBrelundForm::FreeSoundFonts() {
    for (int i = 0; i <= kBrowserSlot; ++i)
        if (!CloseSlot(i)) return false;
    EnableItems(false);
    ShowFileInfo(selected_);
    return true;
}

// Makes a tab current and moves the shared selection along: the old tab's objects are saved first,
// then the new tab's are loaded. The refresh calls come last, as they show the state set here.
void TBrelundForm::SelectTab(int index) {
    PlayStop();
    if (index != selected_ && selected_ < kBankTabs && slots_[selected_].Sf2File)
        RememberSelection(selected_);
    browserActive_ = false;
    selected_ = index;
    PageControl1->setCurrentIndex(index);
    SetState("btnPaste", false);
    SetState("Paste1", false);
    SetState("PasteN1", false);
    lbSoundFonts->setCurrentRow(index);
    TSoundFontData& s = slots_[index];
    TBankSelection& current = Selection();
    if (s.Sf2File) {
        btnUpdateInfo->setEnabled(true);
        paPresetVol->setEnabled(true);
        TSf2Riff& bank = *s.Sf2File;
        // A remembered object may have been deleted since, so each pointer is looked up in the
        // bank's list by address and replaced with null when it is not there.
        current.SelectedSample =
            IndexIn(bank.AllSamples, static_cast<const RSampleData*>(s.SelSampleA)) >= 0
                ? s.SelSampleA
                : nullptr;
        current.SelectedPreset =
            IndexIn(bank.AllPresets, static_cast<const RPresetData*>(s.SelPresetDataA)) >= 0
                ? s.SelPresetDataA
                : nullptr;
        current.SelectedInstrument =
            IndexIn(bank.AllInsts, static_cast<const RInstData*>(s.SelInstDataA)) >= 0
                ? s.SelInstDataA
                : nullptr;
        EnableItems(true);
    } else {
        btnUpdateInfo->setEnabled(false);
        paPresetVol->setEnabled(false);
        // An empty slot has nothing to select, so the shared selection and the slot's remembered
        // pointers are cleared together.
        current = {};
        s.SelPresetDataA = nullptr;
        s.SelInstDataA = nullptr;
        s.SelSampleA = nullptr;
        pgSf2Data->setCurrentIndex(0);
        EnableItems(false);
    }
    ShowFileInfo(index);
    RefreshPictures();
    RefreshSlotList();
    RefreshCaption();
    RefreshNavigation();
}

void TBrelundForm::NextTab() {
    // The remainder wraps the last bank tab, kBankTabs - 1, round to 0, and keeps the browser's
    // slot out of the cycle.
    SelectTab((slots_[selected_].CurrTab + 1) % kBankTabs);
}

// Describes the slot's position in values that outlast the bank: numbers for the preset, list
// positions for the instrument and sample. It changes the history in memory only; DropSlot writes
// it to the store.
void TBrelundForm::SaveHistory(int slot) {
    TSoundFontData& s = slots_[slot];
    if (!s.Sf2File) return;
    TSf2Riff& bank = *s.Sf2File;
    // Each tab's entry is built from its own remembered objects; the shown tab's are current.
    if (slot == selected_) RememberSelection(slot);
    const TreeNode* focused = FocusedTreeNode(slot);
    HistorySelection h;
    if (s.SelPresetDataA) {
        h.HasPreset = true;
        h.Bank = s.SelPresetDataA->Bank;
        h.Program = s.SelPresetDataA->Preset;
        // A layer is recorded only when a layer node has the focus; otherwise 0 is stored. The
        // zone below follows the same rule.
        h.Layer = focused && focused->Data.iType == nLayer ? focused->Data.SLIndex : 0;
    }
    // An object missing from the list gives -1, and the entry is then saved without an instrument.
    // The sample is treated alike.
    if (const int i = IndexIn(bank.AllInsts, static_cast<const RInstData*>(s.SelInstDataA));
        i >= 0) {
        h.HasInstrument = true;
        h.Instrument = i;
        h.Zone = focused && focused->Data.iType == nSplit ? focused->Data.SLIndex : 0;
    }
    if (const int i = IndexIn(bank.AllSamples, static_cast<const RSampleData*>(s.SelSampleA));
        i >= 0) {
        h.HasSample = true;
        h.Sample = i;
    }
    h.NodeType = focused ? focused->Data.iType : nNone;
    history_.Put(HistoryEntryText(bank.FileName, h));
}

// Builds the menu anew from the current entries, so it has to run again after the history changes.
void TBrelundForm::FillHistoryMenu() {
    pmSf2Files->clear();
    if (history_.Entries().empty()) {
        pmSf2Files->addAction("The history is empty");
        return;
    }
    connect(pmSf2Files->addAction("Clear the history"), &QAction::triggered, this,
            &TBrelundForm::ClearHistoryClick);
    pmSf2Files->addSeparator();
    for (size_t i = 0; i < history_.Entries().size(); ++i) {
        const std::string file = SplitHistoryEntry(history_.Entries()[i])[0];
        QAction* item = pmSf2Files->addAction(QString::fromStdString(file));
        item->setData(int(i));
        // The index is captured by value and refers to the entries as they were when the menu was
        // filled.
        connect(item, &QAction::triggered, this, [this, i] { OpenHistoryEntry(int(i)); });
    }
}

void TBrelundForm::ClearHistoryClick() {
    DalmikStore store(store_);
    history_.Clear(store);
}

void TBrelundForm::OpenHistoryEntry(int index) {
    if (index < 0 || index >= int(history_.Entries().size())) return;
    // The name is copied out before the slot is closed, because closing puts an entry into the
    // history and the index could then point to another file.
    const std::string file = SplitHistoryEntry(history_.Entries()[size_t(index)])[0];
    // The entry opens only into a slot its close left empty.
    if (TSoundFontData* s = GetCurrSf2(nullptr); s && s->Sf2File && !CloseSlot(s->CurrTab)) return;
    OpenSoundFont(file, false);
}

// Uses the stored folders, or, when none are stored, the folders of the banks now open.
void TBrelundForm::BuildFolderTree() {
    std::vector<std::string> folders;
    for (const auto& [key, value] : DalmikStore(store_).ReadSectionValues("FolderHistory SF2"))
        folders.push_back(value);
    if (folders.empty())
        for (int i = 0; i < kBankTabs; ++i)
            if (slots_[i].Sf2File) folders.push_back(ExtractFilePath(slots_[i].Sf2File->FileName));
    std::vector<TBankNode> roots;
    for (const std::string& folder : folders) {
        // The drive is tested before the folder. A folder that cannot be reached is left out of
        // the tree, but its stored entry is kept.
        if (GoodDrive(folder) && DirectoryExists(folder)) roots.push_back(FolderNode(folder));
    }
    models_[kBrowserSlot]->SetRoots(std::move(roots));
}

void TBrelundForm::AddFolderClick() {
    PlayStop();
    BankTreeModel* model = models_[kBrowserSlot];
    std::string start;
    if (const TreeNode* node = FocusedTreeNode(kBrowserSlot)) {
        // Only a root's name is a folder path, so the walk goes up from a file node before the
        // name is used as the dialog's start.
        while (node->Parent)
            node = node->Parent;
        start = node->Data.Name;
    } else if (model->RootCount() > 0) {
        start = model->Root(0)->Data.Name;
    }
    std::string folder = host_.ChooseFolder("Browse for folder", start);
    if (folder.empty()) return;
    // The closing slash gives folders one form for the comparisons below: D:/Banks becomes
    // D:/Banks/.
    if (folder.back() != '/') folder += '/';
    for (int i = 0; i < model->RootCount(); ++i)
        if (SameText(model->Root(i)->Data.Name, folder))
            return FocusNode(kBrowserSlot, model->Root(i));
    DalmikStore store(store_);
    // Looks for the first unused number as the key: with 0, 1 and 3 in use, the folder is stored
    // under 2. Meeting the same folder on the way ends the command without a second entry.
    for (int key = 0;; ++key) {
        const std::string name = std::to_string(key);
        if (!store.ValueExists("FolderHistory SF2", name)) {
            store.WriteString("FolderHistory SF2", name, folder);
            break;
        }
        if (SameText(store.ReadString("FolderHistory SF2", name), folder)) return;
    }
    model->AddRoot(FolderNode(folder));
}

} // namespace tv
