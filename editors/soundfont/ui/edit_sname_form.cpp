/*
 * Shows a sample's index as a read-only label beside its editable name, over a row of buttons. The
 * label stays blank until the opener writes it, and the name is read back from the public field.
 */
#include "editors/soundfont/ui/edit_sname_form.h"

#include "editors/soundfont/ui/name_form_parts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace tv {

TEditSNameForm::TEditSNameForm(QWidget* parent) : QDialog(parent) {
    setObjectName("EditSNameForm");
    SetUpNameForm(*this, "Edit sample name");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Index     Name", this), 0, 0, 1, 2);
    stIndex = new QLabel(this);
    stIndex->setObjectName("stIndex");
    Edit = NameField(*this);
    grid->addWidget(stIndex, 1, 0);
    grid->addWidget(Edit, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(NameFormButtons(*this), 2, 0, 1, 2);
}

// Focus is requested again at each show, also for a reused dialog.
void TEditSNameForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Edit->setFocus();
}

} // namespace tv
