/*
 * Checks how a folder path is split into a row of buttons, where a button carries a caption and
 * the full path up to its part.
 */
#include "browser/path_bar.h"

#include <gtest/gtest.h>

namespace tv::browser {
namespace {

TEST(PathBar, DeepPathsShowTheirLastNineParts) {
    // The root and ten folders make eleven parts; the last nine begin at "b".
    const std::vector<PathButton> buttons = UpdatePathButtons("/a/b/c/d/e/f/g/h/i/j&k/");
    ASSERT_EQ(buttons.size(), 9u);
    // The root and "a" only prefix the folders.
    EXPECT_EQ(buttons.front().Caption, "b");
    EXPECT_EQ(buttons.front().Folder, "/a/b/");
    // "&" is doubled in the caption, while the folder below keeps the real name.
    EXPECT_EQ(buttons.back().Caption, "j&&k");
    EXPECT_EQ(buttons.back().Folder, "/a/b/c/d/e/f/g/h/i/j&k/");
}

TEST(PathBar, ShortPathsStartAtTheRoot) {
    const std::vector<PathButton> buttons = UpdatePathButtons("/home/music");
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].Caption, "/");
    EXPECT_EQ(buttons[0].Folder, "/");
    EXPECT_EQ(buttons[1].Folder, "/home/");
    EXPECT_EQ(buttons[2].Caption, "music");
    EXPECT_EQ(UpdatePathButtons("/").size(), 1u);
    // An empty path has no root either, so it gives no button.
    EXPECT_TRUE(UpdatePathButtons("").empty());
}

} // namespace
} // namespace tv::browser
