// The file browser's rules without windows: the list filters, the "Arrangement" column's text,
// the arrangement head it reads, and the folder and column width kept between runs.
#include "browser/explorer_rules.h"
#include "platform/ini_file.h"
#include "tests/browser/file_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::browser {
namespace {

// Tag 1 lists songs and arrangements, tag 2 instrument files, and tag 0 lets everything through.
TEST(FileBrowserRules, TypeFiltersFollowTheMenuTags) {
    EXPECT_STREQ(ExplorerTypeFilter(1), "*.mid;*.midi;*.rmi;*.kar;*.tvarr;*.t2arr");
    EXPECT_STREQ(ExplorerTypeFilter(2),
                 "*.sf2;*.404;*.gig;*.dls;*.wav;*.sfark;*.pat;*.tvgrp;*.sfz");
    EXPECT_STREQ(ExplorerTypeFilter(0), "*.*");
    // The classic list's first filter keeps its "*midi".
    EXPECT_STREQ(kExplorerDesignFilter, "*.mid;*midi;*.rmi;*.kar;*.tvarr;*.t2arr");
}

TEST(FileBrowserRules, ArrangementColumnText) {
    test::FileTree tree("explorer_column");
    const std::string withMidi =
        tree.File("arr/with.t2arr", "[File]\r\nVersion=2601\r\nHas midi data=1\r\n[Tracks]\r\n");
    // The flag decides, not the "Midi file" key: with the flag at 0 that key changes nothing.
    const std::string without =
        tree.File("arr/without.tvarr", "[File]\nHas midi data=0\n[Arrangement]\nMidi file=x\n");
    // A later section's key of the same name is not the [File] key.
    const std::string later =
        tree.File("arr/later.t2arr", "[File]\nVersion=1\n[Other]\nHas midi data=1\n");
    // The zero byte is added as a char, because inside a literal it would end the string. The flag
    // before it is readable, yet the file must count as having no MIDI data.
    const std::string binary =
        tree.File("arr/binary.t2arr", std::string("[File]\nHas midi data=1\n") + '\0' + "\x01\x02");
    // The filler pushes [File] beyond kArrHeadLimit, so the flag is not seen: a huge file is
    // judged by its head alone.
    const std::string huge = tree.File("arr/huge.t2arr", std::string(kArrHeadLimit, ';') +
                                                             "\n[File]\nHas midi data=1\n");
    struct Case {
        std::string Path;
        bool Folder;
        std::string Arr;
        std::string Text;
    };
    // The "@" marks an arrangement whose [File] section says it has MIDI data. A missing or
    // unreadable one still shows its name, and a song without one shows nothing. Anything that is
    // not a song gets "-", including a folder whose name ends in ".mid".
    const Case cases[] = {
        {"/s/a.mid", false, withMidi, "with.t2arr@"},
        {"/s/a.MIDI", false, without, "without.tvarr"},
        {"/s/a.kar", false, later, "later.t2arr"},
        {"/s/a.rmi", false, binary, "binary.t2arr"},
        {"/s/a.mid", false, huge, "huge.t2arr"},
        {"/s/a.mid", false, tree.Root() + "missing.t2arr", "missing.t2arr"},
        {"/s/lone.mid", false, "", ""},
        {"/s/song.t2arr", false, withMidi, "-"},
        {"/s/bank.sf2", false, withMidi, "-"},
        {"/s/folder.mid", true, withMidi, "-"},
    };
    for (const Case& c : cases) {
        // Ignores the path it is asked about and returns the row's arrangement, so "-" in a row
        // that has one comes from the path or folder check.
        const auto findArr = [&c](const std::string&) { return c.Arr; };
        EXPECT_EQ(ArrColumnText(c.Path, c.Folder, findArr), c.Text) << c.Path << " " << c.Arr;
    }
}

TEST(FileBrowserRules, SavedFolderFallsBackToMidiPathThenDataFolder) {
    test::FileTree tree("explorer_setup");
    const std::string ini = tree.Root() + "Tonvale.ini";
    // The ini file does not exist yet, so both defaults show: the given data folder and a width of
    // 300.
    EXPECT_EQ(GetSavedFolder(ini, "/data").Folder, "/data");
    EXPECT_EQ(GetSavedFolder(ini, "/data").ColumnWidth, 300);
    MemIniFile file(ini);
    file.WriteString("Files", "MidiPath", "/midi");
    // Writes the change to disk, where GetSavedFolder, which is given a path, can find it.
    file.UpdateFile();
    EXPECT_EQ(GetSavedFolder(ini, "/data").Folder, "/midi");
    SaveExplorerSetup(ini, "/songs", 280);
    // The saved folder wins over MidiPath, which is still in the file.
    EXPECT_EQ(GetSavedFolder(ini, "/data").Folder, "/songs");
    EXPECT_EQ(GetSavedFolder(ini, "/data").ColumnWidth, 280);
    // No folder and no width: both stay.
    SaveExplorerSetup(ini, "", -1);
    EXPECT_EQ(GetSavedFolder(ini, "/data").Folder, "/songs");
    EXPECT_EQ(GetSavedFolder(ini, "/data").ColumnWidth, 280);
}

TEST(FileBrowserRules, ColumnWidthRoundTripsAtEveryScale) {
    // The round trip needs rounding: 123 at 1.25 is 153.75, and cutting off both ways would give
    // 153 and then 122. Width 1 would even shrink to 0.
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        for (const int width : {300, 123, 1}) {
            const int pixels = ScaledColumnWidth(width, scale);
            EXPECT_EQ(UnscaledColumnWidth(pixels, scale), width) << scale << " " << width;
        }
    }
    EXPECT_EQ(ScaledColumnWidth(300, 1.25), 375);
    EXPECT_EQ(ScaledColumnWidth(300, 2.0), 600);
}

} // namespace
} // namespace tv::browser
