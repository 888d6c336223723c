// The override table: the lookup and its fallbacks, the bank tree, override files and the
// instrument-name list.
#include "banks/assignment_host.h"
#include "banks/gm_names.h"
#include "banks/override_table.h"
#include "banks/sound_file_manager.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/banks/override_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utime.h>

namespace tv {
namespace {

using test::MakeBankFile;
using test::TempPath;

// Stands in for the program: it names the default SoundFont and knows at most one plug-in, for
// which it returns the handle 7. Any other library gets 0, meaning not available.
class FakeHost : public OverrideHost {
public:
    std::string def;
    std::string plugin; // the one registered library
    std::string DefSf2FileName() override { return def; }
    int32_t OpenVsti(const std::string& library, uint8_t&, bool, bool) override {
        return library == plugin ? 7 : 0;
    }
};

// Prepares a table with its own ini, data folder and default SoundFont under the temporary path.
// The default file has two melodic programs in bank 0, one in bank 8 and three drum kits, and the
// tests rely on which numbers are missing as much as on those present.
struct OverrideTable : ::testing::Test {
    FakeHost host;
    TOverrideTable t;
    void SetUp() override {
        host.def = MakeBankFile(TempPath("def/Default.sf2"),
                                {{0, 0}, {0, 1}, {8, 1}, {128, 0}, {128, 16}, {128, 25}});
        t.Host = &host;
        t.IniFileName = TempPath("Tonvale.ini");
        t.DataFolder = TempPath("data/");
        // The program's ini is the current override file until a test chooses another, which also
        // decides the names of plug-in program files.
        t.OvrFile = t.IniFileName;
        t.DefaultOverridesFile = TempPath("DefaultOverrides.sf2ovr");
        t.LoadNames(BuiltInInstrumentNames());
    }
    // GetSfOverride takes bank and program by reference and replaces them with the numbers to
    // play. They are copied to lastBank and lastPreset for the checks. The result is 1 for a
    // SoundFont, 0 for no override and the negated handle for a plug-in.
    int Lookup(std::string& file, int bank, int program, bool vst = true) {
        uint8_t b = static_cast<uint8_t>(bank), p = static_cast<uint8_t>(program);
        int8_t vol = 0;
        const int r = t.GetSfOverride(file, b, p, vol, vst);
        lastBank = b;
        lastPreset = p;
        return r;
    }
    uint8_t lastBank = 0, lastPreset = 0;
};

TEST_F(OverrideTable, AllDisabledAnswersZeroAndTouchesNothing) {
    t.ReadOverrides("");
    t.AllOverridesDisabled = true;
    std::string file = "keep";
    EXPECT_EQ(Lookup(file, 128, 3), 0);
    EXPECT_EQ(file, "keep");
    EXPECT_EQ(lastBank, 128);
    EXPECT_EQ(lastPreset, 3);
}

TEST_F(OverrideTable, DrumRequestsFallBackToTheNearestKitOr255) {
    t.ReadOverrides("");
    struct Case {
        // The kits present are 0, 16 and 25, and the nearest wins in either direction: 20 is 4
        // away from 16 and 5 from 25, while 21 is 5 away from 16 and 4 from 25. The request for
        // bank 130 is answered with bank 128.
        int program, kit;
    } cases[] = {{16, 16}, {20, 16}, {21, 25}, {127, 25}, {3, 0}};
    for (const auto& c : cases) {
        std::string file;
        EXPECT_EQ(Lookup(file, 130, c.program), 1) << c.program;
        EXPECT_EQ(file, host.def);
        EXPECT_EQ(lastBank, 128);
        EXPECT_EQ(lastPreset, c.kit) << c.program;
    }
    host.def = MakeBankFile(TempPath("def/NoKits.sf2"), {{0, 0}});
    // The table has to read again to take up the new default file. Without any kit the lookup
    // still answers 1 and marks the preset with 255.
    t.ReadOverrides("");
    std::string file;
    EXPECT_EQ(Lookup(file, 128, 40), 1);
    EXPECT_EQ(lastPreset, 255);
}

TEST_F(OverrideTable, DefaultSoundFontPresetsAreUserBankRows) {
    t.ReadOverrides("");
    std::string file;
    EXPECT_EQ(Lookup(file, 8, 1), 1); // the GS row "Piano 1w" of program 0
    EXPECT_EQ(file, host.def);
    EXPECT_EQ(lastBank, 8);
    EXPECT_EQ(Lookup(file, 0, 50), 0); // nothing supplies it
}

TEST_F(OverrideTable, VstRowWithoutUseVstiAnswersZeroButNamesTheLibrary) {
    host.plugin = TempPath("Synth.dll");
    test::WriteFile(host.plugin, test::Bytes{1});
    {
        MemIniFile ini(t.IniFileName);
        // The number in the section name is the program, not a bank, which is why the lookups
        // below ask for program 10.
        ini.WriteString("VSTI Bank 10 Override", "0-0-0", host.plugin + "|Prog|255|3|0|1|0");
        ASSERT_TRUE(ini.UpdateFile());
    }
    t.ReadOverrides("");
    std::string file;
    // The caller does not want plug-ins, so the result is 0, but the file name is still filled in
    // with the library.
    EXPECT_EQ(Lookup(file, 0, 10, false), 0);
    EXPECT_EQ(file, host.plugin);
    // The host's handle 7 comes back negated, which keeps it apart from the SoundFont answer 1.
    EXPECT_EQ(Lookup(file, 0, 10, true), -7);
    // An unregistered plug-in falls back to the default SoundFont.
    host.plugin.clear();
    t.ReadOverrides("");
    EXPECT_EQ(Lookup(file, 0, 10, true), 1);
    EXPECT_EQ(file, host.def);
    EXPECT_EQ(lastBank, 0);
    // The default file has no program 10, so the fallback ends at preset 0 of bank 0.
    EXPECT_EQ(lastPreset, 0);
}

TEST_F(OverrideTable, UserBankFilesSupplyTheirBanksFromTheirOwnNumbers) {
    const std::string five = MakeBankFile(TempPath("u/Five.sf2"), {{0, 3}, {1, 3}});
    const std::string high = MakeBankFile(TempPath("u/High.sf2"), {{0, 4}, {5, 4}, {6, 4}});
    // The index is the bank at which the file's bank 0 appears, and its other banks follow at the
    // same distance. Five.sf2 at 5 supplies banks 5 and 6; High.sf2 at 122 supplies 122 and 127,
    // as 122 + 5 = 127.
    t.PrimaryFiles[5] = five;
    t.PrimaryFiles[122] = high;
    // The tree is built from PrimaryFiles, so it must be rebuilt after they change and before rows
    // are assigned from it.
    t.RebuildBankTree();
    ASSERT_EQ(t.BankNode[5].size(), 1u);
    EXPECT_EQ(t.BankNode[5][0].FileBank, 0);
    EXPECT_EQ(t.BankNode[6][0].FileBank, 1);
    EXPECT_EQ(t.BankNode[127][0].FileBank, 5);
    EXPECT_TRUE(t.BankNode[128 - 1].size() == 1); // bank 6 of the file would be 128: dropped
    std::string file;
    // Bank 5 is asked for, but the answer carries bank 0, the number inside the file, since that
    // is what a player has to select.
    EXPECT_EQ(Lookup(file, 5, 3), 1);
    EXPECT_EQ(file, five);
    EXPECT_EQ(lastBank, 0);
    // The rows built from the files play a bank the file really has.
    t.AssignUserBankRows();
    EXPECT_EQ(Lookup(file, 6, 3), 1);
    EXPECT_EQ(lastBank, 1);
    EXPECT_EQ(Lookup(file, 127, 4), 1);
    EXPECT_EQ(file, high);
    EXPECT_EQ(lastBank, 5);
}

TEST_F(OverrideTable, OverrideFilesRoundTripAndSkipUnknownKeys) {
    const std::string other = MakeBankFile(TempPath("o/Other.sf2"), {{0, 7}});
    const std::string ovr = TempPath("o/Mine.sf2ovr");
    {
        MemIniFile ini(ovr);
        // The fields are separated by bars: file, preset name, bank and preset come first. Only
        // this entry has a key that matches a row of program 7.
        ini.WriteString("Bank 7 Override", "0-0-0", other + "|Seven|0|7|-3|0|0");
        ini.WriteString("Bank 7 Override", "0-9-9", other + "|Nowhere|0|7|0");
        ini.WriteString("Bank 7 Override", "junk", other + "|X|0|7|0");
        ini.WriteString("Bank 8 Override", "0-0-0", TempPath("o/Missing.sf2") + "|M|0|1|0");
        ini.WriteString("Bank 9 Override", "0-0-0", other + "|Short|0|1");
        ASSERT_TRUE(ini.UpdateFile());
    }
    t.ReadOverrides(ovr);
    std::string file;
    EXPECT_EQ(Lookup(file, 0, 7), 1);
    EXPECT_EQ(file, other);
    // Neither the entry with the missing file nor the one with only four fields produces an
    // override.
    EXPECT_EQ(Lookup(file, 0, 8), 0);
    EXPECT_EQ(Lookup(file, 0, 9), 0);
    int rows = 0;
    // Adds 1 for each row set by the user; the unknown keys must not have created rows of their
    // own.
    for (const auto& r : t.AllBanksPresets[7])
        rows += r->tDefined == UserPreset;
    EXPECT_EQ(rows, 1);

    t.OvrFile = TempPath("o/Copy.sf2ovr");
    ASSERT_TRUE(t.WriteOverrides());
    const MemIniFile copy(t.OvrFile);
    // The whole entry comes back character for character, including the negative field.
    EXPECT_EQ(copy.ReadString("Bank 7 Override", "0-0-0"), other + "|Seven|0|7|-3|0|0");
    // A section is written for program 0 too, although it has no override.
    EXPECT_EQ(copy.ReadString("Bank 0 Override", "Disabled"), "0");
}

TEST_F(OverrideTable, ReadingTheProgramIniRefreshesTheDefaultOverridesFile) {
    const std::string other = MakeBankFile(TempPath("o/Other.sf2"), {{0, 7}});
    {
        MemIniFile ini(t.IniFileName);
        ini.WriteString("Bank 7 Override", "0-0-0", other + "|Seven|0|7|0|0|0");
        ASSERT_TRUE(ini.UpdateFile());
    }
    // Removed first, so that the copy checked below can only come from this read.
    std::filesystem::remove(t.DefaultOverridesFile);
    t.ReadOverrides("");
    const MemIniFile copy(t.DefaultOverridesFile);
    EXPECT_EQ(copy.ReadString("Bank 7 Override", "0-0-0"), other + "|Seven|0|7|0|0|0");
}

TEST_F(OverrideTable, MissingUserBankKeysAreDeletedFromTheFileRead) {
    const std::string ovr = TempPath("o/Banks.sf2ovr");
    const std::string alt = MakeBankFile(TempPath("o/Alt.sf2"), {{0, 60}});
    {
        MemIniFile ini(ovr);
        ini.WriteString("Default banks", "3", TempPath("o/Gone.sf2"));
        ini.WriteString("Def Sf2 Alternatives", "1", alt);
        ini.WriteString("Def Sf2 Alternatives", "2", alt);
        ASSERT_TRUE(ini.UpdateFile());
    }
    t.ReadOverrides(ovr);
    // A new MemIniFile reads from disk, which proves that the key was deleted in the file and not
    // just in memory.
    EXPECT_FALSE(MemIniFile(ovr).ValueExists("Default banks", "3"));
    // The same file listed twice stays as two entries; duplicates are not merged.
    ASSERT_EQ(t.DefAltFiles.size(), 2u);
    std::string file;
    // Program 60 is missing from the default SoundFont, so the alternative file supplies it.
    EXPECT_EQ(Lookup(file, 0, 60), 1);
    EXPECT_EQ(file, alt);
}

TEST_F(OverrideTable, SearchForFileMatchesBareNamesIgnoringCase) {
    t.ReadOverrides("");
    std::string name = "C:\\Banks\\DEFAULT.SF2";
    // The folder, even one with backslashes, is ignored and the name is replaced by the full path
    // of the known file.
    EXPECT_TRUE(t.SearchForFile(name));
    EXPECT_EQ(name, host.def);
    name = "/x/Unknown.sf2";
    EXPECT_FALSE(t.SearchForFile(name));
}

TEST_F(OverrideTable, ClearRowFindsTheDefaultSource) {
    t.ReadOverrides("");
    auto& row = *t.AllBanksPresets[1][0];
    // The file does not exist, so the row ends up undefined with "?" as its name. ClearRow then
    // has to look for a source again instead of merely emptying the row.
    t.ChooseFile(row, TempPath("nothing.sf2"), 0, 1);
    EXPECT_EQ(row.tDefined, UNDEF);
    EXPECT_EQ(row.PresetName, "?");
    t.ClearRow(row, 1);
    EXPECT_EQ(row.tDefined, UserBank);
    EXPECT_EQ(row.SoundFont, host.def);
    EXPECT_EQ(row.PresetName, "P0:1");
}

TEST_F(OverrideTable, VstProgramFileNames) {
    TBanksPresets row;
    row.BankL = 1;
    row.BankH = 2;
    row.SoundFont = "/plug/My Synth.dll";
    // Four characters packed with the first in the lowest byte, here 1684234817. The file name
    // shows the value as a signed 32-bit number.
    const uint32_t id = 'A' | 'b' << 8 | 'c' << 16 | 'd' << 24;
    EXPECT_EQ(t.VstProgramFileName(row, 5, id),
              t.DataFolder + "1-2-5-My Synth-" + std::to_string(static_cast<int32_t>(id)) + ".ovr");
    t.OvrFile = "/o/Live.sf2ovr";
    // With an override file other than the program's ini, its base name is put in front, so the
    // same row gets a separate file under each override file.
    EXPECT_EQ(ExtractFileName(t.VstProgramFileName(row, 5, 1)), "Live-1-2-5-My Synth-1.ovr");
}

TEST_F(OverrideTable, CreationTakesTheProgramIniKeysAndTheNameList) {
    const std::string recent = TempPath("o/Recent.sf2ovr");
    std::filesystem::create_directories(TempPath("o"));
    // The content does not matter here, only that the file exists: the second entry below names a
    // missing file and is dropped from the list.
    test::WriteFile(recent, test::Bytes{10});
    {
        MemIniFile ini(t.IniFileName);
        ini.WriteString("Files", "Override", recent);
        ini.WriteString("Bank 0 Override", "Full expand", "1");
        ini.WriteString("Override files", "1", recent);
        ini.WriteString("Override files", "2", TempPath("o/Gone.sf2ovr"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    TOverrideTable fresh;
    fresh.IniFileName = t.IniFileName;
    fresh.DataFolder = TempPath("created/");
    // IniFileName and DataFolder must be set before Create, which takes its keys from the one and
    // puts the name list in the other.
    fresh.Create(TempPath("noprog/"));
    EXPECT_EQ(fresh.OvrFile, recent);
    EXPECT_TRUE(fresh.FullExpand);
    EXPECT_EQ(fresh.OvrFiles, std::vector<std::string>{recent});
    EXPECT_EQ(fresh.DefaultOverridesFile, TempPath("DefaultOverrides.sf2ovr"));
    EXPECT_EQ(fresh.GMGSXGok, fresh.DataFolder + "GM,GS,XG.txt");
    ASSERT_FALSE(fresh.AllBanksPresets[0].empty());
    EXPECT_EQ(fresh.AllBanksPresets[0][0]->MidiName, "Acoustic Grand");
    fresh.WriteProgramIniKeys();
    // Only the surviving entry may remain, so writing also clears the stale key 2 from the
    // section.
    EXPECT_EQ(MemIniFile(t.IniFileName).ReadSection("Override files").size(), 1u);
}

TEST(InstrumentNames, LinesThatAreNotFiveValidFieldsAreSkipped) {
    // The first four lines are dropped unread, even a valid one. The fields are group, program
    // counted from 1, two bank numbers and the name, so program 129 is out of range and the last
    // line, with six fields, is skipped.
    const std::string text = "h1\nh2\nh3\n0, 1, 0, 0, Header line is dropped\n"
                             "# comment\n\n"
                             "0, 1, 0, 0,   Acoustic Grand  \n"
                             "0, 129, 0, 0, Bad program\n"
                             "0, 2, 0, 0\n"
                             "x, 2, 0, 0, Bad group\n"
                             "4, 2, 0, 1, A very long name that goes beyond thirty\n"
                             "5, 1, 128, 0, Standard 1, extra\n";
    const auto names = ParseInstrumentNames(text);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].Name, "Acoustic Grand");
    // Program 2 in the text is stored as 1, since rows count from 0.
    EXPECT_EQ(names[1].Program, 1);
    EXPECT_EQ(names[1].Group, 4);
    EXPECT_EQ(names[1].Name.size(), 30u);
    EXPECT_TRUE(ParseInstrumentNames("a\nb\nc\nd\n0, 1, 0, 0, X").empty()); // five lines
}

TEST(InstrumentNames, BuiltInListHasEveryProgramAndTheKits) {
    const auto names = ParseInstrumentNames(BuiltInInstrumentNames());
    int gm = 0, kits = 0;
    for (const auto& n : names) {
        gm += n.Group == 0;
        kits += n.Group == 5 && n.BankH == 128;
    }
    EXPECT_EQ(gm, 128);
    EXPECT_EQ(kits, 16);
    EXPECT_EQ(names.front().Name, "Acoustic Grand");
}

TEST(InstrumentNames, AnOldProgramFolderCopyIsReadWhileAFreshOneIsWritten) {
    const std::string prog = TempPath("prog/"), data = TempPath("userdata/");
    std::filesystem::create_directories(prog);
    test::WriteFile(prog + "GM,GS,XG.txt", test::Bytes{'o', 'l', 'd'});
    utimbuf old{1300000000, 1300000000}; // 2011
    ASSERT_EQ(utime((prog + "GM,GS,XG.txt").c_str(), &old), 0);
    // The old copy is the one used, yet a fresh list is written to the data folder in the same
    // call, so the path and the written file are checked separately.
    EXPECT_EQ(ChooseInstrumentNameList(prog, data), prog + "GM,GS,XG.txt");
    std::string written;
    ASSERT_TRUE(ReadWholeFile(data + "GM,GS,XG.txt", written));
    EXPECT_EQ(written, BuiltInInstrumentNames());
    // A fresh copy in the data folder is used and left alone.
    std::filesystem::remove(prog + "GM,GS,XG.txt");
    // Writing the file now gives it a current time, and the single letter would reveal any
    // overwriting.
    test::WriteFile(data + "GM,GS,XG.txt", test::Bytes{'n'});
    EXPECT_EQ(ChooseInstrumentNameList(prog, data), data + "GM,GS,XG.txt");
    ASSERT_TRUE(ReadWholeFile(data + "GM,GS,XG.txt", written));
    EXPECT_EQ(written, "n");
}

TEST(OverrideWiring, TheAssignmentServiceAsksTheProgramsTable) {
    const std::string other = test::MakeBankFile(test::TempPath("w/Other.sf2"), {{0, 7}});
    // This table is shared by the whole program, so the row added here must be cleared at the end
    // or later tests would see it.
    TOverrideTable& table = Overrides();
    auto row = std::make_unique<TBanksPresets>();
    row->tDefined = UserPreset;
    row->SoundFont = other;
    // The file has only bank 0, program 7. The answer still repeats 2 and 9, so the numbers come
    // straight from the row.
    row->Sf2Bank = 2;
    row->Sf2Preset = 9;
    table.AllBanksPresets[7].push_back(std::move(row));
    AssignOverrideHost host;
    const OverrideAnswer answer = host.Override(1, 0, 7);
    EXPECT_EQ(answer.Result, 1);
    EXPECT_EQ(answer.FileName, other);
    EXPECT_EQ(answer.Bank, 2);
    EXPECT_EQ(answer.Preset, 9);
    EXPECT_EQ(host.OverrideReplacement(1, 0, 7), other);
    EXPECT_EQ(host.Override(1, 0, 8).Result, 0);
    table.ClearRows();
}

} // namespace
} // namespace tv
