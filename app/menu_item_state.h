// A menu item whose command needs something that may come and go (a window, a file): the item
// is enabled only while that holds, checked when the item is added and whenever its menu opens.
#pragma once
#include <functional>

class QAction;

namespace tv {

void EnableWhile(QAction* item, std::function<bool()> holds);

} // namespace tv
