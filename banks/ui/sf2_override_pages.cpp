// The override editor's user-bank and search-folder pages and its Files menu.
#include "banks/file_presets.h"
#include "banks/override_texts.h"
#include "banks/sound_file_manager.h"
#include "banks/ui/sf2_override_form.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QBrush>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace tv {
namespace {

// Both columns' items carry the bank and child index, so a click in either column finds the node
// without looking at its parent or row.
constexpr int kBankRole = Qt::UserRole;
constexpr int kChildRole = Qt::UserRole + 1; // index of the child, -1 on a root
constexpr const char* kOverrideFilter = "Override file|*.sf2ovr";

// Cuts at the last dot, so "a.b.sf2ovr" gives "a.b" and a name without a dot stays whole. Expects
// a bare file name, since a dot in a folder name would be taken for the extension.
std::string StripExtension(std::string name) {
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

} // namespace

// The page has no parent yet, so whoever calls this must place it in a layout or tab that takes
// ownership. The three buttons start disabled, and BankNodeSelected decides what the current node
// allows.
QWidget* TSf2OverrideForm::MakeBanksPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    vtDefbanks = new QTreeView;
    vtDefbanks->setObjectName("vtDefbanks");
    Banks = new QStandardItemModel(this);
    Banks->setHorizontalHeaderLabels({"Bank", "SoundFonts (and such)"});
    vtDefbanks->setModel(Banks);
    vtDefbanks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(vtDefbanks, 3);
    auto* side = new QVBoxLayout;
    auto* hint = new QLabel("You can assign SoundFonts to any of the 127 MELODIC User Banks.");
    hint->setWordWrap(true);
    side->addWidget(hint);
    lbBankPresets = new QListWidget;
    side->addWidget(lbBankPresets, 1);
    btnAddFile = new QPushButton("Add 'SoundFont' file");
    btnChangeFile = new QPushButton("Change file");
    btnDropFile = new QPushButton("Drop file");
    for (QPushButton* b : {btnAddFile, btnChangeFile, btnDropFile}) {
        b->setEnabled(false);
        side->addWidget(b);
    }
    layout->addLayout(side, 1);
    // The selection model belongs to the model set above, so this must follow setModel.
    // BuildBankTree refills Banks instead of replacing it, which keeps the connection alive.
    connect(vtDefbanks->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TSf2OverrideForm::BankNodeSelected);
    connect(btnAddFile, &QPushButton::clicked, this, &TSf2OverrideForm::AddFileClick);
    connect(btnChangeFile, &QPushButton::clicked, this, &TSf2OverrideForm::ChangeFileClick);
    connect(btnDropFile, &QPushButton::clicked, this, &TSf2OverrideForm::DropFileClick);
    return page;
}

// Rows of lbFavFolders stand in the same order as the manager's Folders, so the current row serves
// directly as the index for DropFolder.
QWidget* TSf2OverrideForm::MakeFoldersPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    lbFavFolders = new QListWidget;
    lbFavFolders->setObjectName("lbFavFolders");
    layout->addWidget(lbFavFolders, 3);
    auto* side = new QVBoxLayout;
    btnAddFolder = new QPushButton("Add folder.");
    btnDropFolder = new QPushButton("Drop folder");
    btnDropFolder->setEnabled(false);
    side->addWidget(btnAddFolder);
    side->addWidget(btnDropFolder);
    side->addStretch(1);
    layout->addLayout(side, 1);
    connect(lbFavFolders, &QListWidget::currentRowChanged, this,
            [this](int row) { btnDropFolder->setEnabled(row >= 0); });
    // A false result means Cancel, and then nothing is rebuilt or marked as changed.
    connect(btnAddFolder, &QPushButton::clicked, this, [this] {
        if (hooks.AddFolder()) UserBanksChanged();
    });
    connect(btnDropFolder, &QPushButton::clicked, this, [this] {
        const int row = lbFavFolders->currentRow();
        if (row < 0 || !table_.Manager) return;
        table_.Manager->DropFolder(size_t(row));
        UserBanksChanged();
    });
    return page;
}

// Without a manager the list stays empty and adding is off.
void TSf2OverrideForm::UpdateFavFoldersList() {
    lbFavFolders->clear();
    btnAddFolder->setEnabled(table_.Manager != nullptr);
    if (!table_.Manager) return;
    for (const TSoundFolder& folder : table_.Manager->Folders) {
        auto* item =
            new QListWidgetItem(QString::fromStdString(TSoundFileManager::FolderText(folder)));
        // Taking away the user-checkable flag leaves the tick visible but fixed: here it mirrors
        // folder.Checked and can't change it.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setCheckState(folder.Checked ? Qt::Checked : Qt::Unchecked);
        lbFavFolders->addItem(item);
    }
    btnDropFolder->setEnabled(false);
}

