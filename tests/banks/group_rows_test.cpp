// Group rows as the editor reads and writes them, and the bank and program a folder scan reads
// from a member's file name.
#include "banks/group_rows.h"
#include "banks/sf2_riff.h"
#include "core/names.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace tv {
namespace {

std::string Touch(const std::string& name) {
    // The content is a single letter and no valid bank. That is enough because reading rows checks
    // that a file exists without needing its presets.
    const std::string path = test::TempPath(name);
    std::ofstream(path) << "x";
    return path;
}

// The pool has a fixed size, one entry per possible row. A melodic row is indexed by its program
// and a drum row by its kit, so the reader fills places and adds none.
std::vector<TGroupRow> Pool(bool drums) {
    return std::vector<TGroupRow>(drums ? kDrumRows : kMelodicRows);
}

TEST(GroupFileRows, RoundTripKeepsRowsRenumbersKeysAndPluginRows) {
    const std::string piano = Touch("grp rows piano.sf2");
    const std::string synth = Touch("grp_rows_synth.so");
    MemIniFile in;
    // Keys out of row order; a quoted name with a quote inside; a plug-in row with no
    // assignment; a row outside the pool, a short row and a missing file are passed over.
    in.SetText("[Bank 0]\n0=040|" + piano + "|\"Violin \"A\"\"|000:040|250\n1=007|" + piano +
               "|\"Clav\"|001:007|100\n2=005|" + synth + "|\"Strings\"|||\n3=200|" + piano +
               "|\"x\"|000:000|100\n4=009\n5=010|/nowhere/gone.sf2|\"Gone\"|000:010|100\n"
               "[Bank 128]\n0=009|" +
               piano + "|\"Brush\"|128:040|90\n[Other]\nkeep=1\n");
    std::vector<TGroupRow> melodic = Pool(false), drums = Pool(true);
    const TGroupReadResult m = ReadGroupRows(in, false, melodic);
    // Of the rows passed over, only the one whose file is gone counts as missing. Program 200 and
    // the short row "4=009" are dropped without being counted.
    EXPECT_EQ(m.Missing, 1);
    // FirstRow is the first usable row in the order of the keys, here 40, and not the lowest index
    // filled, which is 5.
    EXPECT_EQ(m.FirstRow, 40);
    EXPECT_EQ(melodic[40].PresetName, "Violin \"A\"");
    // The volume stays as text, so 250 passes through even though it is above 100.
    EXPECT_EQ(melodic[40].Volume, "250");
    EXPECT_EQ(melodic[40].FileName, "grp rows piano.sf2");
    EXPECT_EQ(melodic[7].Bank, 1);
    EXPECT_EQ(melodic[7].Prst, 7);
    EXPECT_EQ(melodic[5].FileName, "VSTI");
    EXPECT_FALSE(melodic[5].HasAssignment());
    EXPECT_FALSE(melodic[9].HasFile());
    EXPECT_FALSE(melodic[10].HasFile());
    EXPECT_EQ(ReadGroupRows(in, true, drums).FirstRow, 9);
    EXPECT_EQ(drums[9].Bank, 128);
    EXPECT_EQ(drums[9].Prst, 40);

    MemIniFile out;
    // Writing starts from the old text to show what is replaced and what stays. The six old keys
    // of "Bank 0" become three, so a leftover key "3" would bring back a stale row, while the
    // unrelated "Other" section must survive.
    out.SetText(in.GetText());
    EXPECT_EQ(WriteGroupRows(out, false, melodic), 3);
    // Keys are numbered anew in pool order, so programs 5, 7 and 40 become keys 0, 1 and 2. The
    // plug-in row keeps its three empty fields.
    EXPECT_EQ(out.ReadString("Bank 0", "0"), "005|" + synth + "|\"Strings\"|||");
    EXPECT_EQ(out.ReadString("Bank 0", "1"), "007|" + piano + "|\"Clav\"|001:007|100");
    EXPECT_EQ(out.ReadString("Bank 0", "2"), "040|" + piano + "|\"Violin \"A\"\"|000:040|250");
    EXPECT_FALSE(out.ValueExists("Bank 0", "3"));
    EXPECT_EQ(out.ReadString("Other", "keep"), "1");

    // Reading the written text back into an empty pool shows that the quote inside the name and
    // the plug-in value survive both directions.
    std::vector<TGroupRow> again = Pool(false);
    ReadGroupRows(out, false, again);
    EXPECT_EQ(again[40].PresetName, melodic[40].PresetName);
    EXPECT_EQ(again[7].Bank, 1);
    EXPECT_EQ(again[5].PluginValue, melodic[5].PluginValue);
}

TEST(GroupFileRows, CaptionsAndProgramsOfBothPools) {
    EXPECT_EQ(GroupRowCaption(false, 0), "000:000=" + GMProgramNames()[0]);
    // Drum rows go through the kit list, so row 9 is program 40 and row 2 is program 7. Melodic
    // rows are their own program number.
    EXPECT_EQ(GroupRowCaption(true, 9), "128:040=Brush");
    EXPECT_EQ(GroupRowCaption(true, 15), "128:127=CM 64/32");
    EXPECT_EQ(GroupRowProgram(true, 2), 7);
    EXPECT_EQ(GroupRowProgram(false, 99), 99);
}

// The peak of a preset's first sampled split, its wave data loaded from where it lies.
int Peak(TSf2Riff& bank, int b, int p) {
    RPresetData* preset = nullptr;
    bank.GetRPresetData(uint16_t(b), uint16_t(p), true, false, preset);
    if (!preset) return -1;
    // Both loops start at 1, since index 0 holds the global zone. The result is -1 when there is
    // no preset, no sampled split or no wave data, which keeps a failed load apart from a silent
    // wave with peak 0.
    for (size_t l = 1; l < preset->Layers.size(); ++l) {
        const RInstData* inst = preset->Layers[l].Inst;
        for (size_t s = 1; inst && s < inst->SplitIGENs.size(); ++s)
            if (RSampleData* sample = inst->SplitIGENs[s].Sample) {
                if (!bank.GetRSampleDataWav(sample) || !sample->Wave()) return -1;
                int peak = 0;
                for (int16_t v : *sample->Wave())
                    peak = std::max(peak, std::abs(int(v)));
                return peak;
            }
    }
    return -1;
}

TEST(GroupFileRows, TimGM6mbMembersSavedAndOpenedAsABank) {
    const std::string tim = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!FileExists(tim)) GTEST_SKIP() << "timgm6mb-soundfont is missing";
    std::vector<TGroupRow> melodic = Pool(false), drums = Pool(true);
    melodic[40] = {"TimGM6mb.sf2", "Violin", "100", tim, 0, 40, ""};
    melodic[41] = {"TimGM6mb.sf2", "Viola", "80", tim, 0, 41, ""};
    drums[0] = {"TimGM6mb.sf2", "Standard", "100", tim, 128, 0, ""};
    const std::string path = test::TempPath("grp_rows_tim.tvgrp");
    MemIniFile ini(path);
    EXPECT_EQ(WriteGroupRows(ini, false, melodic), 2);
    EXPECT_EQ(WriteGroupRows(ini, true, drums), 1);
    // The rows exist in memory until this call writes them to the path, so it has to come before
    // the group is opened.
    ASSERT_TRUE(ini.UpdateFile());

