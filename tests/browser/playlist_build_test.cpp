/*
 * Checks how a play list becomes the list of songs to play or render. Entries are picked by order,
 * selection and current row, folder entries are expanded to their MIDI files, and songs whose
 * output file exists are left out when the rule says so. The output name rule is tested first
 * because the skipping depends on it. The shuffle is a separate step with a generator passed in,
 * which lets the tests fix its seed.
 */
#include "browser/playlist_build.h"

#include "tests/browser/file_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tv {
namespace {

using Songs = std::vector<std::string>;

TEST(PlayListBuild, OutputNamesForEveryFormatAndDestination) {
    // The position in this table is the OutputFormat number.
    const char* exts[] = {".wav", ".mp3", ".ogg", ".flac", ".ape", ".wma", ".m4a"};
    PlayListOutputRule rule;
    rule.ArrPath = "/arr";
    rule.DataFolder = "/data/";
    for (int format = 0; format < 7; ++format) {
        rule.OutputFormat = format;
        const std::string ext = exts[format];
        rule.DestFolderType = 0;
        // The dot in the folder "x.y" must survive; just the extension of the file name is
        // exchanged.
        EXPECT_EQ(PlayListOutputName("/m/x.y/song.mid", rule), "/m/x.y/song" + ext);
        rule.DestFolderType = 1;
        // ArrPath has no trailing "/" and DataFolder has one; both must give exactly one
        // separator.
        EXPECT_EQ(PlayListOutputName("/m/song.kar", rule), "/arr/song" + ext);
        rule.DestFolderType = 2;
        rule.OutputFolder = "/out";
        EXPECT_EQ(PlayListOutputName("/m/song.rmi", rule), "/out/song" + ext);
        rule.OutputFolder.clear();
        // A song without an extension gets the new one appended.
        EXPECT_EQ(PlayListOutputName("/m/song", rule), "/data/song" + ext)
            << "an empty output folder is the data folder";
    }
}

class PlayListOrders : public ::testing::Test {
protected:
    test::FileTree tree{"orders"};
    // These paths need not exist on disk: with the default rule they are listed as they stand.
    Songs entries = {"/m/a.mid", "/m/b.mid", "/m/c.mid", "/m/d.mid"};
    PlayListOutputRule rule;
};

TEST_F(PlayListOrders, TheFourOrders) {
    const std::vector<bool> none(4, false), bd = {false, true, false, true};
    // Rows count from 0, and -1 means that there is no current entry. The random case makes the
    // last row current, so one song remains and the expected list is fixed.
    const struct {
        const char* what;
        int order;
        std::vector<bool> selected;
        int current;
        Songs expected;
    } cases[] = {
        {"first to last ignores the current entry", poFirstToLast, bd, 2, entries},
        {"selected to last from the current entry",
         poSelectedToLast,
         bd,
         2,
         {"/m/c.mid", "/m/d.mid"}},
        {"selected to last without a current entry", poSelectedToLast, none, -1, entries},
        {"random from the current entry, the last one", poRandom, none, 3, {"/m/d.mid"}},
        {"selected files", poSelectedFiles, bd, 0, {"/m/b.mid", "/m/d.mid"}},
        {"selected files with nothing selected", poSelectedFiles, none, 1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollectPlayList(entries, c.selected, c.current, c.order, rule), c.expected)
            << c.what;
}

TEST_F(PlayListOrders, FolderEntriesExpandToTheirMidiFilesOnly) {
    tree.File("top/1.mid");
    tree.File("top/2.KAR");
    tree.File("top/song.t2arr");
    tree.File("top/notes.txt");
    tree.File("top/sub/3.midi");
    tree.File("top/sub/deeper/4.rmi");
    tree.Folder("empty");
    const std::string top = tree.Root() + "top";
    Songs list;
    AddSong(top + "/*", rule, list);
    EXPECT_EQ(list, (Songs{top + "/1.mid", top + "/2.KAR"}));
    list.clear();
    AddSong(top + "/**", rule, list);
    EXPECT_EQ(list, (Songs{top + "/1.mid", top + "/2.KAR", top + "/sub/3.midi",
                           top + "/sub/deeper/4.rmi"}));
    list.clear();
    // An empty or missing folder adds nothing and does not stop the build.
    AddSong(tree.Root() + "empty/**", rule, list);
    AddSong(tree.Root() + "missing/*", rule, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(PlayListOrders, RenderedSongsAreLeftOutOnlyWhenSkipping) {
    const std::string a = tree.File("s/a.mid"), b = tree.File("s/b.mid");
    tree.File("out/a.mp3");
    rule.OutputFormat = 1;
    rule.DestFolderType = 2;
    // With format 1 and this folder the output of s/a.mid is out/a.mp3, which exists, so a counts
    // as rendered and b does not yet.
    rule.OutputFolder = tree.Root() + "out";
    const Songs both = {a, b};
    // The existing output has no effect until SkipRendered is set.
    EXPECT_EQ(CollectPlayList(both, {}, -1, poFirstToLast, rule), both);
    rule.SkipRendered = true;
    EXPECT_EQ(CollectPlayList(both, {}, -1, poFirstToLast, rule), (Songs{b}));
    tree.File("out/b.mp3");
    EXPECT_TRUE(CollectPlayList(both, {}, -1, poFirstToLast, rule).empty());
    EXPECT_EQ(EmptyPlayListText(true) + kNothingToDo,
              "All files are already converted. Nothing to do! Nada.");
    EXPECT_EQ(EmptyPlayListText(false) + kNothingToDo,
              "No valid files or nothing selected. Nothing to do! Nada.");
}

TEST(PlayListShuffle, EveryOrderOfThreeSongsIsReached) {
    std::mt19937 generator(12345);
    std::set<Songs> seen;
    // Three songs have six orders, so 600 runs give about 100 for each. A fair shuffle would
    // practically never miss one, and the fixed seed keeps the result repeatable.
    for (int run = 0; run < 600; ++run) {
        Songs list = {"a", "b", "c"};
        RandomizePlayList(list, poRandom, generator);
        Songs sorted = list;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (Songs{"a", "b", "c"})) << "a shuffle loses or repeats no song";
        seen.insert(list);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(PlayListShuffle, OnlyRandomShufflesAndOneSongStays) {
    std::mt19937 generator(7);
    Songs list = {"a", "b", "c", "d", "e", "f", "g", "h"};
    const Songs original = list;
    for (int order : {poFirstToLast, poSelectedToLast, poSelectedFiles}) {
        RandomizePlayList(list, order, generator);
        EXPECT_EQ(list, original) << order;
    }
    Songs one = {"a"};
    RandomizePlayList(one, poRandom, generator);
    EXPECT_EQ(one, Songs{"a"});
    // Each song leads about as often as each other one.
    std::map<std::string, int> first;
    for (int run = 0; run < 8000; ++run) {
        Songs l = original;
        RandomizePlayList(l, poRandom, generator);
        ++first[l.front()];
    }
    // 8000 runs over eight songs give 1000 leads per song on average. The standard deviation is
    // about 30, so a margin of 150 is five times that.
    for (const auto& [song, count] : first)
        EXPECT_NEAR(count, 1000, 150) << song;
    // A song that never led has no entry in the map and would slip past the loop above; the size
    // reveals it.
    EXPECT_EQ(first.size(), original.size());
}

} // namespace
} // namespace tv
