/*
 * Edits a group file: a melodic and a percussion pool whose rows each name a sound file, a preset
 * and a volume. Each pool row is mirrored by the list item with the same index. CurrBank selects
 * the pool and list that the row methods work on, so ShowPool must come before work on the other
 * pool. Edits change the pool row first, then ShowRow copies it to the list, and unsaved remembers
 * them until Save. The folder scan waits in nested event loops, where the button clicks answer it
 * through SelectRow.
 */
#include "banks/ui/group_file_form.h"

#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "banks/ui/event_wait.h"
#include "core/file_types.h"
#include "core/names.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>

namespace tv {

namespace {

constexpr const char* kFilter = "Group files (*.tvgrp)|*.tvgrp";
constexpr const char* kInvalidFile = "Invalid file!";
constexpr const char* kExample =
    "For example \"000-002ElectricPiano.sf2\" or \"2_ElectricPiano.sf2\" are both OK.";
// The values are the tab positions, so they must follow the order in which the pages are added.
enum Page { kFilesPage = 0, kFolderPage = 1 };
enum AssignTo { kSelectedOnly = 0, kAllEmpty = 1 };

bool SamePath(const std::string& a, const std::string& b) {
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist, so a group file that was
    // never written can be compared as well.
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// The name of preset bank:0 of a one-preset file, else (or when that has none) bank:program.
std::string MemberPresetName(TSf2Riff& file, int bank, int program) {
    RPresetData* found = nullptr;
    if (file.AllPresets.size() == 1) {
        file.GetRPresetData(uint16_t(bank), 0, false, false, found, true);
        if (found && !found->PresetName.empty()) return found->PresetName;
    }
    found = nullptr;
    if (file.GetRPresetData(uint16_t(bank), uint16_t(program), false, false, found) && found)
        return found->PresetName;
    // An empty name tells FillRow that no preset was found, so it stores no bank and program.
    return {};
}

QPushButton* Button(const char* name, const char* text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

} // namespace

TGroupFileForm::TGroupFileForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TGroupFileForm");
    setWindowTitle("Group file");
    // The pools get their size before the lists are built, because the number of list items is
    // taken from them. The two must keep equal lengths, as one row index is used for both.
    pools_[0].resize(kMelodicRows);
    pools_[1].resize(kDrumRows);

    pcPools = new QTabWidget;
    for (int p = 0; p < 2; ++p) {
        auto* list = new QTreeWidget;
        list->setObjectName(p == 0 ? "lvMelodic" : "lvPercussion");
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setHeaderLabels({"MIDI Program", "File", "Preset", "Volume", "Path"});
        list->setColumnWidth(0, 190);
        list->setColumnWidth(1, 160);
        list->setColumnWidth(2, 150);
        list->setColumnWidth(3, 55);
        for (int row = 0; row < int(pools_[size_t(p)].size()); ++row)
            list->addTopLevelItem(new QTreeWidgetItem(
                {QString::fromStdString(GroupRowCaption(p == 1, row)), "", "", "", ""}));
        connect(list, &QTreeWidget::itemSelectionChanged, this, &TGroupFileForm::RowSelected);
        lists[size_t(p)] = list;
        pcPools->addTab(list, p == 0 ? "Melodic pool" : "Percussion pool");
    }
    lvFiles = lists[0];
    // Connected only after both tabs are in: adding the first tab already emits currentChanged,
    // and ShowPool uses seVolume and cbSkipBanks, which are created further down.
    connect(pcPools, &QTabWidget::currentChanged, this,
            [this](int page) { ShowPool(page == 1 ? 128 : 0); });

    btnNew = Button("btnNew", "&New");
    btnOpen = Button("btnOpen", "&Open");
    btnSave = Button("btnSave", "&Save");
    btnSaveAs = Button("btnSaveAs", "Save &As...");
    btnOK = Button("btnOK", "&OK");
    btnSoundFile = Button("btnSoundFile", "Sound File");
    btnPreset = Button("btnPreset", "Preset");
    btnClear = Button("btnClear", "Clear row(s)");
    btnDuplicate = Button("btnDuplicate", "Duplicate row");
    seVolume = new QSpinBox;
    seVolume->setObjectName("seVolume");
    seVolume->setRange(1, 1000);
    seVolume->setValue(100);
    seVolume->setEnabled(false);
    auto* assignBox = new QWidget;
    auto* assignLayout = new QVBoxLayout(assignBox);
    assignLayout->setContentsMargins(0, 0, 0, 0);
    assignLayout->addWidget(new QLabel("Assign to"));
    rgAssignTo = new QButtonGroup(this);
    // The button ids count up in the order of the texts and have to match AssignTo: 0 for the
    // selected programs, 1 for all empty ones.
    int id = 0;
    for (const char* text : {"Selected programs only", "All empty programs"}) {
        auto* radio = new QRadioButton(text);
        rgAssignTo->addButton(radio, id++);
        assignLayout->addWidget(radio);
    }
    rgAssignTo->button(kSelectedOnly)->setChecked(true);

    auto* filesPage = new QWidget;
    auto* files = new QGridLayout(filesPage);
    files->addWidget(btnNew, 0, 0);
    files->addWidget(btnOpen, 0, 1);
    files->addWidget(btnSave, 0, 2);
    files->addWidget(btnSaveAs, 0, 3);
    files->addWidget(btnSoundFile, 1, 0);
    files->addWidget(btnPreset, 1, 1);
    files->addWidget(btnClear, 1, 2);
    files->addWidget(btnDuplicate, 1, 3);
    files->addWidget(assignBox, 0, 4, 2, 1);
    auto* volume = new QHBoxLayout;
    volume->addWidget(new QLabel("Volume Level / %"));
    volume->addWidget(seVolume);
    volume->addStretch();
    files->addLayout(volume, 2, 0, 1, 2);
    files->addWidget(new QLabel("NOTE: The default SoundFont will be used for empty rows!"), 2, 2,
                     1, 3);

    btnFolder = Button("btnFolder", "&Folder...");
    btnAccept = Button("btnAccept", "&Accept");
    btnSkip = Button("btnSkip", "S&kip file");
    btnStop = Button("btnStop", "S&top");
    btnAll = Button("btnAll", "A&ll");
    cbSkipBanks = new QCheckBox("Skip files with banks 1..127");
    cbSkipBanks->setObjectName("cbSkipBanks");
    lblStatus = new QLabel;
    lblStatus->setObjectName("lblStatus");
    auto* folderPage = new QWidget;
    auto* folder = new QGridLayout(folderPage);
    folder->addWidget(btnFolder, 0, 0);
    folder->addWidget(btnAccept, 0, 1);
    folder->addWidget(btnSkip, 0, 2);
    folder->addWidget(btnStop, 0, 3);
    folder->addWidget(btnAll, 0, 4);
    folder->addWidget(cbSkipBanks, 1, 0, 1, 3);
    folder->addWidget(lblStatus, 2, 0, 1, 5);

    pcPages = new QTabWidget;
    pcPages->addTab(filesPage, "&Files");
    pcPages->addTab(folderPage, "Add f&older");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pcPages, 1);
    bottom->addWidget(btnOK, 0, Qt::AlignBottom);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pcPools, 1);
    main->addLayout(bottom);
    resize(900, 600);
    // The dialog starts with no scan running, so the buttons that answer a scan are off.
    EnableScan(false);

