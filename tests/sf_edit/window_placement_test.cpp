// The editor window's stored coordinates against the screen, and the tab restored at start.
#include "editors/soundfont/window_placement.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Checks how a stored "top,left,width,height" text becomes a window rectangle that fits the screen
// and is written back in the same order, and which tab index is accepted at start.
TEST(SfEditStoreWindow, StoredCoordinatesAreClippedToTheScreen) {
    const WindowRect before{10, 20, 800, 600};
    struct Case {
        const char* text;
        WindowRect expected;
    };
    // Size is cut to what is left of the screen: 1920 − 50 = 1870 and 1080 − 100 = 980. A refused
    // position keeps the old one but still takes the stored size, and missing numbers keep their
    // old values.
    const Case cases[] = {
        {"100,50,5000,400", {50, 100, 1870, 400}},
        {"100,50,600,2000", {50, 100, 600, 980}},
        {"0,-5,700,500", {10, 20, 700, 500}},
        {"", before},
        {"garbage", before},
        {"100,50", {50, 100, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const WindowRect r = RestoreWindowCoords(c.text, before, 1920, 1080);
        EXPECT_EQ(r.Left, c.expected.Left);
        EXPECT_EQ(r.Top, c.expected.Top);
        EXPECT_EQ(r.Width, c.expected.Width);
        EXPECT_EQ(r.Height, c.expected.Height);
    }
    EXPECT_EQ(WindowCoordsText({50, 100, 1870, 400}), "100,50,1870,400");
}

TEST(SfEditStoreWindow, LoadTabFallsBackToTheFirstTab) {
    const std::array<bool, 4> slots{true, true, false, false};
    EXPECT_EQ(TabToRestore(1, slots), 1);
    EXPECT_EQ(TabToRestore(3, slots), 0); // empty tab
    EXPECT_EQ(TabToRestore(7, slots), 0);
    EXPECT_EQ(TabToRestore(-1, slots), 0);
}

} // namespace
} // namespace tv
