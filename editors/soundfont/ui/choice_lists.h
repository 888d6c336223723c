// Helpers of the editor's choice dialogs: a source combo whose items carry their bank, and
// check-list items carrying the object they stand for.
#pragma once
#include "editors/soundfont/new_item_lists.h"

#include <QString>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace tv {

void FillSourceCombo(QComboBox& box, const std::vector<SourceBank>& sources);
// The object of the current item (null when none) and of item i.
void* CurrentObject(const QComboBox& box);
// Makes the item carrying object current (when there is one).
void SelectObject(QComboBox& box, const void* object);
// A checked or unchecked item carrying object.
QListWidgetItem* AddCheckItem(QListWidget& list, const QString& text, void* object, bool checked);
void* ItemObject(const QListWidgetItem& item);

} // namespace tv