    connect(btnNew, &QPushButton::clicked, this, &TGroupFileForm::NewClick);
    connect(btnOpen, &QPushButton::clicked, this, &TGroupFileForm::OpenClick);
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(false); });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] { Save(true); });
    connect(btnOK, &QPushButton::clicked, this, &TGroupFileForm::OkClick);
    connect(btnSoundFile, &QPushButton::clicked, this, &TGroupFileForm::SoundFileClick);
    connect(btnPreset, &QPushButton::clicked, this, [this] {
        if (CurrentRow() < 0) return;
        ChooseRowPreset(CurrentRow());
        unsaved = true;
    });
    connect(btnClear, &QPushButton::clicked, this, &TGroupFileForm::ClearRowsClick);
    connect(btnDuplicate, &QPushButton::clicked, this, &TGroupFileForm::DuplicateRowClick);
    connect(seVolume, &QSpinBox::valueChanged, this, &TGroupFileForm::VolumeChanged);
    // Connected after the pages are added, so that building the dialog cannot bring up the message
    // of the folder page.
    connect(pcPages, &QTabWidget::currentChanged, this, &TGroupFileForm::PageChanged);
    connect(btnFolder, &QPushButton::clicked, this, &TGroupFileForm::FolderClick);
    // The scan's buttons only leave their answer in SelectRow. WaitForAnswer polls it, and the
    // assignment itself is done in ScanFile.
    connect(btnAccept, &QPushButton::clicked, this, [this] { SelectRow = TAddFiles::SEL_IS_OK; });
    connect(btnSkip, &QPushButton::clicked, this, [this] { SelectRow = TAddFiles::SKIP_FILE; });
    connect(btnStop, &QPushButton::clicked, this, [this] { SelectRow = TAddFiles::STOP_NOW; });
    connect(btnAll, &QPushButton::clicked, this, [this] {
        const int answer = MessageDlg(
            "This function only works if the names of all the single instrument files includes "
            "either\r\nboth the Bank and Preset numbers or only Preset numbers in the beginning "
            "of the file name.\n" +
                std::string(kExample),
            DlgType::Information, mbOK | mbCancel);
        // Cancel still accepts the selected row for this one file, just as Accept does. Only OK
        // lets the later files with a known row go through without a question.
        SelectRow = answer == mrOk ? TAddFiles::ALL_FILES : TAddFiles::SEL_IS_OK;
    });
}

void TGroupFileForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    pcPages->setCurrentIndex(kFilesPage);
    // Without a preset chooser the button could do nothing, so the hook is tested each time the
    // dialog is shown.
    btnPreset->setEnabled(bool(hooks.ChoosePreset));
    pcPools->setCurrentIndex(0);
    ShowPool(0);
    // A list without a current item would make CurrentRow return -1, and the row buttons would do
    // nothing. A list that already has one keeps it.
    for (QTreeWidget* list : lists)
        if (list->topLevelItemCount() > 0 && !list->currentItem())
            list->setCurrentItem(list->topLevelItem(0));
}

void TGroupFileForm::ShowPool(int bank) {
    // Only two values are kept: 128 for percussion, and 0 for whatever else is passed.
    CurrBank = uint8_t(bank == 128 ? 128 : 0);
    lvFiles = lists[CurrBank == 128];
    // Skipping files by bank is offered for the melodic pool only.
    cbSkipBanks->setEnabled(CurrBank == 0);
    // The volume box still shows a row of the other pool at this point and has to be loaded again.
    RowSelected();
}

int TGroupFileForm::CurrentRow() const {
    // Gives -1 when no item is current, which the callers test before they index the pool.
    return lvFiles->indexOfTopLevelItem(lvFiles->currentItem());
}

std::vector<int> TGroupFileForm::SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < lvFiles->topLevelItemCount(); ++i)
        if (lvFiles->topLevelItem(i)->isSelected()) rows.push_back(i);
    return rows;
}

// Copies a pool row to its list item. Column 0 keeps the program caption from the constructor. The
// row must belong to the shown pool, since the item is looked up in lvFiles.
void TGroupFileForm::ShowRow(int row) {
    const TGroupRow& member = Pool()[size_t(row)];
    QTreeWidgetItem* item = lvFiles->topLevelItem(row);
    item->setText(1, QString::fromStdString(member.FileName));
    item->setText(2, QString::fromStdString(member.PresetName));
    item->setText(3, QString::fromStdString(member.Volume));
    item->setText(4, QString::fromStdString(member.Path));
}

void TGroupFileForm::ClearRow(int row) {
    Pool()[size_t(row)] = TGroupRow{};
    ShowRow(row);
}

void TGroupFileForm::RowSelected() {
    const int row = CurrentRow();
    const bool assigned = row >= 0 && Pool()[size_t(row)].HasAssignment();
    // Without the blocker, setValue would call VolumeChanged, which would write to the row and
    // mark the group as changed just because another row was selected.
    const QSignalBlocker block(seVolume);
    const int volume = row >= 0 ? std::atoi(Pool()[size_t(row)].Volume.c_str()) : 0;
    // An empty or zero volume shows as 100 without being stored. Larger numbers are limited to the
    // box's maximum of 1000 on display.
    seVolume->setValue(volume > 0 ? volume : 100);
    seVolume->setEnabled(assigned);
}

