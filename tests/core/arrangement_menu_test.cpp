/*
 * Builds menus from temporary folders of arrangement files and compares the captions, tags, paths
 * and counts of the resulting tree. Files are either grouped by extension in one list, sorted by
 * name or by date, or split into submenus by first letter. The date tests set the file times
 * themselves, because files created one after another could get equal times.
 */
#include "core/arrangement_menu.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace tv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Captions(const std::vector<ArrMenuEntry>& entries) {
    std::vector<std::string> captions;
    for (const ArrMenuEntry& e : entries)
        captions.push_back(e.Caption);
    return captions;
}

// Moves the file's time into the past, so a larger number of minutes means an older file.
void Age(const std::string& path, int minutes) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

TEST(ArrangementMenu, MissingFolderGivesNothing) {
    // A folder that doesn't exist, or an empty path, gives no menu at all, unlike an existing
    // empty folder, which gives a menu without entries.
    EXPECT_FALSE(BuildArrangementMenu("/nonexistent/tv-arr/", true, false));
    EXPECT_FALSE(BuildArrangementMenu("", true, false));
}

TEST(ArrangementMenu, LetterSubmenusInLetterOrderAndFoldersKeepTheirFiles) {
    const std::string dir = test::NewTempFolder();
    for (const char* name :
         {"delta.t2arr", "beta.t2arr", "Alpha.t2arr", "Rock & Roll.t2arr", "notes.txt",
          "sub/zeta.t2arr", "sub/deep/hidden.t2arr", "empty/readme.txt"})
        test::PutFile(dir + name, "[Arrangement]\n");
    const auto menu = BuildArrangementMenu(dir, false, true);
    ASSERT_TRUE(menu);
    // Folders come before the letters. The folder "empty" has no entry because it holds no
    // arrangement, and the letters ignore case, so "beta" is found under "B ...".
    EXPECT_EQ(Captions(menu->Entries),
              (std::vector<std::string>{"sub", "A ...", "B ...", "D ...", "R ..."}));
    EXPECT_EQ(menu->Entries[0].Tag, kFolderSubmenu);
    EXPECT_EQ(Captions(menu->Entries[0].Entries), std::vector<std::string>{"zeta.t2arr"});
    EXPECT_EQ(menu->Entries[1].Tag, kLetterSubmenu);
    const ArrMenuEntry& rock = menu->Entries[4].Entries.at(0);
    // A single "&" in a menu caption would mark a shortcut key, so it is doubled there. The path
    // keeps the real file name.
    EXPECT_EQ(rock.Caption, "Rock && Roll.t2arr");
    EXPECT_EQ(rock.Path, dir + "Rock & Roll.t2arr");
    EXPECT_EQ(rock.Tag, kArrangementFile);
    // Four files in the main folder and zeta.t2arr in "sub" make 5; submenus are not counted.
    EXPECT_EQ(menu->Count, 5); // the deeper folder is not shown
}

TEST(ArrangementMenu, GroupsByExtensionSortedByNameOrNewestFirst) {
    const std::string dir = test::NewTempFolder();
    for (const char* name : {"b.t2arr", "A.t2arr", "c.tvarr", "old.tvarr"})
        test::PutFile(dir + name, "x");
    Age(dir + "A.t2arr", 30);
    Age(dir + "b.t2arr", 20);
    Age(dir + "old.tvarr", 50);
    Age(dir + "c.tvarr", 1); // the newest file still follows every ".t2arr"
    const auto byName = BuildArrangementMenu(dir, true, false);
    ASSERT_TRUE(byName);
    EXPECT_EQ(Captions(byName->Entries),
              (std::vector<std::string>{"A.t2arr", "b.t2arr", "c.tvarr", "old.tvarr"}));
    const auto byDate = BuildArrangementMenu(dir, false, false);
    ASSERT_TRUE(byDate);
    // Within ".t2arr", b is 20 minutes old and A is 30, so b comes first. The extension groups
    // keep their order in both sortings.
    EXPECT_EQ(Captions(byDate->Entries),
              (std::vector<std::string>{"b.t2arr", "A.t2arr", "c.tvarr", "old.tvarr"}));
    EXPECT_EQ(byDate->Count, 4);
}

TEST(ArrangementMenu, EmptyFolderCountsNothing) {
    const auto menu = BuildArrangementMenu(test::NewTempFolder(), true, true);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Entries.empty());
    EXPECT_EQ(menu->Count, 0);
}

} // namespace
} // namespace tv
