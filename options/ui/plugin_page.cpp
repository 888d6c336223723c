/*
 * Builds the controls of one plug-in page and runs its commands on three things it does not own:
 * the options' folder list, the registry's effect or instrument records, and optionally the other
 * page. Folder commands change folders_ first, then write the section and refill the list box,
 * because a row of the box is used directly as an index into folders_. Scans and removals go to
 * the registry, and the grid shows the records that result. The kind chosen at construction
 * decides the texts, the ini section, the record list and the registry's current row.
 */
#include "options/ui/plugin_page.h"

#include "options/ui/plugin_grid.h"
#include "platform/ui_host.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/open_vst_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint = {}) {
    // The parent owns the button, so callers just keep the pointer.
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    return button;
}

// Both tables in Texts fill these fields by position, and the fields share one type, so a swapped
// pair would still compile. Keep the order of fields and tables the same.
struct PageTexts {
    const char* panel;
    const char* panelName;
    const char* list;
    const char* subfolders;
    const char* drop;
    const char* grid;
    const char* gridHint;
    const char* all;
    const char* addTitle;
    const char* otherQuestion;
};

const PageTexts& Texts(PluginKind kind) {
    static const PageTexts effects{"VST Folders",
                                   "pnlVSTFolders",
                                   "lbVSTEFolders",
                                   "cbVSTESubfolders",
                                   "btnDropFolder",
                                   "sgVSTEffs",
                                   "Dbl-click to add to chain",
                                   "cbAll1",
                                   "Add VST effects folder",
                                   "Do you want to add VST Instruments as well?"};
    static const PageTexts instruments{"VSTI Folders",
                                       "pnlVSTIFolders",
                                       "lbVSTIFolders",
                                       "cbVSTISubfolders",
                                       "btnDropVSTIFolder",
                                       "sgVSTInsts",
                                       "Dbl-click to assign to track",
                                       "cbAll2",
                                       "Add VST instruments folder",
                                       "Do you want to add VST Effects as well?"};
    return kind == PluginKind::Effects ? effects : instruments;
}

std::string ChooseFolderInDialog(QWidget* parent, const std::string& title,
                                 const std::string& start) {
    return QFileDialog::getExistingDirectory(parent, QString::fromStdString(title),
                                             QString::fromStdString(start))
        .toStdString();
}

} // namespace

