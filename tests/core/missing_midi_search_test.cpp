// The search for lost MIDI files.
#include "core/common.h"
#include "core/missing_midi_search.h"
#include "platform/ini_file.h"
#include "tests/core/temp_folder.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::NewTempFolder;
using test::PutFile;

// Each test works in a new temporary folder with its own arrangement folder, settings file and
// music folder. The paths go through the global Common object, which the search reads, and the one
// UI object collects the boxes of the whole test.
class LostMidiTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = NewTempFolder();
        Common().ArrFolder = dir + "arr/";
        Common().IniFileName = dir + "settings.ini";
        search = dir + "music/";
    }
    // Common outlives the test, so its paths are cleared to keep later tests from using this
    // folder.
    void TearDown() override {
        Common().ArrFolder.clear();
        Common().IniFileName.clear();
    }
    // Writes a minimal arrangement that names its MIDI file, and returns the path. The data flag
    // says that the arrangement carries the MIDI data itself.
    std::string Arr(const std::string& name, const std::string& midi, bool data = false) {
        return PutFile(Common().ArrFolder + name, std::string("[File]\nHas midi data=") +
                                                      (data ? "1" : "0") +
                                                      "\n[Arrangement]\nMidi file=" + midi + "\n");
    }
    std::string dir, search;
    test::ScriptedUi ui;
};

TEST_F(LostMidiTest, StatusesAndRepairs) {
    const std::string found = PutFile(search + "a/pop/SONG.MID", "x");
    PutFile(search + "b/song.mid", "x"); // listed after the first one
    const std::string ok = PutFile(dir + "here.mid", "x");
    // The stored path uses backslashes, and the only matches on disk differ in folder and, for the
    // first, in letter case. The file name alone, compared without case, must find it.
    const std::string moved = Arr("moved.t2arr", "C:\\old\\song.mid");
    Arr("a=b.t2arr", ok);
    // Its MIDI file is gone too, but embedded data gives the status @ARR and keeps it out of the
    // lost count.
    Arr("data.tvarr", "/gone/x.mid", true);
    const std::string lost = Arr("sub/lost.tvarr", "/gone/other.mid");
    Arr("empty.t2arr", "");
    PutFile(Common().ArrFolder + "notes.txt", "x");

    const auto result = SearchForLostMidiFiles(search);
    ASSERT_TRUE(result);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const LostMidiRow& r : result->Rows)
        rows.emplace_back(r.Name, r.Status);
    // The equals sign in a name is shown as another character. The literal is split there because
    // a following b would be read as part of the hex escape.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{{"a\xC2\xBB"
                                                                       "b.t2arr",
                                                                       " - OK -"},
                                                                      {"data.tvarr", "@ARR"},
                                                                      {"empty.t2arr", " - OK -"},
                                                                      {"moved.t2arr", "FOUND"},
                                                                      {"lost.tvarr", "LOST"}}));
    // The repair is written into the arrangement file itself, with the first match found.
    EXPECT_EQ(MemIniFile(moved).ReadString("Arrangement", "Midi file"), found);
    EXPECT_EQ(result->Lost, 1);
    EXPECT_EQ(result->BadArrs, std::vector<std::string>{lost});
    EXPECT_EQ(LostOnlyRows(*result).at(0).Name, "lost.tvarr");
    EXPECT_EQ(DirectIniFile(Common().IniFileName).ReadString("Files", "MidiPath"), search);
    EXPECT_EQ(LostMidiStartFolder(""), search);

    // Cancel must leave the file in place; the second call, answered with OK, renames it.
    ui.Answer({mrCancel});
    EXPECT_FALSE(HideLostArrangements(result->BadArrs));
    EXPECT_TRUE(FileExists(lost));
    ui.Answer({mrOk});
    EXPECT_TRUE(HideLostArrangements(result->BadArrs));
    EXPECT_FALSE(FileExists(lost));
    EXPECT_TRUE(FileExists(lost + ".bad"));
    EXPECT_EQ(ui.Texts().back(),
              "This function will rename lost Arrangement files to <filename>.t?arr.bad");
}

TEST_F(LostMidiTest, InvalidFolderAndStartFolder) {
    EXPECT_FALSE(SearchForLostMidiFiles(dir + "nothing/"));
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Invalid search path - select a new in the folder list"});
    EXPECT_EQ(LostMidiStartFolder("/m/song.mid"), "/m/");
    // The failed search stored no folder, so the start falls back to the arrangement folder.
    EXPECT_EQ(LostMidiStartFolder(""), Common().ArrFolder);
}

} // namespace
} // namespace tv
