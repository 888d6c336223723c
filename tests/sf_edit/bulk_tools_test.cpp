// The bulk tools without windows: purge report, automatic names, the preset volume status, the
// stereo-link messages and the bad list's bytes, the folder import's groups of 128 keys, and a
// generator set in or erased from every instrument.
#include "banks/generators.h"
#include "editors/soundfont/bulk_change_all.h"
#include "editors/soundfont/bulk_folder_import.h"
#include "editors/soundfont/bulk_folder_keys.h"
#include "editors/soundfont/bulk_texts.h"
#include "tests/banks/wav_fixture.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

using test::ModelBank;

// Checks the bulk tools at two levels. The text and key-counting helpers are called directly with
// small values, while the folder import and the generator change run on a model bank whose
// instruments, presets and samples are then inspected. ToneFiles writes the WAV files for the
// import, and a scripted dialog layer records the messages shown. The import gets its preset name
// from a callback, so a test can supply a name, cancel, or count how often it is asked.
TEST(SfEditBulkTexts, PurgeReportCountsWithPlurals) {
    struct Row {
        int instruments, samples;
        const char* text;
    };
    const Row rows[] = {
        {1, 3, "1 Instrument and 3 Audio Samples were removed."},
        {2, 1, "2 Instruments and 1 Audio Sample were removed."},
        {0, 0, "0 Instruments and 0 Audio Samples were removed."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PurgeReport(row.instruments, row.samples), row.text);
}

// Item names are padded to six digits, and preset names start with bank and program at three
// digits each.
TEST(SfEditBulkTexts, AutoNamesAndTheirCut) {
    EXPECT_EQ(AutoItemName(7), "000007");
    EXPECT_EQ(AutoItemName(123456), "123456");
    EXPECT_EQ(AutoPresetName(0, 5, false, "Strings"), "000:005");
    EXPECT_EQ(AutoPresetName(0, 5, true, "Strings"), "000:005 Strings");
    // The whole name is held to 30 characters: "128:000 " takes 8, so 22 of the 30 x's remain.
    EXPECT_EQ(AutoPresetName(128, 0, true, std::string(30, 'x')),
              "128:000 " + std::string(22, 'x'));
}

// The word in brackets follows the sign of the value; zero has a text of its own, and a positive
// number gets no plus sign.
TEST(SfEditBulkTexts, PresetVolumeStatusNamesTheDirection) {
    EXPECT_EQ(PresetVolumeStatus(0), "Preset volume increase = 0 dB (no change)");
    EXPECT_EQ(PresetVolumeStatus(-6), "Preset volume increase = -6 dB (quieter)");
    EXPECT_EQ(PresetVolumeStatus(12), "Preset volume increase = 12 dB (louder)");
}

TEST(SfEditBulkTexts, LinkCheckMessageLines) {
    using Lines = std::vector<std::string>;
    // The first count is links fixed, the second samples left without one. With both at zero
    // nothing was changed, so the reminder to save is missing too.
    EXPECT_EQ(LinkCheckMessages(0, 0), Lines{"Dalmik did not find any bad links!"});
    EXPECT_EQ(LinkCheckMessages(3, 0), (Lines{"Dalmik fixed 3 missing or broken links.",
                                              "Please remember to save the file later!"}));
    // The lines about the text file appear only when samples are left over, and the save reminder
    // stays last.
    EXPECT_EQ(
        LinkCheckMessages(1, 2),
        (Lines{"Dalmik fixed 1 missing or broken links.", "Links could not be found for 2 samples.",
               "Press \"Save as text file\" to save the", "list of samples for your own use.",
               "You can then fix them yourself in the Wave Editor.",
               "Please remember to save the file later!"}));
}

TEST(SfEditBulkTexts, BadListIsWindows1252WithCrLf) {
    // The two UTF-8 bytes C3 A9 become the single byte E9, and every name ends in CR LF, the last
    // one included. The space after \xE9 also ends the hex escape in the literal.
    EXPECT_EQ(BadListBytes({"caf\xC3\xA9 l", "pad r"}), std::string("caf\xE9 l\r\npad r\r\n"));
    EXPECT_EQ(BadListBytes({}), "");
}

// For each file the counter is asked first whether a group must be opened, then for group and key,
// and is told last that the file was added. Groups count from 1 and keys from 0, so file 128 (from
// 0) becomes key 0 of group 2.
TEST(SfEditBulkFolderKeys, GroupsOf128KeysOpenOnlyForAFollowingFile) {
    FolderKeyCounter keys;
    std::vector<std::pair<int, int>> got; // group, key
    int opened = 0;
    for (int i = 0; i < 130; ++i) {
        if (keys.OpensGroup()) ++opened;
        got.emplace_back(keys.Group(), keys.Key());
        keys.Added();
    }
    // Only file 128 opens a group; the first file does not, so group 1 has to exist beforehand.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(got[0], std::make_pair(1, 0));
    EXPECT_EQ(got[127], std::make_pair(1, 127));
    EXPECT_EQ(got[128], std::make_pair(2, 0));
    EXPECT_EQ(got[129], std::make_pair(2, 1));
    // After exactly 128 files the next group is due. As the question is put only before placing a
    // file, an import that ends there gets no empty second group.
    FolderKeyCounter full;
    for (int i = 0; i < 128; ++i)
        full.Added();
    EXPECT_TRUE(full.OpensGroup());
}

TEST(SfEditBulkFolderKeys, ListsOnlyWavFilesOfTheFolderItself) {
    // The closing slash is needed because file names are simply appended to the folder.
    const std::string folder = test::TempPath("wavs") + "/";
    std::filesystem::create_directories(folder + "sub");
    // Covers an upper-case extension, which counts, and another file type and a subfolder's file,
    // which do not.
    for (const char* name : {"b.wav", "A.WAV", "c.txt", "sub/d.wav"})
        test::WriteFile(folder + name, {0});
    EXPECT_EQ(WavFilesInFolder(folder), (std::vector<std::string>{"A.WAV", "b.wav"}));
    // A folder that does not exist gives an empty list and no exception.
    EXPECT_TRUE(WavFilesInFolder(folder + "missing").empty());
}

// WAV files "t000.wav".. in a folder, plus one the model cannot read.
std::vector<std::string> ToneFiles(int count, bool stereoFirst) {
    const std::string folder = test::TempPath("tones") + "/";
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        test::WavSpec wav;
        // Only file 0 can be stereo, and only on request.
        wav.channels = i == 0 && stereoFirst ? 2 : 1;
        // Fills each file with its own byte value so that the tones differ; the counts used here
        // stay below 256.
        wav.data.assign(400, uint8_t(i));
        char name[32];
        // The precision pads to three digits, 7 becoming "t007.wav", so names sort in the order of
        // their numbers.
        std::snprintf(name, sizeof name, "t%.3d.wav", i);
        test::WriteFile(folder + name, wav.Build());
        files.push_back(folder + name);
        // The unreadable file goes in after the second tone, so good files follow it and the
        // import has to carry on past it. The list then has one path more than count.
        if (i == 1) {
            test::WriteFile(folder + "broken.wav", {1, 2, 3});
            files.push_back(folder + "broken.wav");
        }
    }
    return files;
}

