/*
 * Builds one radio button per item and numbers them from 0, so the id in the button group is the
 * item's index.
 */
#include "options/ui/radio_group.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

RadioGroup::RadioGroup(const char* name, const QString& caption,
                       std::initializer_list<QString> items, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(this) {
    setObjectName(name);
    auto* column = new QVBoxLayout(this);
    int id = 0;
    for (const QString& text : items) {
        auto* button = new QRadioButton(text, this);
        buttons_.addButton(button, id++);
        column->addWidget(button);
    }
}

// An index without a button leaves the present choice alone.
void RadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* button = buttons_.button(index)) button->setChecked(true);
}

} // namespace tv
