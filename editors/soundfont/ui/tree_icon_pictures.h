// Our own small pictures for the bank tree's node kinds, drawn once per kind.
#pragma once
#include "editors/soundfont/tree_icons.h"

#include <QIcon>

namespace tv {

QIcon TreeIconPicture(TreeIcon icon);

} // namespace tv
