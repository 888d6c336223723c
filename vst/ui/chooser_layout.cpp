/*
 * Turns a button count and the widest caption into a grid: the button width is settled first, then
 * the column count, and the client size follows from both.
 */
#include "vst/ui/chooser_layout.h"

#include <algorithm>
#include <cmath>

namespace tv {

int ScaledBy(double scale, int pixels) {
    return static_cast<int>(std::nearbyint(pixels * scale));
}

ChooserLayout LayoutChooser(int count, int widestCaption, int toolBarHeight, double scale,
                            int sideMargin) {
    auto R = [scale](int x) { return ScaledBy(scale, x); };
    ChooserLayout l;
    l.ButtonHeight = R(24);
    const int m = R(10);
    l.ButtonWidth = widestCaption + m;
    if (count < 20) l.ButtonWidth = std::max(l.ButtonWidth, R(123));
    // The width is a divisor below, so it must not be zero.
    l.ButtonWidth = std::max(l.ButtonWidth, 1);
    // 45 buttons give 45 / 20 + 1 = 3 columns, and further down 45 / 3 = 15 rows.
    l.Columns = count / 20 + 1;
    if (R(sideMargin) + l.Columns * l.ButtonWidth < R(600)) {
        l.ClientWidth = R(sideMargin) + l.Columns * l.ButtonWidth;
        l.LayoutColumns = l.Columns;
    } else {
        l.LayoutColumns = std::max(R(584) / l.ButtonWidth, 1);
        l.ClientWidth = R(sideMargin) + l.LayoutColumns * l.ButtonWidth;
    }
    l.Rows = std::min(count / l.Columns, 20);
    l.ClientHeight = l.Rows * l.ButtonHeight + toolBarHeight + m;
    return l;
}

} // namespace tv
