// The plug-in choosers' geometry: button size, columns, rows and client size for a number of
// buttons and the widest caption, at the program's screen scale. The instrument chooser keeps
// 28 pixels beside the buttons, the effect chooser 22.
#pragma once

namespace tv {

struct ChooserLayout {
    int ButtonWidth = 0;
    int ButtonHeight = 0;
    int Columns = 0;       // count div 20 + 1
    int LayoutColumns = 0; // the buttons that fit side by side in the client width
    int Rows = 0;          // count div Columns, at most 20
    int ClientWidth = 0;
    int ClientHeight = 0;
};

// R(x) = round(x * scale), halves to even.
int ScaledBy(double scale, int pixels);

ChooserLayout LayoutChooser(int count, int widestCaption, int toolBarHeight, double scale,
                            int sideMargin = 28);

} // namespace tv
