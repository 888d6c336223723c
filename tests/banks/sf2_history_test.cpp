// The sound-file history: newest first, letter case ignored for duplicates, 40 older kept.
#include "banks/sf2_history.h"
#include "platform/ini_file.h"
#include "tests/banks/bank_read.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Adds bank paths to a list kept in one INI section and reads the section back, either through a
// MemIniFile or through ReadSf2History. Each test that touches the list has a temporary INI file
// of its own, and a MemIniFile opened after the calls sees what they stored on disk. The keys are
// decimal positions, "0" being the newest.
TEST(Sf2History, NewestFirstDuplicatesIgnoredFortyOlderKept) {
    const std::string ini = test::TempPath("history.ini");
    for (int i = 0; i < 45; ++i)
        AddSf2History(ini, "/banks/b" + std::to_string(i) + ".sf2");
    AddSf2History(ini, "/BANKS/B44.SF2"); // already the newest, in other letters
    AddSf2History(ini, "/banks/b20.sf2"); // listed further down: stays where it is
    MemIniFile file(ini);
    const auto keys = file.ReadSection("Last Sf2 files");
    // 45 distinct paths went in and 41 remain under keys 0 to 40. Key k holds b(44 - k), so key 40
    // holds b4, and b0 to b3 have dropped off the end.
    ASSERT_EQ(keys.size(), 41u);
    EXPECT_EQ(keys.front(), "0");
    EXPECT_EQ(keys.back(), "40");
    EXPECT_EQ(file.ReadString("Last Sf2 files", "0"), "/banks/b44.sf2");
    EXPECT_EQ(file.ReadString("Last Sf2 files", "1"), "/banks/b43.sf2");
    EXPECT_EQ(file.ReadString("Last Sf2 files", "40"), "/banks/b4.sf2");
}

TEST(Sf2History, OtherSectionsSurviveAndNoSettingsFileWritesNothing) {
    const std::string ini = test::TempPath("keep.ini");
    {
        MemIniFile file(ini);
        file.WriteString("Files", "Default SoundFont", "/d.sf2");
        file.UpdateFile();
    }
    AddSf2History(ini, "/a.sf2");
    // An empty INI path must be accepted quietly; the entry added just before stays as it was.
    AddSf2History("", "/a.sf2");
    MemIniFile file(ini);
    EXPECT_EQ(file.ReadString("Files", "Default SoundFont"), "/d.sf2");
    EXPECT_EQ(file.ReadString("Last Sf2 files", "0"), "/a.sf2");
}

TEST(Sf2History, VanishedFilesLeaveTheHistoryWhenItIsRead) {
    const std::string ini = test::TempPath("vanish.ini");
    const std::string kept = test::TempPath("kept.sf2"), gone = test::TempPath("gone.sf2");
    test::WriteFile(kept, {1});
    {
        MemIniFile file(ini);
        // The missing file sits in front, so the read has to renumber: kept moves from key 1 to
        // key 0 in the stored section too.
        file.WriteString("Last Sf2 files", "0", gone);
        file.WriteString("Last Sf2 files", "1", kept);
        file.UpdateFile();
    }
    EXPECT_EQ(ReadSf2History(ini), std::vector<std::string>{kept});
    MemIniFile file(ini);
    EXPECT_EQ(file.ReadSection("Last Sf2 files").size(), 1u);
    EXPECT_EQ(file.ReadString("Last Sf2 files", "0"), kept);
    // Writing an empty list must remove the old keys, not leave them behind.
    WriteSf2History(ini, {});
    EXPECT_TRUE(MemIniFile(ini).ReadSection("Last Sf2 files").empty());
}

TEST(Sf2History, MenuTextIsCutAfterTheExtensionBeforeAUseCount) {
    const struct {
        const char* text;
        const char* file;
    } cases[] = {
        {"/b/Piano.sf2 (2 references)", "/b/Piano.sf2"},
        {"/b/Kit.SF2 (1 reference)", "/b/Kit.SF2"},
        {"/b/My (old).sf2", "/b/My (old).sf2"},
        {"/b/x.pat (1 reference) y.sf2 (3", "/b/x.pat"},
        {"/b/Group.tvgrp (4 references)", "/b/Group.tvgrp"},
        {"/b/plain.gig", "/b/plain.gig"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundFileFromMenuText(c.text), c.file) << c.text;
}

} // namespace
} // namespace tv
