/*
 * Works out where a floating window goes and moves it there. FloatingAreaOf measures the main
 * window and its screen, FloatingPosition turns those numbers into a point without touching any
 * widget, and PlaceFloating joins the two. The point is chosen first and then forced onto the
 * screen, so remembered coordinates from a monitor that is gone still give a reachable place.
 */
#include "player/ui/floating_position.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tv {

FloatingArea FloatingAreaOf(const QWidget& mainWindow) {
    FloatingArea area;
    area.MainFrame = mainWindow.frameGeometry();
    // frameGeometry includes the title bar and borders while size does not: a frame of 816 x 639
    // around 800 x 600 leaves 16 x 39.
    area.Frame = area.MainFrame.size() - mainWindow.size();
    if (auto* main = qobject_cast<const QMainWindow*>(&mainWindow))
        if (QWidget* bar = main->menuWidget(); bar && bar->isVisible())
            area.MenuBar = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    const QScreen* screen =
        mainWindow.screen() ? mainWindow.screen() : QGuiApplication::primaryScreen();
    area.Screen = screen ? screen->availableGeometry() : area.MainFrame;
    return area;
}

QPoint FloatingPosition(int x, int y, int lastX, int lastY, const FloatingArea& area,
                        const QSize& client) {
    const QSize size = client + area.Frame;
    const QRect& frame = area.MainFrame;
    QPoint at(frame.right() + 1, frame.top());
    if (at.x() + size.width() > area.Screen.right() + 1)
        at = QPoint(frame.right() - size.width(), frame.bottom() - size.height());
    if (x >= 0 && y >= 0)
        at = QPoint(x, y);
    else if (lastX >= 0 && lastY >= 0)
        at = QPoint(lastX, lastY);
    // On a screen of columns 0 to 1919, a window 300 wide may start at 1620 at most. The max keeps
    // the upper limit from falling below the lower one, which std::clamp requires; a window wider
    // than the screen lines up with its left edge.
    const int right = std::max(area.Screen.left(), area.Screen.right() + 1 - size.width());
    at.setX(std::clamp(at.x(), area.Screen.left(), right));
    // Over the menu bar's columns the window starts below the bar.
    int top = area.Screen.top();
    const bool overBar = !area.MenuBar.isEmpty() && at.x() <= area.MenuBar.right() &&
                         at.x() + size.width() > area.MenuBar.left();
    if (overBar) top = std::max(top, area.MenuBar.bottom() + 1);
    const int bottom = std::max(top, area.Screen.bottom() + 1 - size.height());
    at.setY(std::clamp(at.y(), top, bottom));
    return at;
}

void PlaceFloating(QWidget& window, int x, int y, int lastX, int lastY, const QWidget& mainWindow) {
    // A window just lifted out of its page gets its least size from its layout only now.
    if (QLayout* layout = window.layout()) layout->activate();
    window.move(FloatingPosition(x, y, lastX, lastY, FloatingAreaOf(mainWindow), window.size()));
}

} // namespace tv
