/*
 * Edits a working copy of a folder list held as the text of list widget items. The caller uses
 * Fill, runs the dialog and reads Folders only if the result is 1, so its own list stays untouched
 * until then. Selection changes, removals and moves end in UpdateButtons, which greys the buttons
 * that have nothing to act on.
 */
#include "browser/ui/fav_folders_dialog.h"

#include "core/common.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tv::browser {

TfFavFolders::TfFavFolders(QWidget* parent) : QDialog(parent) {
    setObjectName("TfFavFolders");
    setWindowTitle("Manage favorite folders");
    SrcList = new QListWidget(this);
    SrcList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    btnRemove = new QPushButton("Remove folder from list", this);
    btnUp = new QPushButton("Move up", this);
    btnDown = new QPushButton("Move down", this);
    btnOK = new QPushButton("OK", this);
    btnCancel = new QPushButton("Cancel", this);
    btnOK->setDefault(true);

    auto* side = new QVBoxLayout;
    side->addWidget(btnRemove);
    side->addWidget(btnUp);
    side->addWidget(btnDown);
    side->addStretch();
    side->addWidget(btnOK);
    side->addWidget(btnCancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(SrcList, 1);
    layout->addLayout(side);
    const float scale = Common().ScreenScale;
    // Rounds to the nearest pixel where a bare cast would cut off the fraction; a scale of 1.25
    // gives 650 by 325.
    resize(static_cast<int>(std::nearbyint(520 * scale)),
           static_cast<int>(std::nearbyint(260 * scale)));

    connect(SrcList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] {
        // takeItem gives up ownership, so the item has to be deleted here. With no current row it
        // returns null, and deleting null does nothing.
        delete SrcList->takeItem(SrcList->currentRow());
        UpdateButtons();
    });
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });
    // Closing the dialog with Escape gives 0, so neither that nor this 2 equals the 1 that
    // TFavMenu::RemoveFolder accepts.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
}

void TfFavFolders::Fill(const std::vector<std::string>& folders, int row) {
    SrcList->clear();
    for (const std::string& folder : folders)
        SrcList->addItem(QString::fromStdString(folder));
    // A row outside the list, such as -1, is ignored and no row is made current here.
    if (row >= 0 && row < SrcList->count()) SrcList->setCurrentRow(row);
    UpdateButtons();
}

std::vector<std::string> TfFavFolders::Folders() const {
    std::vector<std::string> folders;
    for (int i = 0; i < SrcList->count(); ++i)
        folders.push_back(SrcList->item(i)->text().toStdString());
    return folders;
}

void TfFavFolders::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    UpdateButtons();
    SrcList->setFocus();
}

// With three folders and row 0 current, Remove and Move down are enabled and Move up is grey; with
// one folder only Remove is.
void TfFavFolders::UpdateButtons() {
    const int row = SrcList->currentRow();
    const int count = SrcList->count();
    btnRemove->setEnabled(row >= 0);
    btnUp->setEnabled(count >= 2 && row > 0);
    btnDown->setEnabled(count >= 2 && row >= 0 && row < count - 1);
}

// Moves by taking the item out and inserting it at its final index, which is right in both
// directions: in A, B, C, moving row 0 by 1 leaves B, C and inserts A at 1, giving B, A, C.
void TfFavFolders::MoveSelected(int step) {
    const int row = SrcList->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= SrcList->count()) return;
    QListWidgetItem* item = SrcList->takeItem(row);
    SrcList->insertItem(target, item);
    // Taking the item out moved the current row to a neighbour, so it is set back for repeated
    // clicks to carry the same folder.
    SrcList->setCurrentRow(target);
    UpdateButtons();
}

} // namespace tv::browser
