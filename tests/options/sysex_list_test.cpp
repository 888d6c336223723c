/*
 * Checks how a text file of MIDI system exclusive messages is read, filtered by group for display
 * and changed in place. Each section with a data key becomes one message, in file order. Loading
 * also edits the file, since it removes message sections without data, so the tests read the file
 * again after the call.
 */
#include "options/sysex_list.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace tv {
namespace {

std::vector<std::string> Texts(const std::vector<SysExLine>& lines) {
    std::vector<std::string> texts;
    for (const SysExLine& line : lines)
        texts.push_back(line.Text);
    return texts;
}

class SysExListTest : public testing::Test {
protected:
    // A file left by an earlier test would spoil the case of the missing file.
    void SetUp() override { std::remove(file.c_str()); }
    void Write(const std::string& text) { std::ofstream(file) << text; }
    std::string file = test::TempPath("Sysex.txt");
};

TEST_F(SysExListTest, GroupsFilterTheMessages) {
    Write("[Groups]\n1=Drums\n2=Synths\n"
          "[Kit reset]\ndata=41 10 42 12\ngroup=Drums\nsend=1\n"
          "[Pad on]\ndata=F0 43 10 F7\ngroup=Synths\n"
          "[Master]\ndata=7F 7F 04 01\n"
          "[No bytes]\ngroup=Drums\nsend=1\n");
    const SysExList list = LoadSysExList(file);
    EXPECT_EQ(list.Groups, (std::vector<std::string>{"Drums", "Synths"}));
    ASSERT_EQ(list.Messages.size(), 3u);
    EXPECT_TRUE(list.Messages[0].send);
    EXPECT_FALSE(list.Messages[1].send);
    // "All" puts the group's name before each message that has one; a single group's lines go
    // without it.
    EXPECT_EQ(Texts(SysExLines(list, "All")),
              (std::vector<std::string>{"Drums: Kit reset", "Synths: Pad on", "Master"}));
    const std::vector<SysExLine> drums = SysExLines(list, "Drums");
    EXPECT_EQ(Texts(drums), (std::vector<std::string>{"Kit reset"}));
    // Message is the index in list.Messages, not in the filtered lines: the first Synths line
    // refers to message 1.
    EXPECT_EQ(drums[0].Message, 0);
    EXPECT_EQ(SysExLines(list, "Synths")[0].Message, 1);

    // The section without "data" left the file; everything else stayed.
    const MemIniFile ini(file);
    EXPECT_FALSE(ini.SectionExists("No bytes"));
    EXPECT_EQ(ini.ReadSections(),
              (std::vector<std::string>{"Groups", "Kit reset", "Pad on", "Master"}));

    EXPECT_TRUE(WriteSysExSend(file, "Pad on", true));
    EXPECT_TRUE(LoadSysExList(file).Messages[1].send);
    EXPECT_EQ(MemIniFile(file).ReadString("Pad on", "send", ""), "1");
}

TEST_F(SysExListTest, GroupsSectionIsKeptWhereverItStands) {
    Write("[Master]\ndata=7F 7F 04 01\n[Groups]\n1=Drums\n");
    const SysExList list = LoadSysExList(file);
    // The groups are read only when their section comes first. Here it is second, yet the removal
    // spares it although it has no data key.
    EXPECT_TRUE(list.Groups.empty());
    EXPECT_EQ(list.Messages.size(), 1u);
    EXPECT_TRUE(MemIniFile(file).SectionExists("Groups"));
}

TEST_F(SysExListTest, MissingFileGivesEmptyLists) {
    const SysExList list = LoadSysExList(file);
    EXPECT_TRUE(list.Groups.empty());
    EXPECT_TRUE(list.Messages.empty());
    EXPECT_TRUE(SysExLines(list, "All").empty());
    EXPECT_FALSE(std::ifstream(file).good());
}

} // namespace
} // namespace tv
