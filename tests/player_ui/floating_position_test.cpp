// Where a floating tool window goes: its stored or last place, else beside the main window,
// always whole on the screen and never over the main window's menu bar.
#include "player/ui/floating_position.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(FloatingPosition, OnTheScreenAndBelowTheMenuBar) {
    const QRect screen(0, 0, 1920, 1080);
    const FloatingArea middle{QRect(100, 100, 800, 600), QRect(100, 130, 800, 25), screen};
    const FloatingArea atRight{QRect(1500, 100, 400, 600), QRect(1500, 130, 400, 25), screen};
    const QSize size(300, 200);
    struct Case {
        const char* what;
        FloatingArea area;
        int x, y, lastX, lastY;
        QPoint at;
    };
    const Case cases[] = {
        {"stored place", middle, 1000, 50, 10, 10, {1000, 50}},
        {"stored over the menu bar", middle, 50, 50, -1, -1, {50, 155}},
        {"stored off the screen", middle, 90000, 90000, -1, -1, {1620, 880}},
        {"stored left of the screen", middle, 0, 5000, -1, -1, {0, 880}},
        {"last place", middle, -1, -1, 200, 300, {200, 300}},
        {"last place over the menu bar", middle, -1, -1, 600, 120, {600, 155}},
        {"beside the main window", middle, -1, -1, -1, -1, {900, 100}},
        {"no room beside: its lower right corner", atRight, -1, -1, -1, -1, {1599, 499}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatingPosition(c.x, c.y, c.lastX, c.lastY, c.area, size), c.at) << c.what;
}

// A window not shown yet is placed with the frame it will get.
TEST(FloatingPosition, CountsTheFrameToCome) {
    const FloatingArea area{QRect(0, 0, 800, 600), QRect(), QRect(0, 0, 1024, 768), QSize(4, 24)};
    EXPECT_EQ(FloatingPosition(5000, 5000, -1, -1, area, QSize(300, 200)), QPoint(720, 544));
}

// A window larger than the screen keeps its top left corner on the screen.
TEST(FloatingPosition, LargerThanTheScreenStartsAtItsCorner) {
    const FloatingArea area{QRect(0, 0, 800, 600), QRect(), QRect(0, 0, 1024, 768)};
    EXPECT_EQ(FloatingPosition(500, 500, -1, -1, area, QSize(2000, 1000)), QPoint(0, 0));
}

} // namespace
} // namespace tv
