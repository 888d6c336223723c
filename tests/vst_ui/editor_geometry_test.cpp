// Editor window sizes: the generic editor's rows, the plug-in's rectangle and size requests.
#include "vst/ui/editor_geometry.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

constexpr int kToolBar = 80;

TEST(EditorGeometry, GenericEditorShowsAtMost500PixelsOfRows) {
    struct Case {
        int params, height, range;
    };
    for (const Case& c : {Case{40, 500, 760}, Case{10, 190, 190}, Case{1, 19, 19}}) {
        EditorSize size = GenericEditorSize(c.params, kToolBar, 5);
        EXPECT_EQ(size.ClientWidth, 370) << c.params;
        EXPECT_EQ(size.ClientHeight, c.height + kToolBar + 5) << c.params;
        EXPECT_EQ(size.ScrollRange, c.range) << c.params;
    }
}

TEST(EditorGeometry, SidesOf50OrLessKeepTheWindowsSize) {
    struct Case {
        int width, height;
        EditorSize request; // from SizeRequest on a 400 x 300 window
    };
    const Case cases[] = {
        {40, 300, {400, 300 + kToolBar, 300}},
        {600, 20, {600, 300, 20}},
        {51, 51, {51, 51 + kToolBar, 51}},
        {50, 50, {400, 300, 50}},
    };
    for (const Case& c : cases) {
        EditorSize size = SizeRequest(c.width, c.height, kToolBar, 400, 300);
        EXPECT_EQ(size.ClientWidth, c.request.ClientWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.ClientHeight, c.request.ClientHeight) << c.width << "x" << c.height;
        EXPECT_EQ(size.ScrollRange, c.request.ScrollRange) << c.width << "x" << c.height;
    }
    // The rectangle of a plug-in without editor or parameters: its size when above 50, and
    // the scroll range follows the client height either way.
    EditorSize own = SizeFromRect({10, 20, 210, 320}, kToolBar, 400, 300);
    EXPECT_EQ(own.ClientWidth, 300);
    EXPECT_EQ(own.ClientHeight, 200 + kToolBar);
    EXPECT_EQ(own.ScrollRange, 200);
    EditorSize empty = SizeFromRect({0, 0, 0, 0}, kToolBar, 400, 300);
    EXPECT_EQ(empty.ClientWidth, 400);
    EXPECT_EQ(empty.ClientHeight, 300);
    EXPECT_EQ(empty.ScrollRange, 300 - kToolBar);
}

} // namespace
} // namespace tv
