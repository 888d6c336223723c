/*
 * Checks the two lists of recently used files, which one Add call fills together. Real files are
 * created in a temporary folder, because a file that does not exist is refused. The tests cover
 * repeated names, the different lengths of the two lists and the order of entries.
 */
#include "core/recent_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(RecentFiles, SameFileOnceAtItsOldPlaceIgnoringCase) {
    const std::string dir = test::NewTempFolder();
    const std::string a = test::PutFile(dir + "a.mid", "x"), b = test::PutFile(dir + "b.mid", "x");
    RecentFiles recent;
    EXPECT_TRUE(recent.Add(a, true));
    EXPECT_TRUE(recent.Add(b, true));
    // A known file is refused and keeps its place, so b stays in front.
    EXPECT_FALSE(recent.Add(a, true));
    EXPECT_FALSE(recent.Add(dir + "A.MID", true));
    EXPECT_FALSE(recent.Add(dir + "gone.mid", true));
    EXPECT_EQ(recent.MostRecent(), (std::vector<std::string>{b, a}));
    EXPECT_EQ(recent.RecentMenu(), (std::vector<std::string>{b, a}));
    recent.Clear();
    EXPECT_TRUE(recent.MostRecent().empty());
    EXPECT_TRUE(recent.RecentMenu().empty());
}

TEST(RecentFiles, ListsKeepNineteenAndTwentyOneFiles) {
    const std::string dir = test::NewTempFolder();
    RecentFiles recent;
    std::vector<std::string> files;
    for (int i = 1; i <= 22; ++i) {
        files.push_back(test::PutFile(dir + std::to_string(i) + ".mid", "x"));
        recent.Add(files.back(), true);
        const size_t n = files.size();
        EXPECT_EQ(recent.MostRecent().size(), std::min<size_t>(n, 19)) << n;
        EXPECT_EQ(recent.RecentMenu().size(), std::min<size_t>(n, 21)) << n;
    }
    EXPECT_EQ(recent.MostRecent().front(), files[21]);
    // With 22 files added, 19 entries reach from files[21] down to files[3], and 21 entries down
    // to files[1].
    EXPECT_EQ(recent.MostRecent().back(), files[3]);
    EXPECT_EQ(recent.RecentMenu().back(), files[1]);
    // The file that left "Most recent" comes back once to both lists.
    EXPECT_TRUE(recent.Add(files[1], true));
    EXPECT_EQ(std::count(recent.RecentMenu().begin(), recent.RecentMenu().end(), files[1]), 1);
}

TEST(RecentFiles, StoredListAppendsInOrder) {
    const std::string dir = test::NewTempFolder();
    const std::string a = test::PutFile(dir + "a.t2arr", "x"),
                      b = test::PutFile(dir + "b.t2arr", "x");
    RecentFiles recent;
    // With false each file goes to the end, which keeps the stored order.
    recent.Add(a, false);
    recent.Add(b, false);
    EXPECT_EQ(recent.MostRecent(), (std::vector<std::string>{a, b}));
}

} // namespace
} // namespace tv
