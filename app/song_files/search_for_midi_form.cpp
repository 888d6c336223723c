/*
 * Lets the user pick a folder in a tree, runs the search for lost MIDI files below it and lists
 * each row's arrangement and status. A search stores its outcome in result_, and the tick box and
 * the hide button work from that copy, not from the table. Both stay disabled until a search
 * reports lost files, because before that they have nothing to act on. Every change of the table
 * goes through ShowRows, which replaces all rows.
 */
#include "app/song_files/search_for_midi_form.h"

#include "browser/file_name_rules.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace tv {

// Builds the widgets with the dialog as their parent, so Qt deletes them with it. The MIDI file
// name is only stored here; showEvent derives the start folder from it.
TSearchForMidiForm::TSearchForMidiForm(const std::string& currentMidiFile, QWidget* parent)
    : QDialog(parent), missingmidifile_(currentMidiFile) {
    setObjectName("SearchForMidiForm");
    setWindowTitle("Search for lost midi files");

    folders_ = new QFileSystemModel(this);
    // Directories only: the tree chooses where to search, so files would be clutter. "." and ".."
    // are left out as they are no real children.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath("/");
    JamShellTree = new QTreeView(this);
    JamShellTree->setObjectName("JamShellTree");
    JamShellTree->setModel(folders_);
    // Column 0 holds the folder name; the further columns of the model (size, type, date) are
    // hidden.
    for (int column = 1; column < folders_->columnCount(); ++column)
        JamShellTree->hideColumn(column);
    JamShellTree->setHeaderHidden(true);

    ValueListEditor1 = new QTableWidget(0, 2, this);
    ValueListEditor1->setObjectName("ValueListEditor1");
    ValueListEditor1->setHorizontalHeaderLabels({"Arrangement", "Status"});
    // The name column takes the width that is left over, while the status column is only as wide
    // as its text.
    ValueListEditor1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ValueListEditor1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ValueListEditor1->verticalHeader()->hide();
    ValueListEditor1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValueListEditor1->setSelectionBehavior(QAbstractItemView::SelectRows);

    btnSearch = new QPushButton("Search", this);
    btnSearch->setObjectName("btnSearch");
    // As the default button, Search also answers the Enter key.
    btnSearch->setDefault(true);
    btnHideArrs = new QPushButton("Hide Arrangements with lost files", this);
    btnHideArrs->setObjectName("btnHideArrs");
    btnCancel = new QPushButton("Close", this);
    btnCancel->setObjectName("btnCancel");
    cbShowLost = new QCheckBox("Show only LOST files", this);
    cbShowLost->setObjectName("cbShowLost");
    stAllOK = new QLabel("All files were found", this);
    stAllOK->setObjectName("stAllOK");
    Label2 = new QLabel("Some files were NOT found! (Status = LOST)", this);
    Label2->setObjectName("Label2");
    StaticText1 = new QLabel("Status \"@ARR\" = Midi in Arrangement", this);
    StaticText1->setObjectName("StaticText1");

    auto* lists = new QHBoxLayout;
    lists->addWidget(JamShellTree, 1);
    lists->addWidget(ValueListEditor1, 1);
    auto* notes = new QHBoxLayout;
    notes->addWidget(cbShowLost);
    notes->addWidget(stAllOK);
    notes->addWidget(Label2);
    notes->addStretch(1);
    notes->addWidget(StaticText1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnHideArrs);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    // Created with the dialog as parent, this layout becomes the dialog's own and takes over the
    // three rows added to it. Only the lists have a stretch factor, so extra height goes to them.
    auto* column = new QVBoxLayout(this);
    column->addLayout(lists, 1);
    column->addLayout(notes);
    column->addLayout(buttons);
    resize(760, 460);

    connect(btnSearch, &QPushButton::clicked, this, &TSearchForMidiForm::btnSearchClick);
    // clicked comes from the user and not from setChecked, so the resets in showEvent and
    // btnSearchClick do not fill the table a second time.
    connect(cbShowLost, &QCheckBox::clicked, this, &TSearchForMidiForm::cbShowLostClick);
    connect(btnHideArrs, &QPushButton::clicked, this, &TSearchForMidiForm::btnHideArrsClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TSearchForMidiForm::SelectedFolder() const {
    const QModelIndex index = JamShellTree->currentIndex();
    // No current item in the tree gives an empty string, which btnSearchClick passes on to the
    // search as it is.
    if (!index.isValid()) return {};
    return browser::WithTrailingSeparator(folders_->filePath(index).toStdString());
}

bool TSearchForMidiForm::SelectFolder(const std::string& folder) {
    // cleanPath drops a trailing "/" and doubled separators: "/music//midi/" is looked up as
    // "/music/midi".
    const QModelIndex index = folders_->index(QDir::cleanPath(QString::fromStdString(folder)));
    // A folder the model does not know leaves the current selection untouched.
    if (!index.isValid()) return false;
    JamShellTree->setCurrentIndex(index);
    JamShellTree->scrollTo(index);
    return true;
}

void TSearchForMidiForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const std::string folder = LostMidiStartFolder(missingmidifile_);
    // A start folder that does not exist is passed over silently. The message appears only when
    // the folder is on disk but the tree cannot select it.
    if (DirectoryExists(folder) && !SelectFolder(folder))
        MessageDlg("Could not locate folder " + folder, DlgType::Error, mbOK);
    stAllOK->hide();
    Label2->hide();
    // Back to the state before a search: neither verdict is shown, and the two controls that need
    // a result are off.
    btnHideArrs->setEnabled(false);
    cbShowLost->setEnabled(false);
    cbShowLost->setChecked(false);
    JamShellTree->setFocus();
    ShowRows({});
}

void TSearchForMidiForm::ShowRows(const std::vector<LostMidiRow>& rows) {
    // Setting the row count to 0 also deletes the old items, since the table owns what setItem
    // gave it.
    ValueListEditor1->setRowCount(0);
    for (const LostMidiRow& row : rows) {
        // The count before the insertion is the index of the new last row: 0 for an empty table,
        // then 1, and so on.
        const int at = ValueListEditor1->rowCount();
        ValueListEditor1->insertRow(at);
        ValueListEditor1->setItem(at, 0, new QTableWidgetItem(QString::fromStdString(row.Name)));
        ValueListEditor1->setItem(at, 1, new QTableWidgetItem(QString::fromStdString(row.Status)));
    }
}

void TSearchForMidiForm::btnSearchClick() {
    // Emptied first, so rows of an earlier search are not taken for the new outcome.
    ShowRows({});
    std::optional<LostMidiResult> found = SearchForLostMidiFiles(SelectedFolder());
    if (!found) return;
    result_ = std::move(*found);
    ShowRows(result_.Rows);
    // One count decides between the two verdicts: with Lost = 2 the warning shows and both
    // controls are enabled; with Lost = 0 only "All files were found" shows.
    const bool lost = result_.Lost > 0;
    Label2->setVisible(lost);
    btnHideArrs->setEnabled(lost);
    cbShowLost->setEnabled(lost);
    // The full list has just been shown, so the box must be unticked to match it.
    cbShowLost->setChecked(false);
    stAllOK->setVisible(!lost);
}

void TSearchForMidiForm::cbShowLostClick() {
    // Unticked, the whole result comes back.
    ShowRows(cbShowLost->isChecked() ? LostOnlyRows(result_) : result_.Rows);
}

void TSearchForMidiForm::btnHideArrsClick() {
    // On false nothing here changes: the rows, the result and the buttons stay usable for another
    // try.
    if (!HideLostArrangements(result_.BadArrs)) return;
    // Every file was tried; those still under their name could not be renamed.
    for (const std::string& path : result_.BadArrs)
        if (FileExists(path))
            MessageDlg("Could not rename " + path + " to " + path + ".bad", DlgType::Error, mbOK);
    // The renamed files are gone from the folder: nothing is left to hide or to show.
    result_ = {};
    ShowRows({});
    btnHideArrs->setEnabled(false);
    cbShowLost->setEnabled(false);
}

} // namespace tv
