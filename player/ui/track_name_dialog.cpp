/*
 * Asks for a new track name or a return to the original, for one track or all. The caller runs
 * Prepare before showing the dialog and reads Choice after it is accepted; nothing is renamed
 * here.
 */
#include "player/ui/track_name_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TfEditTrackName::TfEditTrackName(QWidget* parent) : QDialog(parent) {
    setObjectName("TfEditTrackName");
    setWindowTitle("Edit track name");
    edName = new QLineEdit(this);
    edName->setObjectName("edName");
    edName->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    cbRevert = new QCheckBox("Revert name to original", this);
    cbRevert->setObjectName("cbRevert");
    cbRevertAll = new QCheckBox("Revert for all tracks", this);
    cbRevertAll->setObjectName("cbRevertAll");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(edName);
    column->addWidget(cbRevert);
    column->addWidget(cbRevertAll);
    column->addWidget(buttons);
    setSizeGripEnabled(false);
    // The layout holds the dialog at its size hint, so the field's minimum width of 40 average
    // characters helps decide the width.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfEditTrackName::Prepare(const std::string& name, bool canRevert, bool canRevertAll) {
    edName->setText(QString::fromStdString(name));
    edName->selectAll();
    edName->setFocus();
    // Clears ticks left from an earlier use, as the same dialog can be prepared again.
    cbRevert->setChecked(false);
    cbRevert->setEnabled(canRevert);
    cbRevertAll->setChecked(false);
    cbRevertAll->setEnabled(canRevertAll);
}

TrackRenameChoice TfEditTrackName::Choice() const {
    TrackRenameChoice choice;
    choice.Text = edName->text().toStdString();
    // A disabled box counts as unticked. Text is filled in even when a revert is chosen, so the
    // caller decides which takes precedence.
    choice.RevertOne = cbRevert->isEnabled() && cbRevert->isChecked();
    choice.RevertAll = cbRevertAll->isEnabled() && cbRevertAll->isChecked();
    return choice;
}

} // namespace tv
