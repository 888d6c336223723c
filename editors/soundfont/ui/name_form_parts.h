// What the two name dialogs share: a tool window with the accept hint, the name field, and the
// OK and Cancel buttons (Enter and Escape).
#pragma once
class QDialog;
class QDialogButtonBox;
class QLineEdit;

namespace tv {

void SetUpNameForm(QDialog& form, const char* caption);
QLineEdit* NameField(QDialog& form);
QDialogButtonBox* NameFormButtons(QDialog& form);

} // namespace tv
