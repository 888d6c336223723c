// Column widths of the track grid when its width changes: the fixed columns keep their widths,
// the proportional ones share the rest by weight, and one column takes what rounding leaves.
#pragma once
#include <vector>

namespace tv {

struct GridColumn {
    int Weight = 0; // the scaled base width
    bool Proportional = false;
    int Width = 0; // the current width
};

// The new widths for a client width. lineWidth is the grid line drawn after each column;
// remainderColumn absorbs the difference to the client width.
std::vector<int> SpreadColumnWidths(const std::vector<GridColumn>& columns, int clientWidth,
                                    int lineWidth, int remainderColumn);

} // namespace tv