void TGroupFileForm::VolumeChanged(int value) {
    const int row = CurrentRow();
    // Rows without an assignment keep their volume text untouched.
    if (row < 0 || !Pool()[size_t(row)].HasAssignment()) return;
    Pool()[size_t(row)].Volume = std::to_string(value);
    ShowRow(row);
    unsaved = true;
}

void TGroupFileForm::NewClick() {
    for (int row = 0; row < int(Pool().size()); ++row)
        ClearRow(row);
    GrpFile.clear();
    setWindowTitle("Group file");
    lvFiles->scrollToTop();
    unsaved = false;
}

void TGroupFileForm::OpenGroup() {
    // The loop below switches through both pools, so the pool on screen is remembered and shown
    // again at the end.
    const int shown = CurrBank;
    for (int row = 0; row < int(Pool().size()); ++row)
        ClearRow(row);
    if (GrpFile.empty()) return;
    if (LowCaseFileExt(GrpFile).empty()) GrpFile += ".tvgrp";
    setWindowTitle(QString::fromStdString(GrpFile));
    const MemIniFile ini(GrpFile);
    int first = -1;
    for (int bank : {0, 128}) {
        ShowPool(bank);
        // Rows are reset before reading, so that a program the file does not list cannot keep the
        // member of the group opened before.
        for (int row = 0; row < int(Pool().size()); ++row)
            Pool()[size_t(row)] = TGroupRow{};
        const TGroupReadResult read = ReadGroupRows(ini, bank == 128, Pool());
        for (int row = 0; row < int(Pool().size()); ++row)
            ShowRow(row);
        if (read.Missing > 0)
            MessageDlg("There were " + std::to_string(read.Missing) + " missing files in bank " +
                           GroupSection(bank == 128) + "!",
                       DlgType::Error, mbOK);
        // Only the first row of the pool that was on screen matters for the scroll position; with
        // -1 the list goes to row 0.
        if (bank == shown) first = read.FirstRow;
    }
    ShowPool(shown);
    QTreeWidgetItem* item = lvFiles->topLevelItem(first >= 0 ? first : 0);
    lvFiles->setCurrentItem(item);
    lvFiles->scrollToItem(item);
}

void TGroupFileForm::OpenClick() {
    const std::string file = hooks.OpenFile("Open Group", kFilter, ExtractFilePath(GrpFile));
    if (file.empty()) return;
    GrpFile = file;
    OpenGroup();
    // Reset after OpenGroup, because the rows now match the file. A cancelled dialog returns
    // earlier and leaves both the group and the flag as they were.
    unsaved = false;
}

// Tries the folders in order: that of the group file, then that of the default SoundFont unless it
// is the program's own folder, then the manager's first folder, and last the data folder.
std::string TGroupFileForm::SaveStartFolder() const {
    if (!GrpFile.empty()) return ExtractFilePath(GrpFile);
    const std::string defFolder = ExtractFilePath(Sf2Pool().DefSf2FileName());
    if (!defFolder.empty() && !SamePath(defFolder, hooks.ProgramFolder())) return defFolder;
    const std::string first = hooks.ManagerFirstFolder();
    return first.empty() ? hooks.DataFolder() : first;
}

bool TGroupFileForm::AssignMissingPresets(bool drums) {
    // The chooser works on the shown list and on CurrBank, so the pool has to be switched before
    // its rows are walked.
    ShowPool(drums ? 128 : 0);
    for (int row = 0; row < int(Pool().size()); ++row) {
        const TGroupRow& member = Pool()[size_t(row)];
        // Plug-in rows keep what was read: the chooser cannot give them an assignment.
        if (!member.HasFile() || member.HasAssignment() || !member.PluginValue.empty()) continue;
        ChooseRowPreset(row);
        while (!Pool()[size_t(row)].HasAssignment()) {
            MessageDlg("You MUST defined which Preset to use for this Midi Program!",
                       DlgType::Error, mbOK);
            // Without a chooser the row can get no preset: the save stops, the file unchanged.
            if (!hooks.ChoosePreset) return false;
            ChooseRowPreset(row);
        }
    }
    return true;
}

