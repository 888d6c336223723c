/*
 * A modal dialog around one spin box: the static call builds it on the stack, runs it and turns a
 * cancel into no value, so that an accepted 0 stays distinct from a cancel.
 */
#include "editors/midi/ui/get_number_form.h"

#include <QDialogButtonBox>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tv {

TGetNumberForm::TGetNumberForm(QWidget* parent, const QString& caption)
    : QDialog(parent), edNumber(new QSpinBox(this)) {
    setObjectName("TGetNumberForm");
    setWindowTitle(caption);
    edNumber->setObjectName("edNumber");
    edNumber->setRange(0, 127);
    edNumber->setValue(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* column = new QVBoxLayout(this);
    column->addWidget(edNumber);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<int> TGetNumberForm::Ask(QWidget* parent, const QString& caption, QPoint at) {
    TGetNumberForm form(parent, caption);
    form.move(at);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    // The field is read here because the spin box is a child of the form and dies with it on
    // return.
    return form.edNumber->value();
}

} // namespace tv
