/*
 * Sums the weights of both kinds of column, scales the proportional ones, then lets one column
 * settle the difference.
 */
#include "player/column_spread.h"

#include <cstddef>

namespace tv {

std::vector<int> SpreadColumnWidths(const std::vector<GridColumn>& columns, int clientWidth,
                                    int lineWidth, int remainderColumn) {
    int fixedSum = 0, proportionalSum = 0;
    for (const GridColumn& c : columns)
        (c.Proportional ? proportionalSum : fixedSum) += c.Weight + 1;
    std::vector<int> widths;
    widths.reserve(columns.size());
    // The factor is single precision on purpose: the widths match the stored layouts.
    const float factor =
        proportionalSum > 0 ? float(clientWidth - fixedSum) / float(proportionalSum) : 0.0f;
    // The cast truncates. With a fixed column of 19 and proportional weights 29 and 49, client
    // width 200 gives factor 180 / 80 = 2.25 and widths 19, 65 and 110.
    for (const GridColumn& c : columns)
        widths.push_back(c.Proportional ? int(float(c.Weight) * factor) : c.Width);
    int total = 0;
    for (int w : widths)
        total += w + lineWidth;
    // With a line width of 1 that example totals 197, so the remainder column gains 3.
    if (total != clientWidth && remainderColumn >= 0 && remainderColumn < int(widths.size()))
        widths[std::size_t(remainderColumn)] += clientWidth - total;
    return widths;
}

} // namespace tv
