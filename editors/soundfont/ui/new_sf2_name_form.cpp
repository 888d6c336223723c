/*
 * Asks for a file name and offers OK only while the name passes the validity check. Each text
 * change runs EditChange, which switches the button and the two hint labels in opposite
 * directions. Enter is handled by the form itself and follows the state of the button, so both
 * ways of accepting obey the same check.
 */
#include "editors/soundfont/ui/new_sf2_name_form.h"

#include "editors/soundfont/sf2_name_rules.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tv {

TfNewSF2Name::TfNewSF2Name(QWidget* parent) : QDialog(parent) {
    setObjectName("fNewSF2Name");
    setWindowTitle("New file name");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("New file name for SoundFont", this), 0, 0, 1, 2);
    Edit = new QLineEdit(this);
    Edit->setObjectName("Edit");
    Edit->setMinimumWidth(260);
    grid->addWidget(Edit, 1, 0, 1, 2);
    laInvalid = new QLabel("Invalid characters in a file name:", this);
    laInvalid->setObjectName("laInvalid");
    laInvalidChars = new QLabel(kInvalidNameChars, this);
    laInvalidChars->setObjectName("laInvalidChars");
    grid->addWidget(laInvalid, 2, 0, 1, 2);
    grid->addWidget(laInvalidChars, 3, 0, 1, 2);
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    grid->addWidget(btnOK, 4, 0);
    grid->addWidget(btnCancel, 4, 1);
    // Enter is the form's own: it accepts only a valid name.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit, &QLineEdit::textChanged, this, &TfNewSF2Name::EditChange);
    // The empty starting text raises no change signal, so the button and the hints get their first
    // state here.
    EditChange();
}

void TfNewSF2Name::SetName(const QString& name) {
    Edit->setText(name);
    // Setting the text already shown raises no signal, so the state is refreshed by hand.
    EditChange();
}

QString TfNewSF2Name::Name() const {
    return Edit->text();
}

void TfNewSF2Name::EditChange() {
    const bool valid = ValidSf2FileName(Edit->text().toStdString());
    btnOK->setEnabled(valid);
    laInvalid->setEnabled(!valid);
    laInvalidChars->setEnabled(!valid);
}

void TfNewSF2Name::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The hints start dimmed even for an invalid name and light up from the first edit; the OK
    // button keeps its state.
    laInvalid->setEnabled(false);
    laInvalidChars->setEnabled(false);
    Edit->setFocus();
    Edit->selectAll();
}

void TfNewSF2Name::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With an invalid name the key is swallowed: the dialog stays open and the base class
        // never sees it.
        if (btnOK->isEnabled()) accept();
        return;
    }
    QDialog::keyPressEvent(event); // Escape cancels
}

} // namespace tv
