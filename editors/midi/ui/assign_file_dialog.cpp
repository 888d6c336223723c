/*
 * Builds a small modal-style question with three exclusive choices and a check box, and turns
 * their state into an AssignFileChoice. OK accepts the dialog; the caller then reads Choice()
 * while the dialog still exists, since the answer is taken from the widgets.
 */
#include "editors/midi/ui/assign_file_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

TAssignFileDlg::TAssignFileDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("TAssignFileDlg");
    setWindowTitle("Assign file");
    auto* text = new QLabel("The tracks have more than one MIDI\n"
                            "program change. You can assign\n"
                            "different SoundFonts to each program.\n"
                            "Below you can select how this\n"
                            "SoundFont should be assigned.",
                            this);
    auto* rgAssignTo = new QGroupBox("Assign file to", this);
    rgAssignTo->setObjectName("rgAssignTo");
    // Radio buttons with the same parent exclude each other in Qt, so sharing the group box is
    // what keeps a single one checked.
    rbWholeTrack = new QRadioButton("The whole track", rgAssignTo);
    rbCurrentOnly = new QRadioButton("Current program change only", rgAssignTo);
    rbToEnd = new QRadioButton("From current program to the end", rgAssignTo);
    rbWholeTrack->setChecked(true);
    auto* items = new QVBoxLayout(rgAssignTo);
    items->addWidget(rbWholeTrack);
    items->addWidget(rbCurrentOnly);
    items->addWidget(rbToEnd);
    cbToWholeTrack = new QCheckBox(
        "Always assign to the whole track when all program changes are the same", this);
    cbToWholeTrack->setObjectName("cbToWholeTrack");
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(rgAssignTo);
    layout->addWidget(cbToWholeTrack);
    layout->addLayout(buttons);

    // clicked reports the user's click but not setChecked, so presetting the box from code leaves
    // the radio choice alone. Unticking it does not bring back the earlier choice.
    connect(cbToWholeTrack, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) rbWholeTrack->setChecked(true);
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

AssignFileChoice TAssignFileDlg::Choice() const {
    AssignFileChoice choice;
    // 1 is the current program change, 2 from there to the end, and 0 the whole track.
    choice.AssignTo = rbCurrentOnly->isChecked() ? 1 : rbToEnd->isChecked() ? 2 : 0;
    choice.ToWholeTrack = cbToWholeTrack->isChecked();
    return choice;
}

} // namespace tv