bool TGroupFileForm::SavePool(bool drums) {
    // Presets are completed before the file is touched, so a stop here writes nothing of this
    // pool.
    if (!AssignMissingPresets(drums)) return false;
    const char* pool = drums ? "Percussion pool!" : "Melodic pool!";
    int withFile = 0;
    for (const TGroupRow& member : Pool())
        withFile += member.HasFile() ? 1 : 0;
    if (withFile == 0) {
        MessageDlg(std::string("Nothing to save in the ") + pool, DlgType::Warning, mbOK);
        // An empty pool is no failure: true lets Save go on with the other pool, so a group with
        // melodic rows only can be saved.
        return true;
    }
    int written = 0;
    {
        // The inner block ends the busy cursor before the message with the line count appears.
        BusyCursor busy;
        MemIniFile ini(GrpFile);
        written = WriteGroupRows(ini, drums, Pool());
        if (!ini.UpdateFile()) {
            MessageDlg("Could not write to Group file - access forbidden", DlgType::Error, mbOK);
            // False makes Save stop and keep the unsaved mark, so the user can try again.
            return false;
        }
    }
    MessageDlg(std::string(drums ? "Percussion pool: " : "Melodic pool:") + " Wrote " +
                   std::to_string(written) + " lines.",
               DlgType::Information, mbOK);
    return true;
}

// Returns false when the name dialog is cancelled or a pool is not saved; OkClick then keeps the
// dialog open. A name is asked for when the group has none yet, even for a plain save.
bool TGroupFileForm::Save(bool askName) {
    if (askName || GrpFile.empty()) {
        std::string file = hooks.SaveFile("Save Group", kFilter, SaveStartFolder());
        if (file.empty()) return false;
        if (LowCaseFileExt(file).empty()) file += ".tvgrp";
        GrpFile = file;
    }
    const int shown = CurrBank;
    // The melodic pool goes first, and percussion is not tried after it fails. If only percussion
    // fails, the melodic rows are already in the file, but the group still counts as unsaved.
    const bool ok = SavePool(false) && SavePool(true);
    // SavePool leaves its own pool on screen, so the user's pool is restored before the result is
    // looked at.
    ShowPool(shown);
    if (!ok) return false;
    unsaved = false;
    setWindowTitle(QString::fromStdString(GrpFile));
    if (Sf2Pool().CheckChanged(true)) hooks.RedrawGrid();
    return true;
}

void TGroupFileForm::OkClick() {
    if (unsaved) {
        const int answer =
            MessageDlg("The group has been changed! Do you want to save the changes?",
                       DlgType::Warning, mbYes | mbNo | mbCancel);
        if (answer == mrCancel) return;
        // A save that was cancelled or failed keeps the dialog open, so the edits are not lost. No
        // goes on to close without saving.
        if (answer == mrYes && !Save(false)) return;
    }
    accept();
}

// Asked before a file goes into a row, by the file dialog, row duplication and folder scan alike.
// It shows the reason itself, so callers simply drop a refused file.
bool TGroupFileForm::AcceptableMember(const std::string& file) const {
    if (!GrpFile.empty() && SamePath(file, GrpFile)) {
        MessageDlg("Circular reference: the group file cannot reference itself!", DlgType::Error,
                   mbOK);
        return false;
    }
    // Fields are split at "|" when the group is read.
    if (file.find('|') != std::string::npos) {
        MessageDlg(kInvalidFile, DlgType::Error, mbOK);
        return false;
    }
    return true;
}