// Reads the amount without regard to the Set flag; a test that cares whether the generator is
// present must look at Set itself.
int16_t Gen(const RInstGenList& split, int gen) {
    return split.Gens[size_t(gen)].Amount;
}

// 130 readable files fill one group of 128 keys and put two into a second. The unreadable file
// uses up no key, and each group gets its own instrument and preset.
TEST(SfEditBulkFolderImport, OneKeyPerFileIn128KeyGroupsWithTheirPresets) {
    ModelBank m;
    // Takes 0:0 beforehand, so the new presets have to start at 0:1.
    m.AddPreset(0, 0);
    test::ScriptedUi ui;
    FolderImportSteps steps;
    int asked = 0;
    steps.PresetName = [&]() -> std::optional<std::string> {
        ++asked;
        return "Tones";
    };
    const FolderImportResult r = ImportFolderFiles(m.Bank(), "Base", ToneFiles(130, true), steps);
    EXPECT_TRUE(r.Completed);
    // The name is asked once for the whole import, and the group number is appended to it for each
    // preset.
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(m.Bank().AllInsts.size(), 2u);
    const RInstData& first = *m.Bank().AllInsts[0];
    const RInstData& second = *m.Bank().AllInsts[1];
    EXPECT_EQ(first.IName, "Base1");
    EXPECT_EQ(second.IName, "Base2");
    ASSERT_EQ(first.numSplits(), 1 + 129); // the stereo file gives two splits on key 0
    ASSERT_EQ(second.numSplits(), 1 + 2);
    EXPECT_EQ(Gen(first.SplitIGENs[1], 43), MakeRange(0, 0));
    EXPECT_EQ(Gen(first.SplitIGENs[2], 43), MakeRange(0, 0));
    EXPECT_EQ(Gen(first.SplitIGENs[2], 58), 0);
    // The stereo file fills splits 1 and 2, so file n (from 0) sits at split n + 2: file 127 is at
    // split 129 with key 127.
    EXPECT_EQ(Gen(first.SplitIGENs[129], 43), MakeRange(127, 127));
    EXPECT_EQ(Gen(first.SplitIGENs[129], 58), 127);
    // In the second group no file is stereo, so files 128 and 129 are at splits 1 and 2 with keys
    // 0 and 1.
    EXPECT_EQ(Gen(second.SplitIGENs[2], 43), MakeRange(1, 1));
    EXPECT_EQ(Gen(second.SplitIGENs[2], 58), 1);
    ASSERT_EQ(m.Bank().AllPresets.size(), 3u);
    // Index 0 is the preset added before the import.
    const RPresetData& p1 = *m.Bank().AllPresets[1];
    const RPresetData& p2 = *m.Bank().AllPresets[2];
    EXPECT_EQ(p1.PresetName, "Tones1");
    EXPECT_EQ(p2.PresetName, "Tones2");
    EXPECT_EQ(int(p1.Bank) * 1000 + p1.Preset, 1); // 0:0 was taken
    EXPECT_EQ(int(p2.Bank) * 1000 + p2.Preset, 2);
    ASSERT_EQ(p2.numLayers(), 2);
    EXPECT_EQ(p2.Layers[1].Inst, &second);
    // The result reports the program of the last preset made, not of the first.
    EXPECT_EQ(r.Program, 2);
    EXPECT_EQ(m.Bank().UndoStates.size(), 0u);
}

