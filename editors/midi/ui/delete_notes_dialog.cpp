/*
 * Asks the user to choose between two note scopes and returns the choice as a NoteScope. The
 * constructor builds the radio buttons and the button box; Ask presets the first choice, runs the
 * dialog and reads the result.
 */
#include "editors/midi/ui/delete_notes_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

TDeleteNotesForm::TDeleteNotesForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TDeleteNotesForm");
    setWindowTitle("Delete notes");
    auto* column = new QVBoxLayout(this);
    auto* group = new QGroupBox("Select which notes to delete", this);
    auto* choices = new QVBoxLayout(group);
    rbAllNotes = new QRadioButton("The whole track (ALL notes)", group);
    rbAllNotes->setObjectName("rbAllNotes");
    rbSelectedNotes = new QRadioButton("Selected notes only", group);
    rbSelectedNotes->setObjectName("rbSelectedNotes");
    choices->addWidget(rbAllNotes);
    choices->addWidget(rbSelectedNotes);
    column->addWidget(group);
    auto* buttons = new QDialogButtonBox(this);
    // The roles make the box emit accepted or rejected, which the connections below turn into the
    // dialog's result.
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setObjectName("btnOK");
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<NoteScope> TDeleteNotesForm::Ask() {
    // Both buttons share the group box as parent, so ticking this one unticks the other; a choice
    // from an earlier call is dropped.
    rbAllNotes->setChecked(true);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return rbAllNotes->isChecked() ? NoteScope::AllNotes : NoteScope::SelectedNotes;
}

} // namespace tv
