/*
 * Shows a table of twelve editable drop-down cells, one per note from the key note upward, and
 * hands the chosen texts to ScaleTuning. FormShow reloads the cells on every show and keeps their
 * starting texts in saved_, which OK passes along with the new texts and Cancel puts back. Picking
 * entries or opening a mapping file changes only the cells; the tuning receives them through
 * ApplyKeyMap on OK. Row 0 is the key note and stays fixed at "0", so the loops over the values
 * run from 1 to 11.
 */
#include "engine/ui/scale_tune_key_map_form.h"

#include "core/names.h"
#include "engine/tuning/scale_tuning.h"
#include "platform/ui_host.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tv::engine {

TScaleTuneKeyMapForm::TScaleTuneKeyMapForm(ScaleTuning& tuning, QWidget* parent)
    : QDialog(parent), tuning_(tuning) {
    setObjectName("ScaleTuneKeyMapForm");
    setWindowTitle("Key Map");
    auto* column = new QVBoxLayout(this);
    laHelp = new QLabel("Use this table to distribute the scale over the standard octave. Click "
                        "on a \"Cent\" cell and pick a cent value from the drop-down list.",
                        this);
    laHelp->setWordWrap(true);
    column->addWidget(laHelp);
    ValueListEditor1 = new QTableWidget(12, 1, this);
    ValueListEditor1->setObjectName("ValueListEditor1");
    ValueListEditor1->setHorizontalHeaderLabels({"Cent"});
    ValueListEditor1->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < 12; ++row) {
        auto* cell = new QComboBox(ValueListEditor1);
        cell->setEditable(true);
        cell->setObjectName(QString("cell%1").arg(row));
        ValueListEditor1->setCellWidget(row, 0, cell);
        if (row == 0) {
            cell->setEnabled(false); // the key note itself
            continue;
        }
        // textActivated fires only when the user picks an entry, so texts set through SetCellText
        // do not come back to CellPicked.
        connect(cell, &QComboBox::textActivated, this,
                [this, row](const QString& text) { CellPicked(row, text); });
    }
    // Makes room for the header and all twelve rows, so the table opens without scrolling.
    ValueListEditor1->setMinimumHeight(ValueListEditor1->verticalHeader()->length() +
                                       ValueListEditor1->horizontalHeader()->height() + 4);
    column->addWidget(ValueListEditor1);
    auto* buttons = new QHBoxLayout;
    btnOpenMap = new QPushButton("Open SCALA mapping file", this);
    btnOK = new QPushButton("OK", this);
    btnCancel = new QPushButton("Cancel", this);
    btnOK->setDefault(true);
    buttons->addWidget(btnOpenMap);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnOpenMap, &QPushButton::clicked, this, [this] { btnOpenMapClick(); });
    ValueListEditor1->setCurrentCell(1, 0);
}

// row must be 0..11. The cast relies on the constructor having put a QComboBox in every row;
// outside that range cellWidget returns null.
QString TScaleTuneKeyMapForm::CellText(int row) const {
    return static_cast<QComboBox*>(ValueListEditor1->cellWidget(row, 0))->currentText();
}

void TScaleTuneKeyMapForm::SetCellText(int row, const QString& text) {
    static_cast<QComboBox*>(ValueListEditor1->cellWidget(row, 0))->setEditText(text);
}

void TScaleTuneKeyMapForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TScaleTuneKeyMapForm::FormShow() {
    Selection = tuning_.KeyMapSelection();
    QStringList picks;
    for (const std::string& s : Selection)
        picks << QString::fromStdString(s);
    QStringList keys;
    // Row labels follow the key note: with root key 2, row 0 is named after note 2 and row 5 after
    // note 7.
    for (int row = 0; row < 12; ++row)
        keys << QString::fromStdString(NoteName(tuning_.RootKey() + row));
    ValueListEditor1->setVerticalHeaderLabels(keys);
    SetCellText(0, "0");
    for (int i = 1; i <= 11; ++i) {
        auto* cell = static_cast<QComboBox*>(ValueListEditor1->cellWidget(i, 0));
        // The order matters: clear empties the edit text and addItems makes the first entry
        // current, so the stored text has to be set after both.
        cell->clear();
        cell->addItems(picks);
        saved_[size_t(i)] = tuning_.KeyMapCell(i, tuning_.ScalaFile.KeyMap[size_t(i)]);
        cell->setEditText(QString::fromStdString(saved_[size_t(i)]));
    }
}

// "Default" puts the equal-tempered cents of the row's note into the cell, once the pick
// list has closed.
void TScaleTuneKeyMapForm::CellPicked(int row, const QString& text) {
    if (text != "Default") return;
    // Row 7 gets "700", as an equal-tempered semitone is 100 cents. Passing this as the timer's
    // context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this, row] { SetCellText(row, QString::number(100 * row)); });
}

// Collects the trimmed texts of rows 1 to 11, leaving element 0 empty. The dialog closes either
// way; the dialog result tells the caller whether ApplyKeyMap returned true.
void TScaleTuneKeyMapForm::btnOKClick() {
    std::array<std::string, 12> cells;
    for (int i = 1; i <= 11; ++i)
        cells[size_t(i)] = CellText(i).trimmed().toStdString();
    if (tuning_.ApplyKeyMap(cells, saved_))
        accept();
    else
        reject();
}

void TScaleTuneKeyMapForm::btnCancelClick() {
    for (int i = 1; i <= 11; ++i)
        SetCellText(i, QString::fromStdString(saved_[size_t(i)]));
    reject();
}

void TScaleTuneKeyMapForm::btnOpenMapClick() {
    const std::string file =
        Ui().OpenFileDialog("Open SCALA mapping file for MIDI keys", "*.kbm|*.kbm", KMap);
    // An empty name means no file was chosen, and the cells and the remembered file stay as they
    // are.
    if (file.empty()) return;
    // Remembered before reading, so the next dialog starts from this file even if it yields no
    // cells.
    KMap = file;
    if (const auto cells = tuning_.ReadKeyMapFile(file))
        for (int i = 1; i <= 11; ++i)
            SetCellText(i, QString::fromStdString((*cells)[size_t(i)]));
}

} // namespace tv::engine
