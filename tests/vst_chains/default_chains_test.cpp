// The default chains' sections: reading every bus with its use mode, deleting invalid keys,
// rewriting one bus whole and erasing only the edition's own sections.
#include "platform/ini_file.h"
#include "vst/chains/default_chains.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Reading also writes: the call hands back the parsed effects and, in the same pass, removes the
// unusable key from the ini object it was given.
TEST(DefaultChains, ReadsEveryBusInOrderAndDropsInvalidKeys) {
    MemIniFile ini;
    ini.SetText("[Default VST MX Effects]\nUse mode=2\nHall=/a/Hall.so?1^0;120,80\n"
                "[Default VST Effects]\n?broken=x\nComp=/a/Comp.so?0\n"
                "[Default VST Bus Effects3]\nEcho=/a/Echo.so?1\"4^1\n"
                "[Default VST Effects 64]\nOther=/b/x.so?1\n");
    // The false picks the section names without 64. Their lines are Use mode, Hall, ?broken, Comp
    // and Echo, so Lines is 5 with the mode line and the deleted key counted.
    const DefaultChains read = ReadDefaultChains(ini, false);
    EXPECT_EQ(read.UseMode, 2);
    EXPECT_EQ(read.Lines, 5);
    EXPECT_EQ(read.BusesWithLines, (std::vector<int>{-1, 0, 3}));
    ASSERT_EQ(read.Effects.size(), 3u);
    EXPECT_EQ(read.Effects[0].Bus, -1);
    EXPECT_EQ(read.Effects[0].Name, "Hall");
    EXPECT_FALSE(read.Effects[0].Value.Replace);
    EXPECT_EQ(read.Effects[0].Value.X, 120);
    EXPECT_EQ(read.Effects[1].Value.Path, "/a/Comp.so");
    EXPECT_FALSE(read.Effects[1].Value.On);
    EXPECT_EQ(read.Effects[2].Bus, 3);
    // The digits after the quote are the program, so ?1"4^1 reads as on, program 4, replace mode.
    EXPECT_EQ(read.Effects[2].Value.Program, 4);
    // The invalid key is gone, the other edition's section untouched.
    EXPECT_EQ(ini.ReadSection("Default VST Effects"), (std::vector<std::string>{"Comp"}));
    EXPECT_TRUE(ini.SectionExists("Default VST Effects 64"));
}

TEST(DefaultChains, EmptyFileReadsNothing) {
    MemIniFile ini;
    const DefaultChains read = ReadDefaultChains(ini, true);
    EXPECT_EQ(read.Lines, 0);
    EXPECT_TRUE(read.Effects.empty());
    // With no mode line to read, UseMode stays at -1, which keeps it distinct from a stored mode.
    EXPECT_EQ(read.UseMode, -1);
}

TEST(DefaultChains, SavingRewritesTheBusAndErasingKeepsTheOtherEdition) {
    MemIniFile ini;
    ini.SetText("[Default VST MX Effects 64]\nOld=/o.so?1\n[Default VST Effects]\nKeep=/k.so?1\n");
    FxDefaultValue v{"/a/Hall.so", true, 3, false, true, 120, 80};
    // Two effects of one library share a key: the later one wins.
    WriteDefaultChain(ini, true, -1, 1,
                      {{-1, "Hall", v}, {-1, "", v}, {-1, "Hall", {"/a/Hall.so"}}});
    // Old is gone because the section is replaced, not merged, and the entry with the empty name
    // leaves no key.
    EXPECT_EQ(ini.ReadSection("Default VST MX Effects 64"),
              (std::vector<std::string>{"Use mode", "Hall"}));
    EXPECT_EQ(ini.ReadString("Default VST MX Effects 64", "Use mode", ""), "1");
    // The winning Hall gives only a path, so the field defaults are written: off, replace mode,
    // with program 0 and the position left out.
    EXPECT_EQ(ini.ReadString("Default VST MX Effects 64", "Hall", ""), "/a/Hall.so?0^1");
    WriteDefaultChain(ini, true, 5, 1, {{5, "Hall", v}});
    // The bus number follows the 64 directly, so bus 5 gives 645.
    EXPECT_EQ(ini.ReadString("Default VST Bus Effects 645", "Hall", ""),
              "/a/Hall.so?1\"3^0;120,80");
    // Mode 1 was passed here too, but bus 5 gets no mode line, unlike bus -1.
    EXPECT_FALSE(ini.ValueExists("Default VST Bus Effects 645", "Use mode"));
    EraseDefaultChains(ini, true);
    EXPECT_FALSE(ini.SectionExists("Default VST MX Effects 64"));
    EXPECT_FALSE(ini.SectionExists("Default VST Bus Effects 645"));
    EXPECT_TRUE(ini.SectionExists("Default VST Effects"));
}

} // namespace
} // namespace tv
