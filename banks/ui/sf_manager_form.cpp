/*
 * Searches the manager's folders for presets of one GM program or drum kit, lists the hits,
 * previews the selected one and hands its file to a track. UpdateList fills rows_, AddRows sorts
 * them and copies them to the tree, and selecting a row makes RowChanged load its file from the
 * pool and start the preview. Tree row i must stay rows_[i], with currItem as the row last
 * handled. selSf2File is the one file held from the pool and is given back before another is
 * taken. Playback, engine, keyboard and track access go through hooks.
 */
#include "banks/ui/sf_manager_form.h"

#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "banks/ui/event_wait.h"
#include "core/names.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tv {

namespace {

// The values double as the button ids in previewChoice, so they must follow the order in which the
// constructor adds the radio buttons.
enum Preview { kNothing = 0, kMiddleC = 1, kArpeggio = 2 };
// Semitones above middle C: the keys are 60, 64, 67, 72, 67, 64, and then the round starts again.
constexpr std::array<int, 6> kArpeggioSteps = {0, 4, 7, 12, 7, 4};
constexpr int kMiddleCKey = 60;
// A note held by a pedal never ends: the wait for silence gives up after this many rounds.
constexpr int kSilenceRounds = 30;

QString Caption(int program, const std::string& name) {
    return QString::fromStdString(Format("%.3d %s", program, name.c_str()));
}

// Columns 1 to 3 return a reference into the row, the bank column one into bankText, which the
// caller must keep alive. The padding makes text order match number order: "008" sorts before
// "128", while "8" would sort after it.
const std::string& RowText(const TSearchRow& row, int column, std::string& bankText) {
    switch (column) {
    case 1:
        return row.PresetName;
    case 2:
        return row.FileName;
    case 3:
        return row.Path;
    default:
        bankText = Format("%.3d", row.Bank);
        return bankText;
    }
}

} // namespace

