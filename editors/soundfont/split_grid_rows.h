// The rows of the editor's splits grid: the generator of each row in the fixed order, the row
// group's background colour and the status-bar text shown while the mouse is over the row.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tv {

struct SplitGridRow {
    int Gen;
    uint32_t Colour; // 0xRRGGBB
    std::string_view Status;
};

// Rows 1..41 of the grid (row 0 holds the titles).
extern const std::array<SplitGridRow, 41> kSplitGridRows;

// The generator of a grid row, or -1 for the title row and rows beyond the table.
int SplitGridGen(int row);

// Column widths of the grid at scale s: the generator names, the "Default" column (0 while the
// defaults are hidden), and a split column for the grid's width and column count.
int SplitNameColumnWidth(double scale);
int SplitDefaultColumnWidth(double scale, bool shown);
int SplitColumnWidth(double scale, int gridWidth, int columnCount);

// The largest column count the grid can hold; more splits are capped to it after a warning.
inline constexpr int kMaxSplitColumns = 134217727;

} // namespace tv