// Makes 128 roots, one for each bank, with the number padded to three digits (5 becomes "005").
// The child index stored in the items is a position in BankNode, so the tree must be rebuilt
// whenever those lists change.
void TSf2OverrideForm::BuildBankTree() {
    // Removing the rows keeps the header labels, which clear() on the model would delete.
    Banks->removeRows(0, Banks->rowCount());
    for (int b = 0; b < 128; ++b) {
        char number[8];
        std::snprintf(number, sizeof number, "%.3d", b);
        auto* bank = new QStandardItem(number);
        auto* files = new QStandardItem(QString::fromStdString(BankRootText(table_, uint8_t(b))));
        for (QStandardItem* item : {bank, files}) {
            item->setData(b, kBankRole);
            item->setData(-1, kChildRole);
        }
        const auto& children = table_.BankNode[size_t(b)];
        for (size_t c = 0; c < children.size(); ++c) {
            auto* empty = new QStandardItem;
            auto* file =
                new QStandardItem(QString::fromStdString(BankChildText(table_, children[c])));
            for (QStandardItem* item : {empty, file}) {
                item->setData(b, kBankRole);
                item->setData(int(c), kChildRole);
                // Grey marks children with a file bank other than 0. BankNodeSelected offers no
                // add, change or drop on them.
                if (children[c].FileBank != 0) item->setForeground(Qt::gray);
            }
            bank->appendRow({empty, file});
        }
        Banks->appendRow({bank, files});
    }
    vtDefbanks->expandAll();
    vtDefbanks->resizeColumnToContents(0);
    // Called directly because the rebuild may leave no current node without a signal that says so.
    // The buttons and the preset list would then still describe the old node.
    BankNodeSelected();
}

// The bank comes back as -1 when nothing is selected, while a null result with a bank from 0 to
// 127 means a root. The pointer leads into BankNode, so it must not be used after the table's
// lists change.
const TBankTreeChild* TSf2OverrideForm::SelectedBankChild(int* bank) const {
    const QModelIndex index = vtDefbanks->currentIndex();
    *bank = index.isValid() ? index.data(kBankRole).toInt() : -1;
    if (*bank < 0 || *bank > 127) return nullptr;
    const int child = index.data(kChildRole).toInt();
    const auto& children = table_.BankNode[size_t(*bank)];
    return child >= 0 && size_t(child) < children.size() ? &children[size_t(child)] : nullptr;
}

// Gives the first match or null. The bank isn't checked here, so callers must rule out -1 first.
const TBankTreeChild* TSf2OverrideForm::FileBankZeroChild(int bank) const {
    for (const TBankTreeChild& child : table_.BankNode[size_t(bank)])
        if (child.FileBank == 0) return &child;
    return nullptr;
}

// The buttons a node offers; a root's "Change file" and "Drop file" act on its child with
// file bank 0.
void TSf2OverrideForm::BankNodeSelected() {
    lbBankPresets->clear();
    int bank = -1;
    const TBankTreeChild* child = SelectedBankChild(&bank);
    bool add = false, change = false;
    if (bank >= 0 && !child) {
        // The root of bank 0 takes further files at any time, another root only while it has no
        // children. Bank 0's root never offers change or drop; there the child itself must be
        // selected.
        add = bank == 0 || table_.BankNode[size_t(bank)].empty();
        const TBankTreeChild* zero = bank == 0 ? nullptr : FileBankZeroChild(bank);
        change = zero && zero->FileRef != 0;
    } else if (child) {
        // A FileRef of 0 rules out change and drop, and DropFileClick tests for it again. Adding
        // from a child needs both its file bank and its tree bank to be 0.
        change = child->FileBank == 0 && child->FileRef != 0;
        add = child->FileBank == 0 && child->TreeBank == 0;
        std::vector<TFilePreset> presets;
        // The file is read only when the child claims to have presets, so empty nodes cost no disk
        // access. An unreadable file just leaves the list empty.
        if (child->NumPresets > 0 && ReadFilePresets(BankChildFile(table_, *child), presets)) {
            std::sort(
                presets.begin(), presets.end(),
                [](const TFilePreset& a, const TFilePreset& b) { return a.Preset < b.Preset; });
            for (const TFilePreset& p : presets) {
                // The file may hold several banks. A child with file bank 8 lists only the "008:"
                // presets, which is also why sorting by preset number alone is enough.
                if (p.Bank != child->FileBank) continue;
                // Preset 5 of bank 0 starts with "000:005 = ", ten characters, which leaves 53 for
                // the name before snprintf cuts it off.
                char text[64];
                std::snprintf(text, sizeof text, "%.3d:%.3d = %s", p.Bank, p.Preset,
                              p.Name.c_str());
                lbBankPresets->addItem(text);
            }
        }
    }
    btnAddFile->setEnabled(add);
    btnChangeFile->setEnabled(change);
    btnDropFile->setEnabled(change);
}