// Builds the widgets, connects them and fills the folder list last. No search runs here:
// FillFolders blocks the list's signals, and choosing a folder row only updates the buttons. The
// first search starts from showEvent.
TSFManagerForm::TSFManagerForm(TSoundFileManager& manager, QWidget* parent)
    : QDialog(parent), manager_(manager) {
    setObjectName("TSFManagerForm");
    setWindowTitle("Sound File and Presets Manager");

    lbFolders = new QListWidget;
    lbFolders->setObjectName("lbFolders");
    lbFolders->setMaximumHeight(140);
    btnAddFolder = new QPushButton("Add...");
    btnAddFolder->setObjectName("btnAddFolder");
    btnDropFolder = new QPushButton("Drop");
    btnDropFolder->setObjectName("btnDropFolder");
    btnHideFolder = new QPushButton("Hide/Unhide");
    btnHideFolder->setObjectName("btnHideFolder");
    btnSearchNow = new QPushButton("Search now");
    btnSearchNow->setObjectName("btnSearchNow");
    auto* folderButtons = new QVBoxLayout;
    for (QPushButton* b : {btnAddFolder, btnDropFolder, btnHideFolder, btnSearchNow})
        folderButtons->addWidget(b);
    folderButtons->addStretch();

    GroupBox1 = new QGroupBox("General Midi (GM) Presets (select one)");
    Label1 = new QLabel("Melodic presets (banks 0-127)");
    Label2 = new QLabel("Percussion presets (= Bank 128)");
    btnMelodics = new QPushButton("000 Acoustic Grand");
    btnMelodics->setObjectName("btnMelodics");
    // The "tag" property holds the program number that searches and previews read; the button text
    // is only its caption. Both must be changed together.
    btnMelodics->setProperty("tag", 0);
    btnPercussion = new QPushButton("000 Standard 1");
    btnPercussion->setObjectName("btnPercussion");
    btnPercussion->setProperty("tag", 0);
    auto* programs = new QGridLayout(GroupBox1);
    programs->addWidget(Label1, 0, 0);
    programs->addWidget(btnMelodics, 1, 0);
    programs->addWidget(Label2, 0, 1);
    programs->addWidget(btnPercussion, 1, 1);
    programs->setRowStretch(2, 1);

    lvSFFiles = new QTreeWidget;
    lvSFFiles->setObjectName("lvSFFiles");
    lvSFFiles->setRootIsDecorated(false);
    lvSFFiles->setHeaderLabels({"Bank", "Preset name", "File name", "Path"});
    lvSFFiles->setToolTip("Click on a column header to sort");
    // Qt's own sorting stays off, because it would reorder the tree without rows_. The clickable
    // header only reports the column to SortClick, which sorts both.
    lvSFFiles->header()->setSectionsClickable(true);
    lvSFFiles->setColumnWidth(0, 50);
    lvSFFiles->setColumnWidth(1, 170);
    lvSFFiles->setColumnWidth(2, 170);

    rgPreview = new QGroupBox("Automatic Preview Play");
    rgPreview->setObjectName("rgPreview");
    previewChoice = new QButtonGroup(this);
    auto* previewLayout = new QVBoxLayout(rgPreview);
    // Ids 0, 1 and 2 go to the texts in this order and must match the Preview enum.
    int id = 0;
    for (const char* text : {"Nothing", "Middle C", "C-E-G-C'"}) {
        auto* radio = new QRadioButton(text);
        previewChoice->addButton(radio, id++);
        previewLayout->addWidget(radio);
    }
    previewChoice->button(kNothing)->setChecked(true);

    btnInfo = new QPushButton("SF Info");
    btnInfo->setObjectName("btnInfo");
    btnPlay = new QPushButton("Play");
    btnPlay->setObjectName("btnPlay");
    btnAssignToTrack = new QPushButton("Assign to track");
    btnAssignToTrack->setObjectName("btnAssignToTrack");
    btnClose = new QPushButton("Close");
    btnClose->setObjectName("btnClose");
    auto* actions = new QVBoxLayout;
    actions->addWidget(rgPreview);
    for (QPushButton* b : {btnInfo, btnPlay, btnAssignToTrack})
        actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(btnClose);

    // An empty, hidden host for the keyboard that showEvent docks through a hook.
    paKeyboard = new QWidget;
    paKeyboard->setObjectName("paKeyboard");
    paKeyboard->setLayout(new QVBoxLayout);
    paKeyboard->layout()->setContentsMargins(0, 0, 0, 0);
    paKeyboard->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(lbFolders, 1);
    top->addLayout(folderButtons);
    top->addWidget(GroupBox1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(lvSFFiles, 1);
    middle->addLayout(actions);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(middle, 1);
    main->addWidget(paKeyboard);
    resize(860, 520);

    // One note each half second, so a full round of six steps takes three seconds.
    CEGC = new QTimer(this);
    CEGC->setInterval(500);
    connect(CEGC, &QTimer::timeout, this, &TSFManagerForm::ArpeggioStep);

    connect(lbFolders, &QListWidget::itemChanged, this, &TSFManagerForm::FolderChecked);
    connect(lbFolders, &QListWidget::currentRowChanged, this, [this] { EnableButtons(); });
    connect(btnAddFolder, &QPushButton::clicked, this, &TSFManagerForm::AddFolderClick);
    connect(btnDropFolder, &QPushButton::clicked, this, &TSFManagerForm::DropFolderClick);
    connect(btnHideFolder, &QPushButton::clicked, this, &TSFManagerForm::HideFolderClick);
    connect(btnSearchNow, &QPushButton::clicked, this, &TSFManagerForm::UpdateList);
    connect(btnMelodics, &QPushButton::clicked, this, &TSFManagerForm::MelodicsClick);
    connect(btnPercussion, &QPushButton::clicked, this, &TSFManagerForm::PercussionClick);
    connect(lvSFFiles->header(), &QHeaderView::sectionClicked, this, &TSFManagerForm::SortClick);
    connect(lvSFFiles, &QTreeWidget::currentItemChanged, this, &TSFManagerForm::RowChanged);
    // idClicked comes from clicks alone. PlayClick and hideEvent can therefore set the choice back
    // to "Nothing" by code without running PreviewChanged.
    connect(previewChoice, &QButtonGroup::idClicked, this, &TSFManagerForm::PreviewChanged);
    connect(btnInfo, &QPushButton::clicked, this, &TSFManagerForm::InfoClick);
    connect(btnPlay, &QPushButton::clicked, this, &TSFManagerForm::PlayClick);
    connect(btnAssignToTrack, &QPushButton::clicked, this, &TSFManagerForm::AssignClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    FillFolders();
    if (lbFolders->count() > 0) lbFolders->setCurrentRow(0);
    EnableButtons();
}

// The pool must get its file back even if the dialog goes away without being hidden first. After a
// normal close the pointer is already null and nothing happens.
TSFManagerForm::~TSFManagerForm() {
    ReleaseFile();
}

// Takes milliseconds. A running arpeggio goes on at the new pace.
void TSFManagerForm::SetArpeggioInterval(int ms) {
    CEGC->setInterval(ms);
}

// Signals are blocked so that clearing the list doesn't run EnableButtons on a half-filled one. No
// row is current afterwards, so callers choose one themselves.
void TSFManagerForm::FillFolders() {
    const QSignalBlocker block(lbFolders);
    lbFolders->clear();
    for (const TSoundFolder& folder : manager_.Folders) {
        auto* item =
            new QListWidgetItem(QString::fromStdString(TSoundFileManager::FolderText(folder)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(folder.Checked ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, folder.Subfolders ? 1 : 0);
        lbFolders->addItem(item);
    }
}

void TSFManagerForm::FolderChecked(QListWidgetItem* item) {
    const int row = lbFolders->row(item);
    if (row < 0 || size_t(row) >= manager_.Folders.size()) return;
    // itemChanged reports more than ticks, and ToggleHidden takes no target state. Without this
    // comparison an unrelated item change would flip the folder and start a search.
    if (manager_.Folders[size_t(row)].Checked == (item->checkState() == Qt::Checked)) return;
    manager_.ToggleHidden(size_t(row));
    UpdateList();
}

// Only flips the tick. The resulting itemChanged leads to FolderChecked, which updates the manager
// and searches again.
void TSFManagerForm::HideFolderClick() {
    QListWidgetItem* item = lbFolders->currentItem();
    if (!item) return;
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Browsing starts at the selected folder, else at the path remembered in the ini file, else at the
// default SoundFont's folder.
void TSFManagerForm::AddFolderClick() {
    std::string start;
    const std::string defFolder = ExtractFilePath(hooks.DefaultSoundFont());
    if (const int row = lbFolders->currentRow(); row >= 0 && size_t(row) < manager_.Folders.size())
        start = manager_.Folders[size_t(row)].Path;
    else
        start = DirectIniFile(manager_.IniFileName).ReadString("FolderHistory SF2", "1", defFolder);
    if (start.empty()) start = defFolder;
    std::string folder = hooks.BrowseFolder("Choose a folder with SoundFonts", start);
    if (folder.empty()) return;
    // "/sf2/" becomes "/sf2", so the comparison with the manager's paths below can match. The size
    // test keeps the root "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const bool subfolders =
        MessageDlg("Include subfoders?", DlgType::Confirmation, mbYes | mbNo) == mrYes;
    manager_.AddFolder(folder, subfolders);
    FillFolders();
    for (size_t i = 0; i < manager_.Folders.size(); ++i)
        if (manager_.Folders[i].Path == folder) {
            // The row must be current before HideFolderClick, which works on the current item. An
            // entry found unticked is ticked this way, so that adding a folder also shows it.
            lbFolders->setCurrentRow(int(i));
            if (!manager_.Folders[i].Checked) HideFolderClick();
        }
    UpdateList();
}

void TSFManagerForm::DropFolderClick() {
    const int row = lbFolders->currentRow();
    if (row < 0 || size_t(row) >= manager_.Folders.size()) return;
    manager_.DropFolder(size_t(row));
    FillFolders();
    // Dropping row 2 selects row 1, and dropping row 0 selects the new first row, if there is one.
    lbFolders->setCurrentRow(std::max(0, row - 1));
    UpdateList();
}

void TSFManagerForm::MelodicsClick() {
    const int current = btnMelodics->property("tag").toInt();
    const std::optional<int> chosen = hooks.ChooseGmProgram(current);
    // The range check guards the index into GMProgramNames below.
    if (!chosen || *chosen == current || *chosen < 0 || *chosen > 127) return;
    showMelodic = true;
    btnMelodics->setProperty("tag", *chosen);
    btnMelodics->setText(Caption(*chosen, GMProgramNames()[size_t(*chosen)]));
    UpdateList();
}

void TSFManagerForm::PercussionClick() {
    const std::optional<int> chosen = hooks.ChooseDrumKit(btnPercussion->property("tag").toInt());
    // Choosing the kit already shown isn't refused: that is how the list turns from melodic
    // presets to percussion without a change of kit.
    if (!chosen || *chosen < 0 || *chosen > 127) return;
    showMelodic = false;
    btnPercussion->setProperty("tag", *chosen);
    btnPercussion->setText(Caption(*chosen, DrumPatch(*chosen)));
    UpdateList();
}

// Starts from nothing: the file is given back and the rows are dropped before the search, and the
// first hit is selected at the end. While Updating is set, RowChanged ignores the selection
// changes that clearing the tree causes.
void TSFManagerForm::UpdateList() {
    Updating = true;
    // With -1 even row 0 counts as new when it is selected below, so its file gets loaded.
    currItem = -1;
    ReleaseFile();
    StopPreview();
    for (QPushButton* b : {btnAddFolder, btnDropFolder, btnHideFolder, btnInfo, btnClose, btnPlay})
        b->setEnabled(false);
    lvSFFiles->clear();
    rows_.clear();
    // A failed search leaves rows_ empty, and the dialog goes on with an empty list.
    try {
        const int program = (showMelodic ? btnMelodics : btnPercussion)->property("tag").toInt();
        rows_ = manager_.SearchFolders(uint8_t(program), showMelodic);
    } catch (const std::exception&) {
        ods("UpdateList exception");
    }
    AddRows();
    // Must be reset before the first row is selected, or RowChanged would ignore it and no file
    // would be loaded.
    Updating = false;
    EnableButtons();
    if (!rows_.empty()) lvSFFiles->setCurrentItem(lvSFFiles->topLevelItem(0));
}

// Sorts rows_ itself and then copies it, which keeps tree and rows_ in step. The stable sort keeps
// the former order among equal keys, so sorting by name and then by bank leaves the names in order
// within a bank. A sortCol outside 0 to 3 leaves the order alone.
void TSFManagerForm::AddRows() {
    const int column = manager_.sortCol;
    if (column >= 0 && column <= 3)
        std::stable_sort(rows_.begin(), rows_.end(),
                         [column](const TSearchRow& a, const TSearchRow& b) {
                             // Two buffers, because two bank texts in one string would always
                             // compare equal. The comparison is by character code, so "Zither"
                             // comes before "accordion".
                             std::string ta, tb;
                             return RowText(a, column, ta) < RowText(b, column, tb);
                         });
    const QSignalBlocker block(lvSFFiles);
    lvSFFiles->clear();
    for (const TSearchRow& row : rows_) {
        auto* item = new QTreeWidgetItem({QString::fromStdString(Format("%.3d", row.Bank)),
                                          QString::fromStdString(row.PresetName),
                                          QString::fromStdString(row.FileName),
                                          QString::fromStdString(row.Path)});
        lvSFFiles->addTopLevelItem(item);
    }
}

// Reorders the rows without a new search, so the loaded file and a running arpeggio carry on.
void TSFManagerForm::SortClick(int column) {
    manager_.SetSortColumn(column);
    const bool arpeggio = CEGC->isActive();
    Updating = true;
    const int selected = currItem;
    AddRows();
    // The rows moved: the selected file stays, its row is found again by path.
    if (selected >= 0 && selSf2File)
        for (int i = 0; i < lvSFFiles->topLevelItemCount(); ++i)
            if (rows_[size_t(i)].Path == selSf2File->FileName) {
                // Moving the selection must not reach RowChanged, which would release the file and
                // start the preview afresh.
                const QSignalBlocker block(lvSFFiles);
                lvSFFiles->setCurrentItem(lvSFFiles->topLevelItem(i));
                currItem = i;
            }
    Updating = false;
    if (arpeggio) CEGC->start();
    EnableButtons();
}

// Works everything out from the current state, so call it after any change to Playing, the rows or
// the folder selection. During playback Info, Close and the Play button, then labelled "Stop",
// remain usable.
void TSFManagerForm::EnableButtons() {
    const bool rows = lvSFFiles->topLevelItemCount() > 0;
    const bool folder = lbFolders->currentRow() >= 0;
    btnAddFolder->setEnabled(!Playing);
    btnSearchNow->setEnabled(!Playing);
    lvSFFiles->setEnabled(!Playing);
    btnMelodics->setEnabled(!Playing);
    btnPercussion->setEnabled(!Playing);
    btnDropFolder->setEnabled(folder && !Playing);
    btnHideFolder->setEnabled(folder && !Playing);
    btnAssignToTrack->setEnabled(rows && hooks.CanAssign() && !Playing);
    rgPreview->setEnabled(rows && !Playing);
    btnInfo->setEnabled(rows);
    btnClose->setEnabled(true);
    // Stays enabled during playback whatever CanPlay says, or there would be no way to stop.
    btnPlay->setEnabled(Playing || hooks.CanPlay());
    btnPlay->setText(Playing ? "Stop" : "Play");
}

// The first wait is unconditional and gives the released keys time to take effect. Up to 30 more
// follow while notes sound, 31 at most.
void TSFManagerForm::WaitLiveSilent() {
    WaitProcessingEvents(100);
    for (int round = 0; round < kSilenceRounds && hooks.LiveNotesSounding(); ++round)
        WaitProcessingEvents(100);
}

// Pairs each GetSF with one DeleteSF. Setting the pointer to null makes repeated calls harmless.
void TSFManagerForm::ReleaseFile() {
    if (selSf2File) Sf2Pool().DeleteSF(selSf2File);
    selSf2File = nullptr;
}

// Looked up afresh for each use and never stored, so no preset pointer is left over after
// ReleaseFile. Null when no file is loaded or the file lacks this bank and preset.
RPresetData* TSFManagerForm::Preset() const {
    RPresetData* found = nullptr;
    if (selSf2File)
        selSf2File->GetRPresetData(uint16_t(bank), uint16_t(preset), true, false, found);
    return found;
}

// Skips changes made during a rebuild and the row already handled. Otherwise it silences the old
// preset, swaps the file and starts the preview that is chosen.
void TSFManagerForm::RowChanged() {
    const int row = lvSFFiles->indexOfTopLevelItem(lvSFFiles->currentItem());
    if (Updating || row == currItem) return;
    CEGC->stop();
    // The order matters: keys off, wait for silence, drop the channels' presets, and only then
    // release the file, since sounding notes may still depend on its data.
    if (hooks.LiveRunning()) {
        hooks.LiveKeysOff();
        WaitLiveSilent();
        hooks.DropChannelPresets();
    }
    ReleaseFile();
    // Stored before the range check, so that "no row" (-1) is remembered as well.
    currItem = row;
    if (row < 0 || size_t(row) >= rows_.size()) return;
    selSf2File = Sf2Pool().GetSF(rows_[size_t(row)].Path, false, true);
    // Preset() reads both members, so they must be set before it is called. The program comes from
    // the active button, the bank from the row.
    preset = (showMelodic ? btnMelodics : btnPercussion)->property("tag").toInt();
    bank = rows_[size_t(row)].Bank;
    RPresetData* found = Preset();
    // StartPreviewEngine stands last in the condition, so the engine isn't started when there is
    // nothing to play or a song is being rendered.
    const int choice = previewChoice->checkedId();
    if (!found || choice == kNothing || hooks.SongRenderRunning() || !hooks.StartPreviewEngine())
        return;
    if (choice == kMiddleC) {
        hooks.PlayNote(found, kMiddleCKey, 100);
    } else {
        // The first note sounds at once and the timer brings the rest. -1 says that no earlier
        // note has to be ended.
        arpStep_ = 0;
        arpNote_ = -1;
        ArpeggioStep();
        CEGC->start();
    }
}

// Ends the previous note with velocity 0 and plays the next. The first call plays 60, the second
// ends 60 and plays 64, and after the sixth arpStep_ is back at 0. The timer stops itself when the
// preset is gone or a song render has begun.
void TSFManagerForm::ArpeggioStep() {
    RPresetData* found = Preset();
    if (!found || hooks.SongRenderRunning()) return CEGC->stop();
    if (arpNote_ >= 0) hooks.PlayNote(found, arpNote_, 0);
    arpNote_ = kMiddleCKey + kArpeggioSteps[size_t(arpStep_)];
    arpStep_ = (arpStep_ + 1) % int(kArpeggioSteps.size());
    hooks.PlayNote(found, arpNote_, 100);
}

void TSFManagerForm::StopPreview() {
    CEGC->stop();
    arpNote_ = -1;
}

void TSFManagerForm::PreviewChanged(int choice) {
    if (choice != kNothing) {
        const int row = currItem;
        currItem = -1; // the row is previewed again
        // This row is normally current already, so no signal follows and RowChanged is called
        // directly. Should a signal come, the second call finds the row unchanged and returns.
        lvSFFiles->setCurrentItem(lvSFFiles->topLevelItem(row));
        RowChanged();
        return;
    }
    StopPreview();
    hooks.RecreatePreviewEngine();
}

// Opens the file separately from the pool, so the preview's file isn't touched.
void TSFManagerForm::InfoClick() {
    const int row = lvSFFiles->indexOfTopLevelItem(lvSFFiles->currentItem());
    if (row < 0 || size_t(row) >= rows_.size()) return;
    const std::string& file = rows_[size_t(row)].Path;
    const auto info = TSf2Riff::Create(file, false, true);
    if (info->FileType == ftype::Unreadable) {
        MessageDlg("Unknown file", DlgType::Error, mbOK);
        return;
    }
    std::string text = "File = " + file + "\nInternal name = " + info->INAM + "\n" +
                       Format("SF spec version = %d.%d\n", info->ifil.wMajor, info->ifil.wMinor);
    const std::pair<const char*, const std::string*> texts[] = {{"Creation Tool = ", &info->ISFT},
                                                                {"Copyright = ", &info->ICOP},
                                                                {"Creation Time = ", &info->ICRD},
                                                                {"Comments = ", &info->ICMT},
                                                                {"Engineers = ", &info->IENG}};
    // Text fields the file leaves empty get no line.
    for (const auto& [label, value] : texts)
        if (!value->empty()) text += label + *value + "\n";
    // Opened for its headers only: the preset list ends with the terminal record.
    const size_t presets = info->PHDR.empty() ? info->AllPresets.size() : info->PHDR.size() - 1;
    text += "Number of presets = " + std::to_string(presets);
    ShowMessage(text);
}

// One button starts and stops. Before a start the preview is shut down; on a stop only the hook is
// called, and Playing stays set until PlayStopped clears it.
void TSFManagerForm::PlayClick() {
    if (!Playing) {
        StopPreview();
        previewChoice->button(kNothing)->setChecked(true);
        hooks.StopPreviewEngine();
        Playing = true;
    }
    hooks.PlaySpeakers();
    EnableButtons();
}

void TSFManagerForm::PlayStopped() {
    Playing = false;
    EnableButtons();
}

void TSFManagerForm::AssignClick() {
    if (selSf2File) hooks.AssignToTrack(selSf2File->FileName);
}

// The keyboard is docked only while neither a song render nor the live engine runs. Its callback
// asks for the preset at each call and so follows the selected row.
void TSFManagerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!hooks.SongRenderRunning() && !hooks.LiveRunning()) {
        keyboardDocked_ = hooks.DockKeyboard(paKeyboard, [this] { return Preset(); });
        paKeyboard->setVisible(keyboardDocked_);
    }
    Playing = false;
    // hideEvent gave the file back but kept the rows and currItem. Taking the file again restores
    // the old selection without playing a preview.
    if (currItem >= 0 && size_t(currItem) < rows_.size() && !selSf2File)
        selSf2File = Sf2Pool().GetSF(rows_[size_t(currItem)].Path, false, true);
    const int program = hooks.FocusedProgram();
    // A different program on the focused track makes the old hits useless, so they are dropped and
    // the empty list leads to a new search below.
    if (program >= 0 && program <= 127 && program != btnMelodics->property("tag").toInt()) {
        btnMelodics->setProperty("tag", program);
        btnMelodics->setText(Caption(program, GMProgramNames()[size_t(program)]));
        lvSFFiles->clear();
        rows_.clear();
        currItem = -1;
        ReleaseFile();
    }
    EnableButtons();
    // Put off to the event loop, so the search doesn't hold up this event. The dialog may be
    // hidden again by then, hence the visibility test; a list that still has rows is kept.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && lvSFFiles->topLevelItemCount() == 0) UpdateList();
    });
}

// The preview engine is stopped and the keyboard undocked before the file is released, as both
// work with its presets. The rows stay for the next showing.
void TSFManagerForm::hideEvent(QHideEvent* event) {
    StopPreview();
    previewChoice->button(kNothing)->setChecked(true);
    btnPlay->setEnabled(false);
    hooks.StopPreviewEngine();
    if (keyboardDocked_) hooks.UndockKeyboard();
    keyboardDocked_ = false;
    paKeyboard->hide();
    ReleaseFile();
    btnPlay->setEnabled(hooks.CanPlay());
    hooks.FoldersShown();
    QDialog::hideEvent(event);
}

// Passes the key to the first widget inside paKeyboard. Escape is left to QDialog, so it still
// closes the dialog. sendEvent returns only after delivery, which lets the copied event live on
// the stack.
bool TSFManagerForm::ForwardKey(QKeyEvent* event) {
    QWidget* keys = keyboardDocked_ ? paKeyboard->findChild<QWidget*>() : nullptr;
    if (!keys || event->key() == Qt::Key_Escape) return false;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                   event->isAutoRepeat());
    QCoreApplication::sendEvent(keys, &copy);
    return true;
}

void TSFManagerForm::keyPressEvent(QKeyEvent* event) {
    if (!ForwardKey(event)) QDialog::keyPressEvent(event);
}

// Releases take the same path as presses, so the docked keyboard also learns when a key goes up.
void TSFManagerForm::keyReleaseEvent(QKeyEvent* event) {
    if (!ForwardKey(event)) QDialog::keyReleaseEvent(event);
}

} // namespace tv
