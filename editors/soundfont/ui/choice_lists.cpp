/*
 * Keeps an object pointer in the data of a combo or list item and reads it back, so that a dialog
 * gets from a chosen row to its object. Items hold the bare pointer and do not own the object,
 * which must outlive them.
 */
#include "editors/soundfont/ui/choice_lists.h"

#include <QComboBox>
#include <QListWidget>

namespace tv {

void FillSourceCombo(QComboBox& box, const std::vector<SourceBank>& sources) {
    box.clear();
    for (const SourceBank& s : sources)
        box.addItem(QString::fromStdString(s.Label), QVariant::fromValue<void*>(s.Bank));
    if (box.count() > 0) box.setCurrentIndex(0);
}

void* CurrentObject(const QComboBox& box) {
    return box.currentIndex() < 0 ? nullptr : box.currentData().value<void*>();
}

void SelectObject(QComboBox& box, const void* object) {
    // Without a match the current item stays; with several, the last one wins.
    for (int i = 0; i < box.count(); ++i)
        if (box.itemData(i).value<void*>() == object) box.setCurrentIndex(i);
}

QListWidgetItem* AddCheckItem(QListWidget& list, const QString& text, void* object, bool checked) {
    auto* item = new QListWidgetItem(text, &list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, QVariant::fromValue(object));
    return item;
}

void* ItemObject(const QListWidgetItem& item) {
    return item.data(Qt::UserRole).value<void*>();
}

} // namespace tv
