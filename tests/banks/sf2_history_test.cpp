// The sound-file history: newest first, letter case ignored for duplicates, 40 older kept.
#include "banks/sf2_history.h"
#include "platform/ini_file.h"
#include "tests/banks/bank_read.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(Sf2History, NewestFirstDuplicatesIgnoredFortyOlderKept) {
    const std::string ini = test::TempPath("history.ini");
    for (int i = 0; i < 45; ++i)
        AddSf2History(ini, "/banks/b" + std::to_string(i) + ".sf2");
    AddSf2History(ini, "/BANKS/B44.SF2"); // already the newest, in other letters
    AddSf2History(ini, "/banks/b20.sf2"); // listed further down: stays where it is
    MemIniFile file(ini);
    const auto keys = file.ReadSection("Last Sf2 files");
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
    AddSf2History("", "/a.sf2");
    MemIniFile file(ini);
    EXPECT_EQ(file.ReadString("Files", "Default SoundFont"), "/d.sf2");
    EXPECT_EQ(file.ReadString("Last Sf2 files", "0"), "/a.sf2");
}

} // namespace
} // namespace tv
