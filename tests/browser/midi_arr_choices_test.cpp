/*
 * Checks what the file browser offers for MIDI and arrangement files: the recent files read from
 * an ini section, and the strip that tells whether a song has an arrangement. Both depend on which
 * files exist on disk, so the tests create them first.
 */
#include "browser/midi_arr_choices.h"
#include "platform/ini_file.h"
#include "tests/browser/file_tree.h"

#include <gtest/gtest.h>

namespace tv::browser {
namespace {

TEST(MidiArrChoices, RecentFilesKeepOnlyExistingOnes) {
    test::FileTree tree;
    const std::string a = tree.File("a.mid");
    const std::string b = tree.File("b.t2arr");
    const std::string ini = test::TempPath("Tonvale.ini");
    MemIniFile file(ini);
    // A count of 4 covers the keys "0" to "3". Of these "1" names a file that does not exist and
    // "3" has no value, which leaves a and b; "4" lies outside.
    file.WriteInteger("Most recent files", "Count", 4);
    file.WriteString("Most recent files", "0", a);
    file.WriteString("Most recent files", "1", tree.Root() + "gone.mid");
    file.WriteString("Most recent files", "2", b);
    file.WriteString("Most recent files", "4", tree.Root() + "beyond count");
    ASSERT_TRUE(file.UpdateFile());
    EXPECT_EQ(MostRecentFiles(ini), (std::vector<std::string>{a, b}));

    // A damaged count does not walk two billion keys.
    file.WriteInteger("Most recent files", "Count", 2147483647);
    ASSERT_TRUE(file.UpdateFile());
    EXPECT_EQ(MostRecentFiles(ini), (std::vector<std::string>{a, b}));
    // A missing ini file gives an empty list rather than an error.
    EXPECT_TRUE(MostRecentFiles(test::TempPath("none.ini")).empty());
}

TEST(MidiArrChoices, StripTellsWhetherAMidiFileHasAnArrangement) {
    test::FileTree tree;
    const std::string song = tree.File("song.mid");
    const std::string arr = tree.File("song.t2arr");
    const std::string lone = tree.File("lone.kar");
    struct Row {
        std::string path;
        std::string text;
        bool enabled;
    };
    // song.mid is enabled because song.t2arr lies beside it, and the strip then shows that file's
    // path. An arrangement file gets a fixed text and stays disabled, as it has nothing further to
    // read.
    for (const Row& row : {Row{song, arr, true}, Row{lone, "No arrangement", false},
                           Row{arr, "Arrangement file", false},
                           Row{tree.File("old.tvarr"), "Arrangement file", false}}) {
        const ArrStrip strip = StripFor(row.path);
        EXPECT_EQ(strip.Text, row.text) << row.path;
        EXPECT_EQ(strip.ReadArrEnabled, row.enabled) << row.path;
    }
}

} // namespace
} // namespace tv::browser
