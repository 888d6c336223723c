/*
 * Makes the common parts of a name dialog. The field and the buttons are children of the form,
 * which deletes them, but the caller still has to put them into a layout.
 */
#include "editors/soundfont/ui/name_form_parts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

namespace tv {

void SetUpNameForm(QDialog& form, const char* caption) {
    form.setWindowTitle(caption);
    // Changing a window flag hides a visible window, so set the form up before showing it.
    form.setWindowFlag(Qt::Tool);
    form.setToolTip("Press Enter to accept, ESC to cancel");
    form.setMinimumWidth(360);
}

QLineEdit* NameField(QDialog& form) {
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("Edit");
    edit->setMinimumWidth(200);
    return edit;
}

QDialogButtonBox* NameFormButtons(QDialog& form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    return buttons;
}

} // namespace tv