// A list without files counts as completed, while a cancelled name and a full bank do not. In all
// three cases no instrument may be left behind.
TEST(SfEditBulkFolderImport, StopsWhenNameCancelledOrNoSlotIsFree) {
    {
        SCOPED_TRACE("no file: nothing made, nothing asked");
        ModelBank m;
        FolderImportSteps steps;
        const FolderImportResult r = ImportFolderFiles(m.Bank(), "B", {}, steps);
        EXPECT_TRUE(r.Completed);
        EXPECT_TRUE(m.Bank().AllInsts.empty());
        EXPECT_FALSE(r.TookSlot);
    }
    {
        SCOPED_TRACE("name cancelled: nothing made");
        ModelBank m;
        test::ScriptedUi ui;
        FolderImportSteps steps;
        steps.PresetName = [] { return std::optional<std::string>(); };
        const FolderImportResult r = ImportFolderFiles(m.Bank(), "B", ToneFiles(2, false), steps);
        EXPECT_FALSE(r.Completed);
        EXPECT_TRUE(m.Bank().AllInsts.empty());
        EXPECT_TRUE(m.Bank().AllPresets.empty());
        EXPECT_TRUE(m.Bank().AllSamples.empty());
    }
    {
        SCOPED_TRACE("every bank:program taken");
        ModelBank m;
        // Fills banks 0 to 127 with 128 programs each, 16384 presets. Bank 128 stays empty, and
        // the import still finds no slot, so the search does not go that far.
        for (int b = 0; b < 128; ++b)
            for (int p = 0; p < 128; ++p)
                m.AddPreset(uint8_t(b), uint8_t(p));
        test::ScriptedUi ui;
        FolderImportSteps steps;
        // Supplies a name, so that the stop can only come from the missing slot.
        steps.PresetName = [] { return std::optional<std::string>("N"); };
        const FolderImportResult r = ImportFolderFiles(m.Bank(), "B", ToneFiles(2, false), steps);
        EXPECT_FALSE(r.Completed);
        EXPECT_FALSE(r.TookSlot);
        EXPECT_TRUE(m.Bank().AllInsts.empty());
        ASSERT_FALSE(ui.shown.empty());
        EXPECT_EQ(ui.shown.back().text, "No empty preset slot found!");
        EXPECT_EQ(ui.shown.back().type, DlgType::Error);
    }
}

