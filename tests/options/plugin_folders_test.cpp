// The plug-in folder lists in the settings file and the plug-ins a dropped folder takes along.
#include "options/plugin_folders.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Keys as stored, lines as shown: the mark is never a key's, and a key already carrying one
// (either form) gets no second.
TEST(PluginPagesFolders, SectionRoundTripKeepsTheSubfolderFlag) {
    MemIniFile ini;
    ini.SetText("[VST Folders]\n/fx/a=0\n/fx/b=1\n/fx/c/**/...=1\n/fx/d\\*\\*\\...=1\n"
                "[Other]\nkeep=1\n");
    const FolderList lines = ReadFolderSection(ini, kVstFoldersSection);
    EXPECT_EQ(
        lines,
        (FolderList{
            {"/fx/a", 0}, {"/fx/b/**/...", 1}, {"/fx/c/**/...", 1}, {"/fx/d\\*\\*\\...", 1}}));

    WriteFolderSection(ini, kVstFoldersSection, lines);
    EXPECT_EQ(ini.ReadSectionValues(kVstFoldersSection),
              (std::vector<std::pair<std::string, std::string>>{
                  {"/fx/a", "0"}, {"/fx/b", "1"}, {"/fx/c", "1"}, {"/fx/d", "1"}}));
    EXPECT_EQ(
        ReadFolderSection(ini, kVstFoldersSection),
        (FolderList{{"/fx/a", 0}, {"/fx/b/**/...", 1}, {"/fx/c/**/...", 1}, {"/fx/d/**/...", 1}}));
    EXPECT_EQ(ini.ReadString("Other", "keep", ""), "1");

    // A change rewrites the whole section: a dropped line leaves no key behind.
    WriteFolderSection(ini, kVstFoldersSection, {MakeFolderLine("/fx/b", false)});
    EXPECT_EQ(ini.ReadSection(kVstFoldersSection), std::vector<std::string>{"/fx/b"});
    EXPECT_EQ(ini.ReadInteger(kVstFoldersSection, "/fx/b", -1), 0);
}

TEST(PluginPagesFolders, LinesOfAFolder) {
    EXPECT_EQ(MakeFolderLine("/vst", true), (FolderLine{"/vst/**/...", 1}));
    EXPECT_EQ(MakeFolderLine("/vst/**/...", false), (FolderLine{"/vst", 0}));
    for (const char* line : {"/vst", "/vst/**/...", "/vst\\**\\...", "/vst\\*\\*\\..."})
        EXPECT_EQ(FolderOfLine(line), "/vst") << line;
}

TEST(PluginPagesFolders, DropSelectsTheRecordsOfTheFolder) {
    TVstRecordList records;
    for (const char* path :
         {"/vst/A.so", "/vst/sub/B.so", "/VST/C.so", "/vstother/D.so", "/elsewhere/E.so"}) {
        records.push_back(std::make_unique<TVstRecord>());
        records.back()->FilePath = path;
        records.back()->Selected = true; // a drop sets every flag anew
    }
    auto selected = [&] {
        std::string marks;
        for (const auto& r : records)
            marks += r->Selected ? 'x' : '.';
        return marks;
    };
    struct Case {
        FolderLine line;
        bool ignoreCase;
        const char* marks;
    } cases[] = {
        {{"/vst", 0}, false, "x...."},           // effects: the folder exactly
        {{"/vst", 0}, true, "x.x.."},            // instruments: equal without regard to case
        {{"/vst/**/...", 1}, false, "xx..."},    // with subfolders, never a sibling's name
        {{"/vst/", 1}, false, "xx..."},          // the object alone says subfolders too
        {{"/vst\\*\\*\\...", 0}, true, "xxx.."}, // the Windows mark
        {{"/gone", 1}, true, "....."},
    };
    for (const Case& c : cases) {
        const int count = SelectRecordsOfFolder(records, c.line, c.ignoreCase);
        EXPECT_EQ(selected(), c.marks) << c.line.Text << " " << c.ignoreCase;
        EXPECT_EQ(count, int(std::count(c.marks, c.marks + 5, 'x')));
    }
}

} // namespace
} // namespace tv
