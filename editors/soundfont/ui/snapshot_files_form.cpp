/*
 * Shows snapshot paths from which one can be picked for reading or deleted. Init fills the list,
 * and Chosen gives the selected path once the dialog was accepted; the reading itself is left to
 * the caller. An item's text is the path as passed in, so it serves both as display and as the
 * name of the file to delete.
 */
#include "editors/soundfont/ui/snapshot_files_form.h"

#include "banks/snapshot_writer.h"
#include "platform/file_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace tv {

TfSnapshotFiles::TfSnapshotFiles(QWidget* parent) : QDialog(parent) {
    setObjectName("fSnapshotFiles");
    setWindowTitle("Snapshot files for SoundFont");
    auto* column = new QVBoxLayout(this);
    laText = new QLabel(this);
    laText->setObjectName("laText");
    column->addWidget(laText);
    lbFiles = new QListWidget(this);
    lbFiles->setObjectName("lbFiles");
    lbFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(lbFiles, 1);
    auto* row = new QHBoxLayout;
    btnRead = new QPushButton("Read", this);
    btnRead->setObjectName("btnRead");
    btnDelete = new QPushButton("Delete", this);
    btnDelete->setObjectName("btnDelete");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    row->addWidget(btnRead);
    row->addWidget(btnDelete);
    row->addStretch(1);
    row->addWidget(btnCancel);
    column->addLayout(row);
    connect(btnRead, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnDelete, &QPushButton::clicked, this, &TfSnapshotFiles::DeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbFiles, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(560, 260);
}

void TfSnapshotFiles::Init(const std::string& fn, bool fromOpen,
                           const std::vector<std::string>& files) {
    setWindowTitle(QString::fromStdString("Snapshot files for SoundFont: " + ExtractFileName(fn)));
    laText->setText(fromOpen ? "Newer Snapshot files exist for this SoundFont! Read one now?"
                             : "All Snapshot files this file:");
    lbFiles->clear();
    int widest = 0;
    for (const std::string& file : files) {
        const QString text = QString::fromStdString(file);
        lbFiles->addItem(text);
        widest = std::max(widest, lbFiles->fontMetrics().horizontalAdvance(text));
    }
    // The widest path plus 60 pixels, held to 900: a path of 500 pixels gives 560, one of 1000
    // gives 900.
    setMinimumWidth(std::min(widest + 60, 900));
    // Selects the last entry. For an empty list this is row -1, which selects nothing.
    lbFiles->setCurrentRow(lbFiles->count() - 1);
    UpdateButtons();
}

std::string TfSnapshotFiles::Chosen() const {
    const QListWidgetItem* item = lbFiles->currentItem();
    return item ? item->text().toStdString() : std::string();
}

void TfSnapshotFiles::DeleteClick() {
    const int row = lbFiles->currentRow();
    if (row < 0) return;
    const std::string file = Chosen();
    // A file already gone leaves only its item to remove.
    std::remove(file.c_str());
    // The wave file's name is derived from the snapshot's path, which was copied before the item
    // goes away.
    const std::string wave = SnapshotWaveFile(file);
    if (FileExists(wave)) std::remove(wave.c_str());
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete lbFiles->takeItem(row);
    // The same row now holds the next file. Deleting row 2 of three selects row 1, and deleting
    // the last remaining item gives -1.
    lbFiles->setCurrentRow(std::min(row, lbFiles->count() - 1));
    UpdateButtons();
}

void TfSnapshotFiles::UpdateButtons() {
    btnRead->setEnabled(lbFiles->count() > 0);
    btnDelete->setEnabled(btnRead->isEnabled());
}

} // namespace tv