    auto group = TSf2Riff::Create(path, false, false);
    ASSERT_EQ(group->FileType, ftype::Group);
    EXPECT_EQ(group->AllPresets.size(), 3u);
    auto direct = TSf2Riff::Create(tim, false, false);
    const int peak = Peak(*group, 0, 40);
    EXPECT_GT(peak, 1000); // not silent
    // The group's copy must load the same data as the bank opened directly. Comparing peaks alone
    // would also pass if both failed with -1, hence the check above.
    EXPECT_EQ(peak, Peak(*direct, 0, 40));
    EXPECT_GT(Peak(*group, 128, 0), 1000);
}

TEST(GroupFileScan, NumbersFromFileNames) {
    // A number that cannot be read is -1. Skip marks a file for the other pool, bank 128 in a
    // melodic scan or another bank in a drum scan. With skipBanks a melodic scan also skips banks
    // other than 0, so "012-005X.sf2" appears twice with different results. Program 300 is out of
    // range and counts as no number.
    struct Case {
        const char* name;
        bool drums, skipBanks;
        int bank, program;
        bool skip;
    } cases[] = {
        {"000-002ElectricPiano.sf2", false, true, 0, 2, false},
        {"2_ElectricPiano.sf2", false, true, -1, 2, false},
        {"/some/folder/2_ElectricPiano.sf2", false, false, -1, 2, false},
        {"128-000Std.sf2", false, false, 128, 0, true},
        {"012-005X.sf2", false, true, 12, 5, true},
        {"012-005X.sf2", false, false, 12, 5, false},
        {"128-040Brush.sf2", true, false, 128, 40, false},
        {"000-040Brush.sf2", true, false, 0, 40, true},
        {"Piano.sf2", false, false, -1, -1, false},
        {"042.sf2", false, false, -1, -1, false}, // digits only
        {"300_Big.sf2", false, false, -1, -1, false},
    };
    for (const Case& c : cases) {
        const TScanNumber n = ScanFileNumber(c.name, c.drums, c.skipBanks);
        EXPECT_EQ(n.Bank, c.bank) << c.name;
        EXPECT_EQ(n.Program, c.program) << c.name;
        EXPECT_EQ(n.Skip, c.skip) << c.name << " skipBanks " << c.skipBanks;
    }
}

} // namespace
} // namespace tv
