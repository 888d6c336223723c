// The practice window's shortcut file: the split of a line, the dialog's list, the write-back
// that keeps every other line, and the copy of the shipped file into the data folder.
#include "player/practice_shortcuts.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

// Feeds shortcut files held in memory through the line split, the lookup of a single command, the
// dialog's list and the write-back, then checks the shipped file and its copy on disk. Ini turns a
// text into such a file, so most tests touch no folder. Dialog and commands read the same lines
// under different rules: the list obeys Count and ends at an empty line, whereas a command looks
// up its own number directly.
MemIniFile Ini(const std::string& text) {
    MemIniFile file;
    file.SetText(text);
    return file;
}

TEST(PracticeShortcuts, LinesSplitAtExactlyOneComma) {
    struct Case {
        const char* value;
        bool splits;
        const char* name;
        const char* keys;
    };
    // Spaces around the keys are trimmed, and a line ending in its comma is valid with empty keys.
    // The comma key itself cannot be written as a shortcut, because "Ctrl+," brings a second comma
    // and the line no longer splits.
    for (const Case& c :
         {Case{"Next Bar,Ctrl+Alt+Right", true, "Next Bar", "Ctrl+Alt+Right"},
          Case{"Next Bar,  Ctrl+Alt+Right  ", true, "Next Bar", "Ctrl+Alt+Right"},
          Case{"Set space = 1,", true, "Set space = 1", ""},
          Case{"Next Bar Ctrl+Alt+Right", false, "", ""}, Case{"Next Bar,Ctrl+,", false, "", ""}}) {
        const auto line = SplitPracticeShortcut(10, c.value);
        ASSERT_EQ(line.has_value(), c.splits) << c.value;
        // Lines that do not split hold no value, so reading Key, Name or Keys from them would be
        // undefined.
        if (!line) continue;
        EXPECT_EQ(line->Key, 10);
        EXPECT_EQ(line->Name, c.name);
        EXPECT_EQ(line->Keys, c.keys);
    }
}

TEST(PracticeShortcuts, CommandsTakeTheirOwnLineOnly) {
    const MemIniFile file = Ini("[Shortcuts]\nCount=5\n0=Close (ESC),Ctrl+Q\n"
                                "1=Set space = 1,no comma here\n2=a,b,c\n4=Next,X\n");
    EXPECT_EQ(PracticeShortcutOf(file, 0), "Ctrl+Q");
    // The text after the comma is handed out as it stands, without a check that it names real
    // keys.
    EXPECT_EQ(PracticeShortcutOf(file, 1), "no comma here");
    EXPECT_EQ(PracticeShortcutOf(file, 2), std::nullopt); // two commas
    EXPECT_EQ(PracticeShortcutOf(file, 3), std::nullopt); // missing
    EXPECT_EQ(PracticeShortcutOf(file, 4), "X");          // no Count limit for commands
}

TEST(PracticeShortcuts, DialogListsCountLinesUpToTheFirstEmptyOne) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<int> keys;
    };
    // A line without a comma is skipped and the list goes on, but an empty or missing one ends it.
    // That is why Count=99 with two lines gives two entries. Without Count nothing is listed.
    for (const Case& c : {
             Case{"all lines", "[Shortcuts]\nCount=3\n0=A,X\n1=B,Y\n2=C,Z\n", {0, 1, 2}},
             Case{"bad line left out", "[Shortcuts]\nCount=3\n0=A,X\n1=B Y\n2=C,Z\n", {0, 2}},
             Case{"empty line stops", "[Shortcuts]\nCount=3\n0=A,X\n1=\n2=C,Z\n", {0}},
             Case{"Count too large", "[Shortcuts]\nCount=99\n0=A,X\n1=B,Y\n", {0, 1}},
             Case{"Count limits", "[Shortcuts]\nCount=1\n0=A,X\n1=B,Y\n", {0}},
             Case{"no Count", "[Shortcuts]\n0=A,X\n", {}},
         }) {
        std::vector<int> keys;
        for (const PracticeShortcutLine& line : PracticeShortcutLines(Ini(c.text)))
            keys.push_back(line.Key);
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

TEST(PracticeShortcuts, WriteBackKeepsKeysCountAndOtherLines) {
    MemIniFile file = Ini("; mine\n[Shortcuts]\nCount=7\n0=Close (ESC),Ctrl+Alt+.\n1=Bad\n"
                          "2=Set space = 2,2\n[Other]\nx=1\n");
    std::vector<PracticeShortcutLine> lines = PracticeShortcutLines(file);
    ASSERT_EQ(lines.size(), 2u);
    lines[1].Keys = "Ctrl+2";
    WritePracticeShortcuts(file, lines);
    // The whole text is compared so that a lost comment, a changed Count or a touched section
    // shows up.
    EXPECT_EQ(file.GetText(), "; mine\n[Shortcuts]\nCount=7\n0=Close (ESC),Ctrl+Alt+.\n1=Bad\n"
                              "2=Set space = 2,Ctrl+2\n[Other]\nx=1\n");
}

TEST(PracticeShortcuts, ShippedFileHoldsEveryCommandWithItsDesignedKeys) {
    const MemIniFile file(TONVALE_SOURCE_DIR "/app/shipped/Pontaro shortcuts.txt");
    const std::vector<PracticeShortcutLine> lines = PracticeShortcutLines(file);
    // The loop below indexes lines by command number, so a short list must end the test here.
    ASSERT_EQ(lines.size(), size_t(kPracticeCommandCount));
    for (int i = 0; i < kPracticeCommandCount; ++i) {
        EXPECT_EQ(lines[size_t(i)].Key, i);
        EXPECT_EQ(lines[size_t(i)].Name, PracticeCommands()[size_t(i)].Name);
        EXPECT_EQ(lines[size_t(i)].Keys, PracticeCommands()[size_t(i)].Keys);
    }
}

TEST(PracticeShortcuts, MissingDataFileIsCopiedFromTheProgramFolder) {
    namespace fs = std::filesystem;
    const fs::path root = test::TempPath("practice_copy");
    fs::create_directories(root / "data");
    fs::create_directories(root / "app");
    // The file name is appended by plain concatenation, so both folders need their closing slash.
    const std::string data = (root / "data").string() + "/";
    const std::string app = (root / "app").string() + "/";

    // With no source to copy, the result is an empty path and no empty file may be left in the
    // data folder.
    EXPECT_EQ(PracticeShortcutFile(data, app), ""); // in neither folder
    EXPECT_FALSE(FileExists(data + kPracticeShortcutFile));

    ASSERT_TRUE(WriteFileAtomic(app + kPracticeShortcutFile, "[Shortcuts]\nCount=1\n0=A,X\n"));
    EXPECT_EQ(PracticeShortcutFile(data, app), data + kPracticeShortcutFile);
    std::string copied;
    ASSERT_TRUE(ReadWholeFile(data + kPracticeShortcutFile, copied));
    EXPECT_EQ(copied, "[Shortcuts]\nCount=1\n0=A,X\n");

    // The user's own file is never replaced by the shipped one.
    ASSERT_TRUE(WriteFileAtomic(data + kPracticeShortcutFile, "[Shortcuts]\nCount=0\n"));
    // The texts of the two folders differ now, so reading the file back tells whether a second
    // call copied again.
    EXPECT_EQ(PracticeShortcutFile(data, app), data + kPracticeShortcutFile);
    ASSERT_TRUE(ReadWholeFile(data + kPracticeShortcutFile, copied));
    EXPECT_EQ(copied, "[Shortcuts]\nCount=0\n");
}

} // namespace
} // namespace tv
