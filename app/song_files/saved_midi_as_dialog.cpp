/*
 * Asks how the arrangement should be linked after the MIDI file was saved under a new name. Choose
 * runs the dialog and returns the index of the checked radio button; acting on it is left to the
 * caller.
 */
#include "app/song_files/saved_midi_as_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

TfSaveMidiAs::TfSaveMidiAs(QWidget* parent) : QDialog(parent) {
    setObjectName("fSaveMidiAs");
    setWindowTitle("Saved MIDI with new name");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel("You have saved the MIDI file under a new file name. You have now three "
                   "choices:",
                   this));
    choices_ = new QGroupBox("Pleas choose one of", this);
    auto* choiceLayout = new QVBoxLayout(choices_);
    group_ = new QButtonGroup(this);
    const char* items[] = {"Link the existing Arrangement to the new file",
                           "Leave the link to the old original file (no change)",
                           "Create a new Arrangement for the new file"};
    // The index doubles as the button's id and so as the return value: 0 links, 1 leaves the link,
    // 2 creates a new arrangement. Reordering the captions changes what callers receive.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(items[i], choices_);
        radio->setObjectName(QString("rbChoice%1").arg(i));
        group_->addButton(radio, i);
        choiceLayout->addWidget(radio);
    }
    // With one button checked from the start, checkedId() does not return -1.
    group_->button(0)->setChecked(true);
    layout->addWidget(choices_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

int TfSaveMidiAs::Choose(const QString& newName) {
    setWindowTitle(newName);
    // The result of exec is dropped, so closing the window without OK also returns the checked
    // choice.
    exec();
    return ItemIndex();
}

int TfSaveMidiAs::ItemIndex() const {
    return group_->checkedId();
}

} // namespace tv
