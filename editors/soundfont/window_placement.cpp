/*
 * Reads and writes a window rectangle as four comma-separated numbers and checks a stored tab
 * index. RestoreWindowCoords applies each number as soon as it is parsed, in the order
 * WindowCoordsText writes them.
 */
#include "editors/soundfont/window_placement.h"

#include "platform/format.h"

#include <charconv>
#include <cstdint>

namespace tv {

WindowRect RestoreWindowCoords(const std::string& text, WindowRect r, int screenWidth,
                               int screenHeight) {
    int v[4];
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 4; ++i) {
        auto [next, ec] = std::from_chars(p, end, v[i]);
        // Numbers applied before the failure stay. from_chars skips no blanks, so "10, 20" sets
        // only the top.
        if (ec != std::errc()) return r;
        p = next < end ? next + 1 : next;
        switch (i) {
        case 0:
            if (v[0] > 0) r.Top = v[0];
            break;
        case 1:
            if (v[1] > 0) r.Left = v[1];
            break;
        case 2:
            // Uses the left just restored: left 1500 and width 800 on a 1920 screen give 420. The
            // 64-bit sum can't overflow.
            r.Width = int64_t(r.Left) + v[2] > screenWidth ? screenWidth - r.Left : v[2];
            break;
        case 3:
            r.Height = int64_t(r.Top) + v[3] > screenHeight ? screenHeight - r.Top : v[3];
            break;
        }
    }
    return r;
}

std::string WindowCoordsText(const WindowRect& r) {
    return Format("%d,%d,%d,%d", r.Top, r.Left, r.Width, r.Height);
}

int TabToRestore(int loadTab, const std::array<bool, 4>& slotHoldsBank) {
    if (loadTab < 0 || loadTab > 3 || !slotHoldsBank[size_t(loadTab)]) return 0;
    return loadTab;
}

} // namespace tv
