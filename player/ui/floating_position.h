// Where a tool window that leaves its page floats.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tv {

// What a floating window is placed around: the main window's frame and its menu bar (global
// coordinates), the usable area of the main window's screen, and how much a window frame adds
// to a window's size (a window not shown yet has no frame to ask).
struct FloatingArea {
    QRect MainFrame;
    QRect MenuBar;
    QRect Screen;
    QSize Frame{0, 0};
};
FloatingArea FloatingAreaOf(const QWidget& mainWindow);

// At (x, y) when both are given (>= 0), else at its last floating place when it has one, else
// beside the main window (to its right, else over its lower right corner). Wherever that is,
// the window lies whole on the screen and below the main window's menu bar, never over it.
// size is the window's size without its frame; the place is that of the frame.
QPoint FloatingPosition(int x, int y, int lastX, int lastY, const FloatingArea& area,
                        const QSize& size);

// Moves window to its floating place beside mainWindow, with the size its layout gives it.
void PlaceFloating(QWidget& window, int x, int y, int lastX, int lastY, const QWidget& mainWindow);

} // namespace tv