// The registry, the folder list and the hooks are kept by reference and must outlive the page
// object, while the ini file name is the page's own. The order of the body matters at its end:
// ShowFolders and ListsChanged use the buttons and the grid, so they run once those exist.
TPluginPage::TPluginPage(PluginKind kind, QWidget& page, TPluginRegistry& registry,
                         FolderList& folders, std::string iniFileName, const PluginPageHooks& hooks)
    : QObject(&page), kind_(kind), registry_(registry), folders_(folders),
      iniFileName_(std::move(iniFileName)), hooks_(hooks) {
    const PageTexts& t = Texts(kind);
    const bool effects = kind == PluginKind::Effects;
    auto* column = new QVBoxLayout(&page);

    pnlFolders = new QGroupBox(t.panel, &page);
    pnlFolders->setObjectName(t.panelName);
    auto* folderRow = new QHBoxLayout(pnlFolders);
    lbFolders = new QListWidget(pnlFolders);
    lbFolders->setObjectName(t.list);
    // A few folders in view; the grid takes the rest of the page.
    lbFolders->setMaximumHeight(lbFolders->fontMetrics().height() * 6);
    folderRow->addWidget(lbFolders, 1);
    auto* folderButtons = new QVBoxLayout;
    cbSubfolders = new QCheckBox("Include subfolders", pnlFolders);
    cbSubfolders->setObjectName(t.subfolders);
    cbSubfolders->setChecked(true);
    btnDropFolder = Button(pnlFolders, t.drop, "Drop folder");
    btnRefresh =
        Button(pnlFolders, effects ? "btnRefreshFolder" : "btnRefreshVSTIFolder", "Refresh");
    btnAddFolder = Button(pnlFolders, effects ? "btnAddFolder" : "btnAddVSTIFolder", "Add...");
    for (QWidget* w : {static_cast<QWidget*>(cbSubfolders), static_cast<QWidget*>(btnDropFolder),
                       static_cast<QWidget*>(btnRefresh), static_cast<QWidget*>(btnAddFolder)})
        folderButtons->addWidget(w);
    folderButtons->addStretch();
    folderRow->addLayout(folderButtons);
    column->addWidget(pnlFolders);

    grid = new PluginGrid(Records(), t.grid, t.gridHint, &page);
    column->addWidget(grid, 1);

    commands = new QHBoxLayout;
    cbAll = new QCheckBox("All", &page);
    cbAll->setObjectName(t.all);
    btnRemove = Button(&page, effects ? "btnRemoveEffect" : "btnRemoveInstr", "Remove file(s)",
                       "Remove the selected files from the list");
    btnAddSingle = Button(&page, effects ? "btnAddSingle" : "btnAddSingleInstr", "Add file",
                          "Look for and add a file to the list");
    commands->addWidget(cbAll);
    commands->addWidget(btnRemove);
    commands->addWidget(btnAddSingle);
    commands->addStretch();
    column->addLayout(commands);

    connect(lbFolders, &QListWidget::itemSelectionChanged, this, [this] { FoldersUpdate(); });
    connect(btnAddFolder, &QPushButton::clicked, this, [this] { btnAddFolderClick(); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { btnRefreshFolderClick(); });
    connect(btnDropFolder, &QPushButton::clicked, this, [this] { btnDropFolderClick(); });
    connect(btnAddSingle, &QPushButton::clicked, this, [this] { btnAddSingleClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    // Keeps the registry's current row equal to the grid's. An invalid index, which means no
    // current row, leaves the registry's value as it was.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) SelectedRowOfRegistry() = current.row();
            });
    ShowFolders();
    ListsChanged();
}

// Defined here because the header only declares TfOpenVSTDialog, and the unique_ptr needs the
// complete type to delete it.
TPluginPage::~TPluginPage() = default;

TVstRecordList& TPluginPage::Records() const {
    return kind_ == PluginKind::Effects ? registry_.VstEffects : registry_.VstInsts;
}

// Refills the box and finds the selected line again by its text, since indexes shift when a line
// is removed. The old text is read from the box and not from folders_, which may already have
// changed. After a drop the text is no longer found, so nothing is selected and the buttons go
// grey.
void TPluginPage::ShowFolders() {
    const int selected = SelectedFolder();
    const std::string kept = selected >= 0 ? lbFolders->item(selected)->text().toStdString() : "";
    lbFolders->clear();
    for (const FolderLine& line : folders_)
        lbFolders->addItem(QString::fromStdString(line.Text));
    const int again = IndexOfFolderLine(folders_, kept);
    if (again >= 0) lbFolders->setCurrentRow(again);
    // Called directly because a fill that selects nothing, like the first one, brings no selection
    // signal.
    FoldersUpdate();
}

// The row doubles as an index into folders_, which holds as long as ShowFolders follows each
// change of that list.
int TPluginPage::SelectedFolder() const {
    const QList<QListWidgetItem*> items = lbFolders->selectedItems();
    return items.isEmpty() ? -1 : lbFolders->row(items.first());
}

void TPluginPage::SelectFirstFolder() {
    if (SelectedFolder() < 0 && lbFolders->count() > 0) lbFolders->setCurrentRow(0);
}

void TPluginPage::FoldersUpdate() {
    const bool any = SelectedFolder() >= 0;
    btnRefresh->setEnabled(any);
    btnDropFolder->setEnabled(any);
}

// A failed write is only reported; the change stays in folders_ for the running program.
void TPluginPage::StoreFolders() {
    if (!StoreFolderSection(iniFileName_,
                            kind_ == PluginKind::Effects ? kVstFoldersSection : kVstiFoldersSection,
                            folders_))
        MessageDlg("Cannot save settings to Tonvale.ini!", DlgType::Error, mbOK);
}

// A line whose text is already listed causes neither a write nor a refill, so the current
// selection stays too.
void TPluginPage::AddLine(const FolderLine& line) {
    if (IndexOfFolderLine(folders_, line.Text) >= 0) return;
    folders_.push_back(line);
    StoreFolders();
    ShowFolders();
}

void TPluginPage::SelectLine(const std::string& text) {
    lbFolders->setCurrentRow(IndexOfFolderLine(folders_, text));
}

// The folder selected on this page goes first, then the one selected on the other page, and last
// the program's plug-in folder.
std::string TPluginPage::StartFolder() const {
    std::string start = hooks_.VSTFolder;
    if (const int own = SelectedFolder(); own >= 0)
        start = folders_[size_t(own)].Text;
    else if (const int other = other_ ? other_->SelectedFolder() : -1; other >= 0)
        start = other_->folders_[size_t(other)].Text;
    return FolderOfLine(start);
}

void TPluginPage::ScanFolder(const FolderLine& line, int kinds) {
    // The mark is cut from a copy and put back by MakeFolderLine. So a line that asks for
    // subfolders only through Object 1 gets the mark as well, and one that had it does not get it
    // twice.
    std::string folder = line.Text;
    const bool subfolders = CutSubfolderMark(folder) || line.Object == 1;
    // The scan goes below a folder only when the folder carries the mark.
    registry_.PopulateNew(MakeFolderLine(folder, subfolders).Text, subfolders, nullptr, kinds);
}

// Returns a reference so that the grid's handler and SelectRow can assign the row through it.
int& TPluginPage::SelectedRowOfRegistry() {
    return kind_ == PluginKind::Effects ? registry_.EffectRow : registry_.InstrumentRow;
}

int TPluginPage::OwnKinds() const {
    return kind_ == PluginKind::Effects ? kScanEffects : kScanInstruments;
}

// Anything but Yes, including a closed dialog, keeps the folder on this page.
bool TPluginPage::AlsoOtherKind() const {
    return MessageDlg(Texts(kind_).otherQuestion, DlgType::Confirmation, mbYes | mbNo) == mrYes;
}

void TPluginPage::btnAddFolderClick() {
    const std::string title = Texts(kind_).addTitle;
    const std::string start = StartFolder();
    const std::string chosen = hooks_.ChooseFolder
                                   ? hooks_.ChooseFolder(title, start)
                                   : ChooseFolderInDialog(lbFolders->window(), title, start);
    // An empty name means the choice was cancelled; nothing has been changed up to here.
    if (chosen.empty()) return;
    const bool subfolders = cbSubfolders->isChecked();
    const FolderLine line = MakeFolderLine(chosen, subfolders);
    AddLine(line);
    // Selects the line even when AddLine found it already listed and left the box alone.
    SelectLine(line.Text);
    int kinds = OwnKinds();
    if (other_ && AlsoOtherKind()) {
        other_->cbSubfolders->setChecked(subfolders);
        other_->AddLine(line);
        other_->SelectLine(line.Text);
        // One scan then looks for both kinds, instead of one scan for each page.
        kinds = kScanBoth;
    }
    ScanFolder(line, kinds);
    const int count = int(Records().size());
    // Moves to the last record, where the thresholds differ by kind: one listed effect selects row
    // 0, a single instrument selects nothing, and two instruments select row 1.
    if (count > (kind_ == PluginKind::Effects ? 0 : 1)) SelectRow(count - 1);
}

void TPluginPage::btnRefreshFolderClick() {
    const int selected = SelectedFolder();
    if (selected < 0) return;
    const FolderLine line = folders_[size_t(selected)];
    int kinds = OwnKinds();
    if (other_ && AlsoOtherKind()) {
        // The other page gets the line, but its selection and its subfolder box stay as they are,
        // unlike when a folder is added.
        other_->AddLine(line);
        kinds = kScanBoth;
    }
    ScanFolder(line, kinds);
    ShowMessage("Done");
}

void TPluginPage::btnDropFolderClick() {
    const int selected = SelectedFolder();
    if (selected < 0) return;
    // A copy, because the erase below destroys the element while its text is still needed to find
    // the folder's records.
    const FolderLine line = folders_[size_t(selected)];
    folders_.erase(folders_.begin() + selected);
    StoreFolders();
    ShowFolders();
    // Removal works on marked records, so the folder's records are marked first; all stays false
    // to limit it to them.
    SelectRecordsOfFolder(Records(), line, kind_ == PluginKind::Instruments);
    bool all = false;
    if (kind_ == PluginKind::Effects)
        registry_.btnRemoveEffectClick(all);
    else
        registry_.btnRemoveInstrClick(all);
    grid->Reload();
}

void TPluginPage::btnAddSingleClick() {
    // With any folder listed, the file dialog thus starts in one of them; the program's plug-in
    // folder serves only an empty list.
    SelectFirstFolder();
    const int selected = SelectedFolder();
    const std::string start =
        selected >= 0 ? FolderOfLine(folders_[size_t(selected)].Text) : hooks_.VSTFolder;
    // The dialog is created at the first click and kept for later ones, with hooks_.XPMode
    // choosing the variant at that moment.
    if (!openDialog_) {
        std::vector<std::string> effectFolders;
        const FolderList& listed = kind_ == PluginKind::Effects ? folders_ : other_->folders_;
        for (const FolderLine& line : listed)
            effectFolders.push_back(line.Text);
        QWidget* owner = lbFolders->window();
        openDialog_ =
            hooks_.XPMode
                ? std::make_unique<TfOpenVSTDlgXP>(registry_, effectFolders, owner)
                : std::make_unique<TfOpenVSTDialog>(false, registry_, effectFolders, owner);
    }
    openDialog_->SelectFile(start + "/" + openDialog_->ListFilter());
    if (!AddSingleVstFile(*openDialog_, registry_, kind_ == PluginKind::Effects ? 0 : 1)) return;
    // The new record is looked up by its path, as its position is not known here. If this page's
    // list does not have it, the selection stays.
    const int row = IndexOfPath(Records(), openDialog_->Filename);
    if (row >= 0) SelectRow(row);
}

void TPluginPage::btnRemoveClick() {
    // The box supplies the value, and whatever the variable holds after the call goes back into
    // the box.
    bool all = cbAll->isChecked();
    if (kind_ == PluginKind::Effects)
        registry_.btnRemoveEffectClick(all);
    else
        registry_.btnRemoveInstrClick(all);
    cbAll->setChecked(all);
}

void TPluginPage::ListsChanged() {
    grid->Reload();
    btnRemove->setEnabled(!Records().empty());
}

// The range check protects the registry's row as well as the grid. The row is also stored
// explicitly, because the grid sends no row change when n is current already.
void TPluginPage::SelectRow(int n) {
    if (n < 0 || size_t(n) >= Records().size()) return;
    grid->SelectRecord(n);
    SelectedRowOfRegistry() = n;
}

} // namespace tv
