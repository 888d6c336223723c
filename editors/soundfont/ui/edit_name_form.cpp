/*
 * Lays out a bank and a preset spin box and a name field over a row of buttons. The dialog keeps
 * no copy of the values: whoever opens it fills and reads the public widgets directly.
 */
#include "editors/soundfont/ui/edit_name_form.h"

#include "editors/soundfont/ui/name_form_parts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace tv {

TEditNameForm::TEditNameForm(QWidget* parent) : QDialog(parent) {
    setObjectName("EditNameForm");
    SetUpNameForm(*this, "Edit name");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Bank  :  Preset   Name", this), 0, 0, 1, 3);
    spedBank = new QSpinBox(this);
    spedBank->setObjectName("spedBank");
    // QSpinBox clamps to its range: a bank of 300 set here becomes 255.
    spedBank->setRange(0, 255);
    spedPreset = new QSpinBox(this);
    spedPreset->setObjectName("spedPreset");
    spedPreset->setRange(0, 127);
    Edit = NameField(*this);
    grid->addWidget(spedBank, 1, 0);
    grid->addWidget(spedPreset, 1, 1);
    grid->addWidget(Edit, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->addWidget(NameFormButtons(*this), 2, 0, 1, 3);
}

// Runs at each show, so a reused dialog starts in the name field again.
void TEditNameForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Edit->setFocus();
}

} // namespace tv