// Only the bank matters here, so a root and its child lead to the same call. The trees are rebuilt
// only if the table accepted the file.
void TSf2OverrideForm::AddFileClick() {
    int bank = -1;
    SelectedBankChild(&bank);
    if (bank < 0) return;
    Sf2DialogRequest request;
    request.Caption = "Assign sound source file to bank";
    request.ShowPresets = false;
    const Sf2DialogResult result = hooks.SoundFontDialog(request);
    if (result.Ok && !result.FileName.empty() &&
        table_.AddUserBankFile(uint8_t(bank), result.FileName))
        UserBanksChanged();
}

void TSf2OverrideForm::ChangeFileClick() {
    int bank = -1;
    const TBankTreeChild* child = SelectedBankChild(&bank);
    // Bank 0 is left out, in step with BankNodeSelected, which offers no change on that root.
    if (!child && bank > 0) child = FileBankZeroChild(bank);
    if (!child) return;
    // Copied before the dialog opens, so the pointer into BankNode isn't needed once the dialog
    // returns.
    const int16_t ref = child->FileRef;
    Sf2DialogRequest request;
    request.Caption = "Assign sound source file to bank";
    request.FileName = BankChildFile(table_, *child);
    request.ShowPresets = false;
    const Sf2DialogResult result = hooks.SoundFontDialog(request);
    if (result.Ok && !result.FileName.empty() && table_.ChangeUserBankFile(ref, result.FileName))
        UserBanksChanged();
}

void TSf2OverrideForm::DropFileClick() {
    int bank = -1;
    const TBankTreeChild* child = SelectedBankChild(&bank);
    if (!child && bank > 0) child = FileBankZeroChild(bank);
    if (!child || child->FileRef == 0) return;
    // Dropping may move or remove the children, so the pointer is dead from here on and the trees
    // are built anew.
    table_.DropUserBankFile(child->FileRef);
    UserBanksChanged();
}

// Both trees again after the files that feed the table changed.
void TSf2OverrideForm::UserBanksChanged() {
    // Folder edits pass through here too, so they also count as a change to the table.
    table_.OverridesChanged = true;
    BuildProgramTree();
    BuildBankTree();
    UpdateFavFoldersList();
}

// OvrFile is set before ReadOverrides because the path isn't passed to it. The trees, caption and
// check boxes follow only after the read, since they show what the table then holds.
void TSf2OverrideForm::ReadFrom(const std::string& file) {
    table_.OvrFile = file;
    table_.ReadOverrides("");
    BuildProgramTree();
    BuildBankTree();
    RefreshCaption();
    cbAllDisabled->setChecked(table_.AllOverridesDisabled);
    cbDisabled->setChecked(table_.OverridesDisabled);
}

// Clearing deletes the menu's old actions along with their connections, so the menu can be filled
// again and again without double handlers.
void TSf2OverrideForm::FillFilesMenu() {
    pmFiles->clear();
    auto open = [this] {
        // The ini file stands in for an empty OvrFile, which gives the dialog a folder to start
        // in. The assignment stays even if the user cancels.
        if (table_.OvrFile.empty()) table_.OvrFile = table_.IniFileName;
        const std::string file = Ui().OpenFileDialog("Open override file", kOverrideFilter,
                                                     ExtractFilePath(table_.OvrFile));
        if (!file.empty()) ReadFrom(file);
    };
    connect(pmFiles->addAction("Read Overrides from file..."), &QAction::triggered, this, open);
    connect(pmFiles->addAction("Open ..."), &QAction::triggered, this, open);
    connect(pmFiles->addAction("Use Tonvale.ini"), &QAction::triggered, this,
            [this] { ReadFrom(table_.IniFileName); });
    pmFiles->addSeparator();
    for (const std::string& file : table_.OvrFiles) {
        // Files that are gone are left out of the menu but stay in OvrFiles.
        if (!FileExists(file)) continue;
        QAction* item =
            pmFiles->addAction(QString::fromStdString(StripExtension(ExtractFileName(file))));
        item->setToolTip(QString::fromStdString(file));
        item->setData(QString::fromStdString(file));
        // The path is captured by value, since the action outlives this loop and its reference.
        connect(item, &QAction::triggered, this, [this, file] { ReadFrom(file); });
    }
    pmFiles->addSeparator();
    connect(pmFiles->addAction("Save Overrides to file..."), &QAction::triggered, this,
            &TSf2OverrideForm::SaveToFileClick);
}

void TSf2OverrideForm::SaveToFileClick() {
    std::string file = hooks.SaveFileName("Save override file", kOverrideFilter, table_.OvrFile);
    if (file.empty()) return;
    // Only a file name without any dot gets the extension: "/a.b/mine" becomes "/a.b/mine.sf2ovr",
    // while "mine.v2" is kept as typed.
    if (ExtractFileName(file).find('.') == std::string::npos) file += ".sf2ovr";
    table_.OvrFile = file;
    // Set before writing, so the table counts as changed even when nothing was edited since the
    // last save.
    table_.OverridesChanged = true;
    // Only a file that was really written joins the recent files. OvrFile keeps the new path
    // either way, and the caption follows it.
    if (table_.WriteOverrides()) table_.AddRecentOverrideFile(file);
    RefreshCaption();
}

} // namespace tv
