/*
 * Adds signals around the combo box's list: dropDown before it opens, closeUp after it closes.
 */
#include "browser/ui/file_name_combo.h"

#include <QAbstractItemView>
#include <QLineEdit>

namespace tv::browser {

FileNameCombo::FileNameCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // the dialog completes from its own list
}

void FileNameCombo::showPopup() {
    emit dropDown();
    QComboBox::showPopup();
}

void FileNameCombo::hidePopup() {
    // Read before closing, since hidePopup can also be called with no list open.
    const bool wasOpen = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen) emit closeUp();
}

} // namespace tv::browser
