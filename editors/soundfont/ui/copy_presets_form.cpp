/*
 * Fills a file box and a preset list side by side, so that choosing a file shows its presets. A
 * row in cbFiles has the same number as its entry in Lists, and that number is what ShowFile
 * receives. CleanUp empties both before the form is filled anew.
 */
#include "editors/soundfont/ui/copy_presets_form.h"

#include "platform/file_util.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TCopyPresetsForm::TCopyPresetsForm(QWidget* parent) : TPresetPickForm(parent) {
    setObjectName("CopyPresetsForm");
    setWindowTitle("Copy and paste Presets");
    TickSingle = true;
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Copy presets from", this));
    cbFiles = new QComboBox(this);
    cbFiles->setObjectName("cbFiles");
    row->addWidget(cbFiles, 1);
    btnAddMore = new QPushButton("Add more files", this);
    btnAddMore->hide();
    row->addWidget(btnAddMore);
    Top->addLayout(row);
    laCheck->setText("Check all presets you want to copy and paste into current SoundFont");
    connect(cbFiles, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) ShowFile(index);
        if (isVisible()) clbPresets->setFocus();
    });
    connect(clbPresets, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TCopyPresetsForm::CreatePresetLists(std::vector<std::pair<std::string, TSf2Riff*>>& xFiles) {
    if (xFiles.empty()) return;
    if (Lists.Count() == 0) Shown = -1;
    const int first = Lists.Count();
    // The box gets a row only when Lists took the file, which keeps the two numberings equal.
    for (const auto& [path, bank] : xFiles)
        if (Lists.Add(path, bank)) cbFiles->addItem(QString::fromStdString(ExtractFileName(path)));
    xFiles.clear();
    if (first < Lists.Count()) {
        cbFiles->setCurrentIndex(first);
        // Qt makes the first row of an empty box current by itself, so setCurrentIndex(0) may
        // signal nothing and the file is then shown from here.
        if (Shown != first) ShowFile(first);
    }
}

void TCopyPresetsForm::CleanUp() {
    ImportSf2Files = false;
    btnAddMore->hide();
    // Clearing the box signals index -1, which would run the handler and move the focus.
    const QSignalBlocker quiet(cbFiles);
    cbFiles->clear();
    ClearPicks();
}

void TCopyPresetsForm::showEvent(QShowEvent* event) {
    btnAddMore->setVisible(ImportSf2Files);
    TPresetPickForm::showEvent(event);
}

} // namespace tv
