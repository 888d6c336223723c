/*
 * Searches real folders built by FileTree and compares the full paths that come back. Name and
 * filter matching, result order, a link that leads back to the root and the error text for a
 * missing folder are covered.
 */
#include "browser/file_search.h"
#include "tests/browser/file_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv::browser {
namespace {

TEST(FileSearch, MatchesNameAndFilterBelowTheFolder) {
    test::FileTree tree;
    tree.File("Blues One.mid");
    tree.File("a/blue notes.KAR");
    tree.File("a/b/Old Blues.midi");
    tree.File("a/b/blues.txt");
    tree.File("other.mid");
    const SearchResult result = SearchFiles(tree.Root(), "blue", "*.mid;*.midi;*.kar");
    EXPECT_TRUE(result.Error.empty());
    // Results come in byte order of the path: "B" sorts before "a", and "a/b/" before "a/bl"
    // because "/" is less than "l". The text file fails the filter, "other.mid" the name.
    EXPECT_EQ(result.Files, (std::vector<std::string>{tree.Root() + "Blues One.mid",
                                                      tree.Root() + "a/b/Old Blues.midi",
                                                      tree.Root() + "a/blue notes.KAR"}));
    EXPECT_TRUE(AcceptFile("Song.MID", "song", "*.mid"));
    EXPECT_FALSE(AcceptFile("song.wav", "song", "*.mid"));
    EXPECT_FALSE(AcceptFile("song.midi", "song", "*.mid;*.kar"));
}

TEST(FileSearch, LinkLoopsEndAndMissingFoldersReportTheReason) {
    test::FileTree tree;
    tree.File("x/song.mid");
    // Following this link without end would find the song again as x/loop/x/song.mid and so on; a
    // single hit is expected.
    std::filesystem::create_directory_symlink(tree.Root(), tree.Root() + "x/loop");
    const SearchResult result = SearchFiles(tree.Root(), "song", "*.mid");
    EXPECT_EQ(result.Files, std::vector<std::string>{tree.Root() + "x/song.mid"});

    const SearchResult missing = SearchFiles(tree.Root() + "nothing", "song", "*.mid");
    EXPECT_TRUE(missing.Files.empty());
    EXPECT_EQ(missing.Error.rfind("Cannot search folder: ", 0), 0u) << missing.Error;
}

} // namespace
} // namespace tv::browser
