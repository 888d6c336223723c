// Where a tool window that leaves its page floats.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace tv {

// At (x, y) when both are given (>= 0), else at its last floating place when it has one, else
// centred on the main window.
inline QPoint FloatingPosition(int x, int y, int lastX, int lastY, const QRect& mainWindow,
                               const QSize& size) {
    if (x >= 0 && y >= 0) return {x, y};
    if (lastX >= 0 && lastY >= 0) return {lastX, lastY};
    return mainWindow.center() - QPoint(size.width() / 2, size.height() / 2);
}

} // namespace tv
