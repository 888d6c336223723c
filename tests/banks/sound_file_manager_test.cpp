// The sound-file manager's folder list, the known-files cache and the folder search.
#include "banks/sound_file_manager.h"
#include "platform/ini_file.h"
#include "tests/banks/override_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

using test::MakeBankFile;
using test::TempPath;

// Every test starts with its ini path set and both folders made, because AddFolder writes to that
// file at once. The paths end in a slash, so a file name can be appended directly. Only b gets a
// subfolder.
struct Manager : ::testing::Test {
    TSoundFileManager m;
    std::string a = TempPath("sf/a/"), b = TempPath("sf/b/");
    void SetUp() override {
        m.IniFileName = TempPath("Tonvale.ini");
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(b + "deep/");
    }
};

TEST(KnownFiles, ValuesWriteTheBankOnlyWhenItChanges) {
    TFilePresets entry{"/x/y.sf2", {{0, 1}, {0, 2}, {128, 40}, {128, 41}, {8, 0}}};
    const std::string text = FormatKnownFile(entry);
    // The 5 is the number of presets. 0:1 sets bank 0 and the bare 2 stays in it; 128:40 changes
    // the bank, 41 stays in 128, and 8:0 changes it again.
    EXPECT_EQ(text, "/x/y.sf2|5|0:1|2|128:40|41|8:0|");
    TFilePresets back;
    ASSERT_TRUE(ParseKnownFile(text, back));
    ASSERT_EQ(back.Presets.size(), 5u);
    // The text holds a bare 41 here, so the parser has to carry bank 128 over from the field
    // before.
    EXPECT_EQ(back.Presets[3].Bank, 128);
    EXPECT_EQ(back.Presets[3].Preset, 41);
    // Damaged fields are skipped, the rest is read.
    ASSERT_TRUE(ParseKnownFile("/f.sf2|x|3:|a:b|5:200|7|9:9", back));
    // back still held five presets, so the parse replaces the list. The unreadable count x is not
    // fatal, and 3:, a:b and 5:200 yield nothing.
    ASSERT_EQ(back.Presets.size(), 2u);
    // The refused 5:200 must not leave its bank behind: the bare 7 that follows still belongs to
    // bank 0.
    EXPECT_EQ(back.Presets[0].Bank, 0);
    EXPECT_EQ(back.Presets[0].Preset, 7);
    // An empty file name rejects the whole line, although 0:0 is well formed.
    EXPECT_FALSE(ParseKnownFile("|1|0:0|", back));
}

TEST_F(Manager, FolderValuesAreOneThreeOne) {
    ASSERT_TRUE(m.AddFolder(a, true));
    // The path alone decides what a duplicate is; a different flag does not make it a new folder.
    EXPECT_FALSE(m.AddFolder(a, false));
    EXPECT_EQ(TSoundFileManager::FolderText(m.Folders[0]), a + "\\**\\...");
    // Each call opens the ini file anew, so it sees what was really written. -1 stands for a
    // missing key.
    auto value = [&] { return MemIniFile(m.IniFileName).ReadInteger("Sound File Folders", a, -1); };
    EXPECT_EQ(value(), 1);
    m.ToggleHidden(0);
    EXPECT_EQ(value(), 3);
    m.ToggleHidden(0);
    EXPECT_EQ(value(), 1);
    m.DropFolder(0);
    EXPECT_EQ(value(), -1);
}

TEST_F(Manager, SearchSkipsBadFilesAndRecordsTheOthers) {
    MakeBankFile(a + "one.sf2", {{0, 5}, {128, 40}, {3, 5}});
    MakeBankFile(b + "deep/two.SF2", {{128, 41}, {128, 40}});
    test::WriteFile(a + "broken.sf2", test::Bytes{'R', 'I', 'F', 'F'});
    test::WriteFile(a + "notes.txt", test::Bytes{'x'});
    m.AddFolder(a, false);
    m.AddFolder(b, true);
    // With false only bank 128 matches: 128:40 is in both files, while 128:41 has the wrong preset
    // number.
    auto rows = m.SearchFolders(40, false);
    ASSERT_EQ(rows.size(), 2u); // kit 40 only, from both files
    for (const auto& r : rows)
        EXPECT_EQ(r.Bank, 128);
    EXPECT_EQ(MemIniFile(m.IniFileName).ReadInteger("Bad SF files", a + "broken.sf2", 0), 1);
    // With true the same number is looked up outside bank 128, which gives 0:5 and 3:5, both from
    // one.sf2.
    rows = m.SearchFolders(5, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Bank, 3);
    EXPECT_EQ(rows[1].PresetName, "P3:5");
    // The broken file is not opened again: replacing it by a good bank changes nothing.
    MakeBankFile(a + "broken.sf2", {{0, 5}});
    // If the file were opened again, its 0:5 would make a third row.
    EXPECT_EQ(m.SearchFolders(5, true).size(), 2u);
    EXPECT_EQ(m.Cache.AllFilePresets.size(), 2u);
}

TEST_F(Manager, CacheSurvivesARestartButNotADroppedFolder) {
    const std::string one = MakeBankFile(a + "one.sf2", {{0, 5}});
    const std::string two = MakeBankFile(b + "deep/Piano.sf2", {{0, 6}});
    m.AddFolder(a, false);
    m.AddFolder(b, true);
    // No bank has preset 0, but the search still caches the presets of every file it reads.
    m.SearchFolders(0, true);
    ASSERT_TRUE(m.SaveKnowSf2FolderFiles());

    TSoundFileManager again;
    again.IniFileName = m.IniFileName;
    again.Load();
    ASSERT_EQ(again.Cache.AllFilePresets.size(), 2u);
    std::string name = "D:\\Old\\PIANO.SF2";
    // Only the file name counts, in any letter case; the old directory is ignored and name
    // receives the full path found.
    EXPECT_TRUE(again.SearchForFile(name));
    EXPECT_EQ(name, two);
    std::string folder = "unchanged";
    again.GetFirstFolder(folder);
    EXPECT_EQ(folder, a);

    again.DropFolder(1);
    TSoundFileManager third;
    third.IniFileName = m.IniFileName;
    third.Load();
    ASSERT_EQ(third.Cache.AllFilePresets.size(), 1u);
    EXPECT_EQ(third.Cache.AllFilePresets[0].FileName, one);
    ASSERT_TRUE(third.SaveKnowSf2FolderFiles());
    // Saving must leave one key, so no entry of the dropped folder lingers.
    EXPECT_EQ(MemIniFile(m.IniFileName).ReadSection("Known Sf2 files").size(), 1u);
}

TEST_F(Manager, FindDefBankPresetPrefersTheDefaultSoundFont) {
    // This bank lies outside the manager's folders, so it can only be reached through the path
    // passed in.
    const std::string def = MakeBankFile(TempPath("def/Default.sf2"), {{0, 5}});
    const std::string other = MakeBankFile(a + "other.sf2", {{0, 5}, {0, 6}});
    m.AddFolder(a, false);
    m.SearchFolders(5, true);
    std::string file, name;
    ASSERT_TRUE(m.FindDefBankPreset(0, 5, def, file, name));
    EXPECT_EQ(file, def);
    EXPECT_EQ(name, "P0:5");
    name.clear();
    ASSERT_TRUE(m.FindDefBankPreset(0, 6, def, file, name));
    EXPECT_EQ(file, other);
    // Known-file entries keep bank and preset numbers but no names, so a hit from the cache leaves
    // name empty.
    EXPECT_EQ(name, "");
    EXPECT_FALSE(m.FindDefBankPreset(1, 6, def, file, name));
}

} // namespace
} // namespace tv
