// The editor window's stored place: "Window coords" ("top,left,width,height") clipped to the
// screen, and the tab "Load tab" restores.
#pragma once
#include <array>
#include <string>

namespace tv {

struct WindowRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The rectangle after the stored text: top and left when above 0, the width cut to the
// screen width minus left, the height to the screen height minus top. Each number ends at the
// first character that is not part of it; what is missing or broken leaves the rest as it was.
WindowRect RestoreWindowCoords(const std::string& text, WindowRect current, int screenWidth,
                               int screenHeight);
// "%d,%d,%d,%d" with top, left, width, height.
std::string WindowCoordsText(const WindowRect& r);
// The tab "Load tab" restores: 0 for a value outside 0..3 or an empty slot.
int TabToRestore(int loadTab, const std::array<bool, 4>& slotHoldsBank);

} // namespace tv
