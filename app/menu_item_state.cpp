/*
 * Applies the condition straight away and again on the parent menu's aboutToShow; without a QMenu
 * parent the first result stays.
 */
#include "app/menu_item_state.h"

#include <QAction>
#include <QMenu>

namespace tv {

void EnableWhile(QAction* item, std::function<bool()> holds) {
    item->setEnabled(holds());
    if (auto* menu = qobject_cast<QMenu*>(item->parent()))
        QObject::connect(menu, &QMenu::aboutToShow, item,
                         [item, holds = std::move(holds)] { item->setEnabled(holds()); });
}

} // namespace tv