// The list follows the grid's row order, not the generator numbers. Its entries are the numbers
// themselves and so serve as indexes into GenNames.
TEST(SfEditBulkChangeAll, OffersTheGridRowsWithoutRanges) {
    EXPECT_EQ(kChangeAllGens.front(), 48);
    EXPECT_EQ(kChangeAllGens[36], 47);
    EXPECT_EQ(kChangeAllGens.back(), 16);
    EXPECT_STREQ(GenNames[size_t(kChangeAllGens[0])], "Attenuation (dB)");
    EXPECT_STREQ(GenNames[size_t(kChangeAllGens[26])], "Key->Mod Env Decay(x)");
}

TEST(SfEditBulkChangeAll, RemovesEverywhereThenSetsGlobalZonesUnlessDefaultOrErase) {
    struct Row {
        const char* what;
        int16_t value;
        bool erase;
        bool setGlobal;
    };
    // Value 0 is the default of generator 48, so removing it everywhere is enough and nothing is
    // written. With erase the value is ignored: 200 must not turn up in the global zone.
    const Row rows[] = {
        {"default value", 0, false, false},
        {"erase", 200, true, false},
        {"a value", 200, false, true},
        {"a negative value", -1200, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ModelBank m;
        RSampleData& s = m.AddSample(100);
        // One instrument already has the generator in its global zone and the other does not, so
        // both replacing and adding are covered. Generator 17 is the bystander that must survive.
        RInstData& a = m.AddInstrument({{48, 50}});
        ModelBank::AddSplit(a, &s, {{48, 30}, {17, 100}});
        RInstData& b = m.AddInstrument();
        ModelBank::AddSplit(b, &s, {{48, 70}});
        ChangeGenForAllInstruments(m.Bank(), 48, row.value, row.erase);
        for (RInstData* inst : {&a, &b}) {
            // The value in the split has to go in every case, since a split's own setting would
            // override the global zone.
            EXPECT_FALSE(inst->SplitIGENs[1].Gens[48].Set);
            EXPECT_EQ(bool(inst->SplitIGENs[0].Gens[48].Set), row.setGlobal);
            if (row.setGlobal) EXPECT_EQ(Gen(inst->SplitIGENs[0], 48), row.value);
            // Instruments are marked as changed also when the generator was only removed.
            EXPECT_TRUE(inst->IChanged);
        }
        EXPECT_TRUE(a.SplitIGENs[1].Gens[17].Set);
        // The split's count must drop along with the removed generator, leaving only 17.
        EXPECT_EQ(a.SplitIGENs[1].numGens, 1);
        EXPECT_TRUE(m.Bank().FChanged);
    }
}

} // namespace
} // namespace tv