// Puts a file into a row with volume 100 and the preset found for bank and the row's program.
// False means that the file did not open, and the row is then unchanged. True does not promise a
// preset: with none found the row holds only the file, unless the chooser supplies one. file must
// not refer to this row's own Path, because the row is reset before file is read again.
bool TGroupFileForm::FillRow(int row, const std::string& file, int bank, bool chooseWhenUnnamed) {
    TSf2Riff* opened = Sf2Pool().GetSF(file, hooks.WarnRomSamples(), false);
    if (!opened) return false;
    const int program = GroupRowProgram(CurrBank == 128, row);
    TGroupRow& member = Pool()[size_t(row)];
    member = TGroupRow{};
    member.Volume = "100";
    member.FileName = ExtractFileName(file);
    member.Path = file;
    member.PresetName = MemberPresetName(*opened, bank, program);
    // Bank and program are stored only along with a preset name; otherwise they keep the values of
    // a fresh row.
    if (!member.PresetName.empty()) {
        member.Bank = bank;
        member.Prst = program;
    }
    ShowRow(row);
    // Released before the chooser runs, since ChooseRowPreset gets and releases the file on its
    // own.
    Sf2Pool().Release(opened);
    if (member.PresetName.empty() && chooseWhenUnnamed) ChooseRowPreset(row);
    return true;
}

void TGroupFileForm::SoundFileClick() {
    const int row = CurrentRow();
    if (row < 0) return;
    const bool selectedOnly = rgAssignTo->checkedId() == kSelectedOnly;
    Sf2DialogRequest request;
    request.Caption = "Assign Sound Source file(s) to program(s)";
    request.FileName = Pool()[size_t(row)].Path;
    request.Bank = CurrBank;
    request.Preset = GroupRowProgram(CurrBank == 128, row);
    // Several files make sense only when they are handed out to selected rows; filling all empty
    // programs uses one file.
    request.MultiSelect = selectedOnly;
    const Sf2DialogResult result = hooks.SoundFontDialog(request);
    if (!result.Ok) return;
    // The dialog's main file is moved to the end: files a, b, c with a as the main file become b,
    // c, a. It is added even when the list does not contain it.
    std::vector<std::string> chosen;
    for (const std::string& f : result.Files)
        if (f != result.FileName) chosen.push_back(f);
    if (!result.FileName.empty()) chosen.push_back(result.FileName);
    std::vector<std::string> files;
    // Refused files are dropped here, before any row is changed, so the others can still be
    // assigned.
    for (const std::string& f : chosen)
        if (AcceptableMember(f)) files.push_back(f);
    if (files.empty()) return;

    size_t next = 0;
    // Walks the pool from the top and stops when the files run out. Several files go one to each
    // taken row, so with 2 files and 3 rows the third is left as it was. A single file leaves next
    // at 0 and is therefore used for every row that is taken.
    for (int r = 0; r < int(Pool().size()) && next < files.size(); ++r) {
        const bool taken =
            selectedOnly ? lvFiles->topLevelItem(r)->isSelected() : !Pool()[size_t(r)].HasFile();
        if (!taken) continue;
        const std::string& file = files.size() > 1 ? files[next++] : files[0];
        if (!FillRow(r, file, CurrBank, true)) MessageDlg(kInvalidFile, DlgType::Error, mbOK);
    }
    RowSelected();
    unsaved = true;
    // Filling all empty programs holds for one use only, so that the next file does not spread
    // over the whole pool by surprise.
    rgAssignTo->button(kSelectedOnly)->setChecked(true);
}

// Makes the row current before anything else, because SetPreset stores the chosen preset in the
// current row.
void TGroupFileForm::ChooseRowPreset(int row) {
    QTreeWidgetItem* item = lvFiles->topLevelItem(row);
    lvFiles->setCurrentItem(item);
    lvFiles->scrollToItem(item);
    const TGroupRow& member = Pool()[size_t(row)];
    // For a plug-in row, or without a chooser, the call ends here with the row merely made
    // current.
    if (IsGroupPluginRow(member.Path) || !hooks.ChoosePreset) return;
    // A row without a file offers the presets of the default SoundFont.
    const std::string file = member.HasFile() ? member.Path : Sf2Pool().DefSf2FileName();
    TSf2Riff* opened = Sf2Pool().GetSF(file, hooks.WarnRomSamples(), false);
    if (!opened) return;
    hooks.ChoosePreset(opened, CurrBank, GroupRowProgram(CurrBank == 128, row),
                       GroupRowCaption(CurrBank == 128, row));
    // Pairs with the GetSF above; the early return before it has nothing to release.
    Sf2Pool().Release(opened);
}

