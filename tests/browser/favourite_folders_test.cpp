/*
 * Checks a stored list of favourite folders through its public calls, then reads the ini file back
 * to see what was written. The fixture seeds the section with Store, a test builds a
 * FavouriteFolders on the same path, and Stored opens the file afresh, so changes are seen as they
 * stand on disk. Store must run before the object is built when a test needs seeded entries,
 * because the folders are expected in the list right after construction. Real folders come from
 * the file tree, since a folder that does not exist is refused.
 */
#include "browser/favourite_folders.h"
#include "platform/ini_file.h"
#include "tests/browser/file_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv::browser {
namespace {

const char* kSection = "FolderHistory MIDI";

// FileTree::Folder returns its path with a trailing "/", while the list keeps folders without one,
// so expected values lose their last character. The text must not be empty: pop_back on an empty
// string is undefined.
std::string WithoutSlash(std::string folder) {
    folder.pop_back();
    return folder;
}

class FavouriteFoldersTest : public testing::Test {
protected:
    std::string Ini() const { return test::TempPath("Tonvale.ini"); }
    void Store(const std::vector<std::pair<std::string, std::string>>& entries) {
        MemIniFile ini(Ini());
        // An entry in a foreign section shows whether rewriting the folder section leaves the rest
        // of the file alone.
        ini.WriteString("Other", "Keep", "me");
        for (const auto& [key, value] : entries)
            ini.WriteString(kSection, key, value);
        // A fatal assertion inside a helper returns from the helper alone; the calling test is
        // marked as failed but runs on.
        ASSERT_TRUE(ini.UpdateFile());
    }
    std::vector<std::pair<std::string, std::string>> Stored() const {
        return MemIniFile(Ini()).ReadSectionValues(kSection);
    }
    test::FileTree tree;
};

TEST_F(FavouriteFoldersTest, AmpersandsAndEqualsSignsSurviveStoreAndReload) {
    const std::string amp = WithoutSlash(tree.Folder("Rock & Roll"));
    const std::string eq = WithoutSlash(tree.Folder("a=b"));
    Store({});
    {
        FavouriteFolders favs(Ini(), kSection);
        // The slash is dropped on the way in: the value stored under "0" is amp without it, and
        // adding amp again is refused as a duplicate.
        EXPECT_TRUE(favs.AddFolder(amp + "/"));
        EXPECT_TRUE(favs.AddFolder(eq));
        EXPECT_FALSE(favs.AddFolder(amp)); // listed already
        EXPECT_FALSE(favs.AddFolder(tree.Root() + "gone"));
        EXPECT_FALSE(favs.AddFolder(""));
        // The refused adds leave the check mark on the last folder taken, eq in row 1.
        EXPECT_EQ(favs.CheckedRow(), 1);
    }
    EXPECT_EQ(Stored(), (std::vector<std::pair<std::string, std::string>>{{"0", amp}, {"1", eq}}));
    EXPECT_EQ(MemIniFile(Ini()).ReadString("Other", "Keep"), "me");
    FavouriteFolders again(Ini(), kSection);
    EXPECT_EQ(again.Folders(), (std::vector<std::string>{amp, eq}));
    // The doubled "&" belongs to the caption; the stored path above keeps a single one.
    EXPECT_EQ(FavouriteFolders::Caption(amp), tree.Root() + "Rock && Roll");
}

TEST_F(FavouriteFoldersTest, VanishedFoldersLoseTheirKeysAtTheNextBuild) {
    const std::string kept = WithoutSlash(tree.Folder("kept"));
    const std::string gone = WithoutSlash(tree.Folder("gone"));
    Store({{"0", gone}, {"1", kept}});
    FavouriteFolders favs(Ini(), kSection);
    EXPECT_EQ(favs.Folders().size(), 2u);
    std::filesystem::remove(gone);
    favs.Forget(0); // its item was clicked
    EXPECT_EQ(favs.Folders(), std::vector<std::string>{kept});
    EXPECT_EQ(Stored().size(), 2u); // the key stays until the menu is built again
    FavouriteFolders rebuilt(Ini(), kSection);
    EXPECT_EQ(rebuilt.Folders(), std::vector<std::string>{kept});
    // The surviving key keeps its number "1"; dropping "0" does not renumber the rest.
    EXPECT_EQ(Stored(), (std::vector<std::pair<std::string, std::string>>{{"1", kept}}));
}

TEST_F(FavouriteFoldersTest, CyclingWithNoneOneAndThreeFolders) {
    FavouriteFolders none(Ini(), kSection);
    EXPECT_EQ(none.NextRow(), -1);

    FavouriteFolders one(Ini(), kSection);
    one.AddFolder(tree.Folder("a"));
    for (int i = 0; i < 3; ++i) {
        const int row = one.NextRow();
        EXPECT_EQ(row, 0);
        one.Visit(row);
    }

    // A section of its own keeps the folder "a" added above out of this list.
    FavouriteFolders three(Ini(), "FolderHistory SF2");
    for (const char* name : {"x", "y", "z"})
        three.AddFolder(tree.Folder(name));
    std::vector<int> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back(three.NextRow());
        // The row is reported back before the next one is asked for; the cycle relies on this
        // pairing.
        three.Visit(rows.back());
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 0, 1}));
    // Five visits over three folders end at row 1, so the index stands one past kFirstFolder.
    EXPECT_EQ(three.Ix(), FavouriteFolders::kFirstFolder + 1);
}

TEST_F(FavouriteFoldersTest, ReorderAndRemoveRewriteTheSection) {
    const std::string a = WithoutSlash(tree.Folder("a"));
    const std::string b = WithoutSlash(tree.Folder("b"));
    const std::string c = WithoutSlash(tree.Folder("c"));
    Store({{"0", a}, {"1", b}, {"2", c}});
    FavouriteFolders favs(Ini(), kSection);
    favs.Replace({c, a});
    EXPECT_EQ(favs.Folders(), (std::vector<std::string>{c, a}));
    // Replace numbers the keys anew from 0: c moves from "2" to "0", a from "0" to "1", and the
    // key of b is gone.
    EXPECT_EQ(Stored(), (std::vector<std::pair<std::string, std::string>>{{"0", c}, {"1", a}}));
    EXPECT_EQ(favs.CheckFolder(a + "/"), 1);
    EXPECT_EQ(favs.CheckFolder(b), -1);
    favs.Replace({});
    EXPECT_TRUE(favs.Folders().empty());
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(favs.Ix(), FavouriteFolders::kFirstFolder);
}

TEST_F(FavouriteFoldersTest, WithoutASectionNothingIsStored) {
    FavouriteFolders favs(Ini(), "");
    // The add still succeeds in memory, yet not even an ini file comes into being.
    EXPECT_TRUE(favs.AddFolder(tree.Folder("a")));
    EXPECT_FALSE(std::filesystem::exists(Ini()));
}

} // namespace
} // namespace tv::browser
