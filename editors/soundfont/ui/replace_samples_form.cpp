/*
 * Lets the user pair each sample played by an instrument's splits with a replacement from the
 * bank. The caller fills both sides with AddSplit() and AddSample(), runs the dialog and reads the
 * pairs with NewSample(); no sample is changed here. The table and splitSamples_ share their row
 * numbers, as the list and listed_ do, so each pair must grow together and keep its order. "<<"
 * sets a replacement and leads on to the stereo partner, while ">>" takes it back.
 */
#include "editors/soundfont/ui/replace_samples_form.h"

#include "banks/sf2_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

// The sample must not be null. The name ends at its first zero character, because it is passed on
// as a C string.
QString NameOf(const RSampleData* sample) {
    return QString::fromStdString(sample->SName.c_str());
}

} // namespace

TFormReplaceSamples::TFormReplaceSamples(QWidget* parent) : QDialog(parent) {
    setObjectName("FormReplaceSamples");
    setWindowTitle("v");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Current samples ... to be replace by new ones", this), 0, 0);
    grid->addWidget(new QLabel("Available samples", this), 0, 2);
    vleSamples = new QTableWidget(0, 2, this);
    vleSamples->setObjectName("vleSamples");
    vleSamples->setHorizontalHeaderLabels({"Original", "New"});
    vleSamples->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    vleSamples->verticalHeader()->hide();
    vleSamples->verticalHeader()->setDefaultSectionSize(vleSamples->fontMetrics().height() + 6);
    vleSamples->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vleSamples->setSelectionBehavior(QAbstractItemView::SelectRows);
    vleSamples->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->addWidget(vleSamples, 1, 0);
    auto* middle = new QVBoxLayout;
    // Creates the button in the member passed by reference, so the member is set before it is
    // placed in a layout or connected.
    auto button = [this](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(name);
    };
    button(btnLocate, "btnLocate", "Locate >");
    button(btnMoveLeft, "btnMoveLeft", "<<");
    button(btnMoveRight, "btnMoveRight", ">>");
    middle->addStretch();
    for (QPushButton* b : {btnLocate, btnMoveLeft, btnMoveRight})
        middle->addWidget(b);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    lbAllSamples = new QListWidget(this);
    lbAllSamples->setObjectName("lbAllSamples");
    grid->addWidget(lbAllSamples, 1, 2);
    stMoveLink = new QLabel(this);
    stMoveLink->setObjectName("stMoveLink");
    stMoveLink->setStyleSheet("color: red");
    grid->addWidget(stMoveLink, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    button(btnApply, "btnApply", "Apply");
    button(btnCancel, "btnCancel", "Cancel");
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    resize(620, 420);

    connect(btnLocate, &QPushButton::clicked, this, &TFormReplaceSamples::LocateClick);
    connect(btnMoveLeft, &QPushButton::clicked, this, &TFormReplaceSamples::MoveLeftClick);
    connect(btnMoveRight, &QPushButton::clicked, this, &TFormReplaceSamples::MoveRightClick);
    connect(btnApply, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A click on a row takes the stereo reminder away, except while MoveLeftClick() is moving the
    // current row.
    connect(vleSamples, &QTableWidget::cellClicked, this, [this] {
        if (!suspendClick_) stMoveLink->clear();
    });
}

void TFormReplaceSamples::AddSplit(RSampleData* sample) {
    const int row = vleSamples->rowCount();
    vleSamples->insertRow(row);
    vleSamples->setItem(row, 0, new QTableWidgetItem(NameOf(sample)));
    vleSamples->setItem(row, 1, new QTableWidgetItem(QString()));
    // Appended at the same index as the new table row. A null New means the sample is not
    // replaced.
    splitSamples_.push_back({sample, nullptr});
}

void TFormReplaceSamples::AddSample(RSampleData* sample) {
    lbAllSamples->addItem(NameOf(sample));
    listed_.push_back(sample);
}

void TFormReplaceSamples::SelectRow(int row) {
    // A row outside the table leaves the selection as it is.
    if (row >= 0 && row < vleSamples->rowCount()) vleSamples->setCurrentCell(row, 0);
}

void TFormReplaceSamples::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing starts without a reminder and with the first available sample selected, so "<<"
    // has a sample to use at once.
    stMoveLink->clear();
    if (lbAllSamples->count() > 0) lbAllSamples->setCurrentRow(0);
}

RSampleData* TFormReplaceSamples::ListedSample(int item) const {
    // The list reports row -1 when nothing is selected, which gives null here.
    return item >= 0 && item < int(listed_.size()) ? listed_[size_t(item)] : nullptr;
}

void TFormReplaceSamples::SelectListed(const RSampleData* sample) {
    // Compares the samples themselves, not their names, so two samples of the same name are kept
    // apart. A sample that is not listed leaves the selection alone.
    for (size_t i = 0; i < listed_.size(); ++i)
        if (listed_[i] == sample) lbAllSamples->setCurrentRow(int(i));
}

void TFormReplaceSamples::LocateClick() {
    const int row = vleSamples->currentRow();
    if (row < 0) return;
    const QString key = vleSamples->item(row, 0)->text();
    // Here the names are compared, and the first match wins. Without a match the selection stays.
    for (int i = 0; i < lbAllSamples->count(); ++i)
        if (lbAllSamples->item(i)->text() == key) {
            lbAllSamples->setCurrentRow(i);
            return;
        }
}

// Puts the selected sample into the current row, then prepares the next press for the other stereo
// side. With "Piano L" and "Piano R" in rows 0 and 1, giving "Strings L" to row 0 makes row 1
// current and selects "Strings R" in the list, so a second "<<" completes the pair.
void TFormReplaceSamples::MoveLeftClick() {
    const int row = vleSamples->currentRow();
    RSampleData* chosen = ListedSample(lbAllSamples->currentRow());
    if (row < 0 || !chosen) return;
    vleSamples->item(row, 1)->setText(NameOf(chosen));
    splitSamples_[size_t(row)].New = chosen;
    // A new sample without a partner needs no second step.
    if (!chosen->SampleLink) return;
    // The stereo partner of the replaced sample should get the new sample's partner.
    const RSampleData* partner = splitSamples_[size_t(row)].Current->SampleLink;
    for (size_t r = 0; r < splitSamples_.size(); ++r) {
        // Looks for the first row that plays the partner and has no replacement yet, so a choice
        // already made is not offered for overwriting. If the old sample has no partner the
        // current row stays, but the reminder and the list selection still follow.
        if (!partner || splitSamples_[r].Current != partner || splitSamples_[r].New) continue;
        suspendClick_ = true;
        vleSamples->setCurrentCell(int(r), 0);
        suspendClick_ = false;
        break;
    }
    stMoveLink->setText("** Please also move the linked stereo pair (now selected in the "
                        "\"Available samples\" list)! ** ");
    SelectListed(chosen->SampleLink);
}

void TFormReplaceSamples::MoveRightClick() {
    const int row = vleSamples->currentRow();
    if (row < 0) return;
    // The text and the pointer are cleared together, since the caller reads only the pointer. A
    // replacement given to the stereo partner's row stays.
    vleSamples->item(row, 1)->setText(QString());
    splitSamples_[size_t(row)].New = nullptr;
    stMoveLink->clear();
}

} // namespace tv