// Stores a chosen preset in the current row of the shown pool and leaves its file and volume
// alone. Without a current row the choice is dropped.
void TGroupFileForm::SetPreset(int Bank, int Prst, const std::string& name) {
    const int row = CurrentRow();
    if (row < 0) return;
    TGroupRow& member = Pool()[size_t(row)];
    member.Bank = Bank;
    member.Prst = Prst;
    member.PresetName = name;
    ShowRow(row);
    // The row may just have got its first assignment, so the volume box has to be enabled.
    RowSelected();
}

void TGroupFileForm::ClearRowsClick() {
    // The rows are collected first, because the loop deselects items as it goes.
    const std::vector<int> rows = SelectedRows();
    for (int row : rows) {
        ClearRow(row);
        lvFiles->topLevelItem(row)->setSelected(false);
    }
    // NoUpdate moves the current item to the first cleared row without selecting it again.
    if (!rows.empty())
        lvFiles->setCurrentItem(lvFiles->topLevelItem(rows.front()), 0,
                                QItemSelectionModel::NoUpdate);
    // Called directly because moving the current item without a selection change sends no signal
    // that would refresh the volume box.
    RowSelected();
    unsaved = true;
}

void TGroupFileForm::DuplicateRowClick() {
    const int row = CurrentRow();
    if (row < 0 || !lvFiles->topLevelItem(row)->isSelected()) return;
    const TGroupRow source = Pool()[size_t(row)];
    if (!source.HasAssignment()) return;
    // Looks downwards for the next row without an assignment: from row 4, with 5 and 6 assigned,
    // the target is row 7. Rows above are not considered, and when none is free below, nothing
    // happens.
    int target = row + 1;
    while (target < int(Pool().size()) && Pool()[size_t(target)].HasAssignment())
        ++target;
    if (target >= int(Pool().size()) || !AcceptableMember(source.Path)) return;
    lvFiles->topLevelItem(row)->setSelected(false);
    lvFiles->setCurrentItem(lvFiles->topLevelItem(target));
    // The file and bank are taken over, but the preset is looked up anew for the target row's own
    // program, so the copy can end up with a different preset from the source.
    if (!FillRow(target, source.Path, source.Bank, true)) {
        MessageDlg(kInvalidFile, DlgType::Error, mbOK);
        return;
    }
    // FillRow sets the volume to 100, so the source's value has to be copied after it.
    Pool()[size_t(target)].Volume = source.Volume;
    ShowRow(target);
    RowSelected();
    unsaved = true;
}

void TGroupFileForm::PageChanged(int page) {
    if (page != kFolderPage) return;
    const int answer = MessageDlg(
        "This function assumes that files in the folder are single instrument files only (not "
        "GM).\r\nAn attempt will be made to determine the Bank and Preset from numbers in the "
        "beginning of the file name.\n" +
            std::string(kExample),
        DlgType::Information, mbOK | mbCancel);
    if (answer != mrOk) {
        // Going back calls this method again with the files page, which returns at its first line.
        pcPages->setCurrentIndex(kFilesPage);
        btnPreset->setEnabled(bool(hooks.ChoosePreset));
        return;
    }
    lblStatus->setText("Start by selecting the folder...");
    // Marks that no scan is waiting for an answer; FolderClick sets its own start value.
    SelectRow = TAddFiles::STOP_NOW;
}

// Switches two opposite sets of buttons. While a scan waits, events still reach the dialog, so
// opening, clearing or closing the group and starting a second scan must be off.
void TGroupFileForm::EnableScan(bool scanning) {
    for (QPushButton* b : {btnAccept, btnAll, btnSkip, btnStop})
        b->setEnabled(scanning);
    for (QPushButton* b : {btnOpen, btnNew, btnOK, btnFolder})
        b->setEnabled(!scanning);
}

