// The small pictures of the play range's start (green) and stop (red) marks, as the roll's
// ruler and the markers help show them: 11 x 11 pixels with the tick at the middle column.
#pragma once
#include <QPixmap>

namespace tv {

constexpr int kRangeMarkSize = 11;

QPixmap RangeMarkPicture(bool start);

} // namespace tv