// Waits until a button sets SelectRow, and returns false only when the scan is to stop. Skip also
// returns true, so the caller has to test for it.
bool TGroupFileForm::WaitForAnswer() {
    auto asked = std::chrono::steady_clock::now();
    while (SelectRow == TAddFiles::WAITING) {
        // Waits in 20 ms slices that process events; without them the clicks that set SelectRow
        // would never arrive.
        WaitProcessingEvents(20);
        if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(breakMs_))
            continue;
        if (MessageDlg("Taking a break? Want to stop now or try again?", DlgType::Confirmation,
                       mbAbort | mbRetry) == mrAbort)
            SelectRow = TAddFiles::STOP_NOW;
        // The time starts anew after the question, or it would come up again at the next slice.
        asked = std::chrono::steady_clock::now();
    }
    return SelectRow != TAddFiles::STOP_NOW;
}

void TGroupFileForm::ScanFile(const std::string& file, bool& all) {
    const bool drums = CurrBank == 128;
    // Only a test that the file can be read, released at once; FillRow gets it again later. An
    // unreadable file is thus reported before the user is asked for a row, and the scan goes on.
    if (TSf2Riff* readable = Sf2Pool().GetSF(file, hooks.WarnRomSamples(), false))
        Sf2Pool().Release(readable);
    else
        return void(MessageDlg(file + " - " + kInvalidFile, DlgType::Error, mbOK));
    const TScanNumber number = ScanFileNumber(file, drums, cbSkipBanks->isChecked());
    if (number.Skip) return;
    int row = -1;
    // In the melodic pool the program number is the row itself, so program 2 is row 2. Drum
    // programs are mapped by DrumKitIndex. A negative row means that the name gave no place for
    // the file.
    if (number.Program >= 0) row = drums ? DrumKitIndex(number.Program) : number.Program;
    if (row >= 0) {
        lvFiles->clearSelection();
        lvFiles->setCurrentItem(lvFiles->topLevelItem(row));
        lvFiles->scrollToItem(lvFiles->topLevelItem(row));
    }
    // Even after All, a file without a known row still needs an answer, as there is nothing to
    // place it by.
    if (!all || row < 0) {
        SelectRow = TAddFiles::WAITING;
        lblStatus->setText(
            QString::fromStdString("Select program (row) for file " + ExtractFileName(file)));
        if (!WaitForAnswer() || SelectRow == TAddFiles::SKIP_FILE) return;
        if (SelectRow == TAddFiles::ALL_FILES) all = true;
    }
    // Read only now, because the user may have picked another row while the scan waited. With
    // several rows selected the topmost one gets the file, and with none the file is passed over.
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) return;
    const int target = selected.front();
    if (!FillRow(target, file, CurrBank, true)) {
        MessageDlg(file + " - " + kInvalidFile, DlgType::Error, mbOK);
        return;
    }
    // Moves on to the next row, so that a following file without a number is offered the row
    // below. After the last row the selection stays where it is.
    if (target + 1 < lvFiles->topLevelItemCount())
        lvFiles->setCurrentItem(lvFiles->topLevelItem(target + 1));
}

void TGroupFileForm::FolderClick() {
    const std::string folder = hooks.BrowseFolder(ExtractFilePath(Sf2Pool().DefSf2FileName()));
    if (folder.empty()) return;
    EnableScan(true);
    // PageChanged left STOP_NOW here, which would end the loop after the first file that needs no
    // answer.
    SelectRow = TAddFiles::SEL_IS_OK;
    bool all = false;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().string();
        if (!entry.is_regular_file(ec) || !SupportedSoundSourceType(file) || IsGroupPluginRow(file))
            continue;
        if (!AcceptableMember(file)) continue;
        // An exception from reading a file ends the whole scan, while a file that merely fails to
        // open is reported in ScanFile and the next one follows. Rows filled so far are kept.
        try {
            ScanFile(file, all);
        } catch (const std::exception&) {
            MessageDlg(file + " - " + kInvalidFile, DlgType::Error, mbOK);
            break;
        }
        if (SelectRow == TAddFiles::STOP_NOW) break;
    }
    EnableScan(false);
    // Set after each scan, whether it ran to the end or was stopped, since rows may have been
    // filled before the stop.
    unsaved = true;
    SelectRow = TAddFiles::STOP_NOW;
    lblStatus->setText("DONE");
}

} // namespace tv
