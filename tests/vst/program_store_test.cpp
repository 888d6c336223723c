// The program store against the test plug-ins: block layout, both section forms, damaged
// sections, "load only once", default program files, the older formats and the change watch.
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"
#include "tests/vst/vst_fixture.h"
#include "vst/program_blocks.h"
#include "vst/program_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tv {
namespace {

// One data size and the block sizes expected for it, in file order.
struct BlockCase {
    std::size_t size;
    std::vector<std::size_t> blocks;
};

// The block count is the size divided by 4095, rounded up, and what does not divide evenly lands
// in the last block. 8191 needs three blocks: 3 * 2730 is 8190, so the last one takes 2731.
TEST(ProgBlocks, SizesAreEqualBlocksOfAtMost4095) {
    const BlockCase cases[] = {
        {0, {}},
        {1, {1}},
        {4095, {4095}},
        {4096, {2048, 2048}},
        {8190, {4095, 4095}},
        {8191, {2730, 2730, 2731}},
        {10000, {3333, 3333, 3334}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgBlockSizes(c.size), c.blocks) << c.size;
}

TEST(ProgBlocks, WrittenSectionReadsBack) {
    std::vector<std::uint8_t> data(10000);
    // The cast keeps the low byte. As 7 is odd, the pattern runs through all 256 byte values
    // before it repeats, so each hex digit pair is exercised.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    MemIniFile ini;
    WriteProgSection(ini, "X Prog0", "Warm", data);
    EXPECT_EQ(ini.ReadString("X Prog0", "Blocks"), "3333,3333,3334");
    // The order matters here too: Blocks comes last, after the data it describes.
    EXPECT_EQ(ini.ReadSection("X Prog0"),
              (std::vector<std::string>{"Name", "Block0", "Block1", "Block2", "Blocks"}));
    StoredProgram read;
    ASSERT_EQ(ReadProgSection(ini, "X Prog0", read), ProgReadResult::Ok);
    EXPECT_EQ(read.Name, "Warm");
    EXPECT_EQ(read.Data, data);
}

TEST(ProgBlocks, DamagedSectionsAreRefused) {
    struct Case {
        const char* body;
        ProgReadResult expected;
    };
    // NoData means that nothing is stored, with Blocks absent or zero; Failed means that something
    // is there but cannot be used. An empty Blocks value counts as damage, not as absence.
    // 67108864 is exactly 64 MiB, so the extra 1 puts the sum, not a single entry, over the limit.
    const Case cases[] = {
        {"Blocks=2\nBlock0=a0Ff\n", ProgReadResult::Ok}, // either case
        {"Name=n\n", ProgReadResult::NoData},
        {"Blocks=0\n", ProgReadResult::NoData},
        {"Blocks=2\nBlock0=A0F\n", ProgReadResult::Failed},    // odd length
        {"Blocks=2\nBlock0=A0FG\n", ProgReadResult::Failed},   // not hex
        {"Blocks=3\nBlock0=A0FF\n", ProgReadResult::Failed},   // fewer bytes than listed
        {"Blocks=2,2\nBlock0=A0FF\n", ProgReadResult::Failed}, // a block missing
        {"Blocks=2,x\nBlock0=A0FF\n", ProgReadResult::Failed},
        {"Blocks=-2\nBlock0=A0FF\n", ProgReadResult::Failed},
        {"Blocks=\n", ProgReadResult::Failed},
        {"Blocks=67108864,1\n", ProgReadResult::Failed}, // above 64 MiB in total
        {"Blocks=99999999999999999999999\n", ProgReadResult::Failed},
    };
    for (const auto& c : cases) {
        MemIniFile ini;
        ini.SetText(std::string("[S]\n") + c.body);
        StoredProgram read;
        EXPECT_EQ(ReadProgSection(ini, "S", read), c.expected) << c.body;
    }
}

TEST(ProgBlocks, FileNamesLoseCharactersFilesCannotHold) {
    // The expected text is split into several literals because a hex escape takes in all hex
    // digits that follow: "\xA4b" would be read as one escape, not as the byte A4 and the letter
    // b.
    EXPECT_EQ(FxFileNameFor("Verb", "a*b:c?d\"e\\f/g<h>i"), "Verb-(a\xC2\xA4"
                                                            "b;c\xC2\xBF"
                                                            "d~e_f#g\xC2\xAB"
                                                            "h\xC2\xBB"
                                                            "i)");
}

// The fixture is also the StoreView handed to each store, so a test can read in fileLabel_ what
// the store last asked to show. Stores are locals of the test body and hold on to the fixture and
// a plug-in, so they are gone before TearDown runs.
class ProgramStoreTest : public test::VstHostTest, public StoreView {
protected:
    // The directory is emptied first because a run that was broken off leaves its files behind,
    // and an old settings file would be read as saved programs. Tests that need an arrangement set
    // files_.Arrangement themselves.
    void SetUp() override {
        VstHostTest::SetUp();
        dir_ = test::TempPath("program_store_test");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        files_.Settings = dir_ + "/Tonvale.ini";
    }
    void TearDown() override {
        VstHostTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    void ShowProgramFile(const std::string& text) override { fileLabel_ = text; }

    // ASSERT macros return without a value and so cannot stand in a function with a result. The
    // failure is recorded here, and the caller must still stop on nullptr before it uses the
    // plug-in.
    TVSTPlugin* OpenFx(const std::string& variant) {
        TVSTPlugin* plugin = Open(test::PluginPath(variant));
        EXPECT_NE(plugin, nullptr);
        return plugin;
    }
    static void SetParams(TVSTPlugin& plugin, std::vector<float> values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            plugin.SetParameter(static_cast<std::int32_t>(i), values[i]);
    }
    static std::vector<float> Params(TVSTPlugin& plugin) {
        std::vector<float> values;
        for (std::int32_t i = 0; i < plugin.FnumParams; ++i)
            values.push_back(plugin.GetParameter(i));
        return values;
    }

    std::string dir_;
    StoreFiles files_;
    std::string fileLabel_;
};

TEST_F(ProgramStoreTest, ParametersGoToTheSettingsFileAndBack) {
    TVSTPlugin* plugin = OpenFx("fxparams");
    ASSERT_TRUE(plugin);
    TProgramStore store(*plugin, "tvt_fxparams", *this);
    SetParams(*plugin, {0.25f, 0.5f, 1.0f});
    ASSERT_TRUE(store.SaveNow(nullptr, 0, "Default", files_.Settings));

    MemIniFile ini(files_.Settings);
    // Three parameters of four bytes each make 12. The floats are stored low byte first: 0.25f is
    // 0x3E800000 and is written as 0000803E.
    EXPECT_EQ(ini.ReadString("tvt_fxparams Prog0", "Blocks"), "12");
    EXPECT_EQ(ini.ReadString("tvt_fxparams Prog0", "Block0"), "0000803E0000003F0000803F");
    EXPECT_EQ(ini.ReadString("tvt_fxparams Prog0", "Name"), "Default");

    // Without this reset the comparison below would hold even if nothing were read. The other
    // tests change the parameters before a read for the same reason.
    SetParams(*plugin, {0, 0, 0});
    store.ReadSavedProgsFile(0, files_);
    EXPECT_EQ(Params(*plugin), (std::vector<float>{0.25f, 0.5f, 1.0f}));
    EXPECT_TRUE(store.Prog(0).UserProg);
    // Besides the data, the store remembers where a program came from: this marker for the
    // settings file, another one for an arrangement.
    EXPECT_EQ(store.Prog(0).DefFXPFile, kProgramDataInConfig);
}

TEST_F(ProgramStoreTest, ArrangementUsesTheInstanceFormAndReadsEitherForm) {
    TVSTPlugin* plugin = OpenFx("fxparams");
    ASSERT_TRUE(plugin);
    // The instance number becomes part of the section name in an arrangement, here "(1)", which
    // keeps two copies of one plug-in apart. The settings file uses the name without it.
    plugin->Instance = 1;
    TProgramStore store(*plugin, "tvt_fxparams", *this);
    files_.Arrangement = dir_ + "/song.arr";

    SetParams(*plugin, {0.1f, 0.2f, 0.3f});
    MemIniFile arr(files_.Arrangement);
    ASSERT_TRUE(store.SaveNow(&arr, 0, "Default", files_.Settings));
    EXPECT_TRUE(arr.SectionExists("tvt_fxparams(1) Prog0"));
    EXPECT_FALSE(arr.SectionExists("tvt_fxparams Prog0"));
    // SaveNow has put the program into arr, but ReadSavedProgsFile gets file names and not this
    // object, so the change must be on disk before the read.
    ASSERT_TRUE(arr.UpdateFile());

    SetParams(*plugin, {0, 0, 0});
    store.ReadSavedProgsFile(0, files_);
    EXPECT_EQ(Params(*plugin), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(store.Prog(0).DefFXPFile, kProgramDataInArrangement);

    // The form without instance, as the settings file has it, is found in an arrangement too.
    arr.EraseSection("tvt_fxparams(1) Prog0");
    // The plug-in still holds 0.1, 0.2 and 0.3 from the read above, so twelve zero bytes give a
    // result that can only come from this section.
    WriteProgSection(arr, "tvt_fxparams Prog0", "x", std::vector<std::uint8_t>(12, 0));
    ASSERT_TRUE(arr.UpdateFile());
    store.ReadSavedProgsFile(0, files_);
    EXPECT_EQ(Params(*plugin), (std::vector<float>{0, 0, 0}));
}

TEST_F(ProgramStoreTest, InstanceZeroReadsBackWhatItSavedToAnArrangement) {
    TVSTPlugin* plugin = OpenFx("fxparams");
    ASSERT_TRUE(plugin);
    // Zero is an instance number like any other and must not be taken for "no instance" when the
    // section name is built, neither on saving nor on reading.
    plugin->Instance = 0;
    TProgramStore store(*plugin, "tvt_fxparams", *this);
    files_.Arrangement = dir_ + "/song.arr";
    SetParams(*plugin, {0.1f, 0.2f, 0.3f});
    MemIniFile arr(files_.Arrangement);
    ASSERT_TRUE(store.SaveNow(&arr, 0, "Default", files_.Settings));
    ASSERT_TRUE(arr.SectionExists("tvt_fxparams(0) Prog0"));
    ASSERT_TRUE(arr.UpdateFile());
    SetParams(*plugin, {0, 0, 0});
    store.ReadSavedProgsFile(0, files_);
    EXPECT_EQ(Params(*plugin), (std::vector<float>{0.1f, 0.2f, 0.3f}));
}

TEST_F(ProgramStoreTest, ShortDataZeroesTheRestAndDamagedDataIsNoUserProgram) {
    TVSTPlugin* plugin = OpenFx("fxparams");
    ASSERT_TRUE(plugin);
    TProgramStore store(*plugin, "tvt_fxparams", *this);
    {
        MemIniFile ini(files_.Settings);
        // These four bytes are 0x3F800000 low byte first and fill the first parameter alone. The
        // two others must become 0 and not keep their 0.5.
        WriteProgSection(ini, "tvt_fxparams Prog0", "p", {0, 0, 0x80, 0x3F}); // 1.0
        ASSERT_TRUE(ini.UpdateFile());
    }
    SetParams(*plugin, {0.5f, 0.5f, 0.5f});
    store.ReadSavedProgsFile(0, files_);
    EXPECT_EQ(Params(*plugin), (std::vector<float>{1.0f, 0, 0}));

    {
        MemIniFile ini(files_.Settings);
        // Block0 still holds four bytes, so a listed size of 5 makes the section damaged.
        ini.WriteString("tvt_fxparams Prog0", "Blocks", "5");
        ASSERT_TRUE(ini.UpdateFile());
    }
    SetParams(*plugin, {0.5f, 0.5f, 0.5f});
    MemIniFile ini(files_.Settings);
    // The result 2 stands for damaged data and 1, further down, for no data. With damage the
    // parameters stay as they were, and the UserProg mark from the earlier good read is taken
    // back.
    EXPECT_EQ(store.ReadProg(ini, 0, true, false), 2);
    EXPECT_EQ(Params(*plugin), (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(store.Prog(0).UserProg);

    MemIniFile empty;
    EXPECT_EQ(store.ReadProg(empty, 0, true, false), 1);
    EXPECT_EQ(fileLabel_, kDefaultProgramData);
}

TEST_F(ProgramStoreTest, LoadOnlyOnceSkipsTheSecondRead) {
    TVSTPlugin* plugin = OpenFx("fxparams");
    ASSERT_TRUE(plugin);
    TProgramStore store(*plugin, "tvt_fxparams", *this);
    SetParams(*plugin, {0.75f, 0.75f, 0.75f});
    ASSERT_TRUE(store.SaveNow(nullptr, 0, "Default", files_.Settings));
    // The flag is kept apart from the program data: WriteLoadOnlyOnce puts it under the plug-in's
    // own section, without a program number, and ReadLoadOnlyOnce has to fetch it before the
    // programs are read.
    store.Prog(0).DoLoadOnlyOnce = true;
    ASSERT_TRUE(store.WriteLoadOnlyOnce(files_.Settings));
    EXPECT_EQ(MemIniFile(files_.Settings).ReadString("tvt_fxparams", "Load only once"), "1");

    // A second store on the same plug-in stands for a later session: it has not loaded anything
    // yet, so its first read goes through and brings 0.75 back.
    TProgramStore reopened(*plugin, "tvt_fxparams", *this);
    reopened.ReadLoadOnlyOnce(files_.Settings);
    EXPECT_TRUE(reopened.Prog(0).DoLoadOnlyOnce);
    SetParams(*plugin, {0, 0, 0});
    reopened.ReadSavedProgsFile(0, files_);
    EXPECT_EQ(Params(*plugin), (std::vector<float>{0.75f, 0.75f, 0.75f}));
    // The file still says 0.75. That 0.125 survives the next call shows that the read was skipped.
    SetParams(*plugin, {0.125f, 0.125f, 0.125f});
    reopened.ReadSavedProgsFile(0, files_);
    EXPECT_EQ(Params(*plugin), (std::vector<float>{0.125f, 0.125f, 0.125f}));
}

TEST_F(ProgramStoreTest, ChunkProgramsRoundTrip) {
    TVSTPlugin* plugin = OpenFx("fxchunk");
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->hasProgChunks);
    TProgramStore store(*plugin, "tvt_fxchunk", *this);
    EXPECT_EQ(store.Count(), 4);
    // CollectData takes the chunk of the current program, so the program must be chosen before its
    // data is collected and saved under number 2.
    plugin->SetProgram(2);
    std::vector<std::uint8_t> saved = store.CollectData();
    ASSERT_EQ(saved.size(), 1000u);
    ASSERT_TRUE(store.SaveNow(nullptr, 2, "", files_.Settings));
    EXPECT_EQ(MemIniFile(files_.Settings).ReadString("tvt_fxchunk Prog2", "Blocks"), "1000");

    std::vector<std::uint8_t> other(1000, 0x5A);
    plugin->SetChunk(other.data(), 1000, true);
    // This makes sure that the overwrite took effect; otherwise the last comparison would prove
    // nothing. At 1000 bytes the chunk fits into a single block.
    ASSERT_EQ(store.CollectData(), other);
    store.ReadSavedProgsFile(2, files_);
    EXPECT_EQ(store.CollectData(), saved);
}

TEST_F(ProgramStoreTest, DefaultFxpEntryLoadsAndDeletingKeepsTheFile) {
    TVSTPlugin* plugin = OpenFx("fxparams");
    ASSERT_TRUE(plugin);
    plugin->Instance = 1;
    TProgramStore store(*plugin, "tvt_fxparams", *this);
    files_.Arrangement = dir_ + "/song.arr";
    std::string fxp = dir_ + "/warm.fxp";
    SetParams(*plugin, {0.9f, 0.8f, 0.7f});
    ASSERT_TRUE(plugin->SavePreset(fxp));
    // The entry holds a reference and not the data: under the program number it lists "1", the
    // path and the name, parted by bars. The section carries the instance number, as program
    // sections in an arrangement do.
    ASSERT_TRUE(store.WriteDefaultFxp(files_.Arrangement, 0, fxp, "Warm"));
    EXPECT_EQ(MemIniFile(files_.Arrangement).ReadString("tvt_fxparams(1) FXP", "0"),
              "1|" + fxp + "|Warm");

    SetParams(*plugin, {0, 0, 0});
    store.ReadSavedProgsFile(0, files_);
    EXPECT_EQ(Params(*plugin), (std::vector<float>{0.9f, 0.8f, 0.7f}));
    EXPECT_EQ(plugin->GetProgramName(), "Warm");
    EXPECT_EQ(fileLabel_, "warm.fxp");

    // Deleting removes the entry that points to the preset. The .fxp itself belongs to the user
    // and may be in use elsewhere, so it must stay.
    EXPECT_TRUE(store.DeleteProgData(0, files_));
    EXPECT_FALSE(MemIniFile(files_.Arrangement).ValueExists("tvt_fxparams(1) FXP", "0"));
    EXPECT_TRUE(FileExists(fxp));
    EXPECT_FALSE(store.Prog(0).UserProg);

    // A default file that went missing clears the remembered path.
    ASSERT_TRUE(store.WriteDefaultFxp(files_.Arrangement, 0, dir_ + "/gone.fxp", "Gone"));
    // Writing an entry succeeds though no such file was made; the absence comes out on reading.
    store.ReadSavedProgsFile(0, files_);
    EXPECT_EQ(store.Prog(0).DefFXPFile, kDefaultProgramData);
}

TEST_F(ProgramStoreTest, OlderFormatSetsOnlyAnnouncedParametersAndIsDeleted) {
    TVSTPlugin* plugin = OpenFx("fxparams");
    ASSERT_TRUE(plugin);
    TProgramStore store(*plugin, "tvt_fxparams", *this);
    std::string section = "VST-" + plugin->FuID;
    {
        MemIniFile ini(files_.Settings);
        // The key is a three-digit program number and the name, the values are thousandths: 250
        // becomes 0.25. The plug-in has three parameters, so 900 and 1000 have no target and must
        // be dropped, not written past the end.
        ini.WriteString(section, "000 Bright", "250;500;750;900;1000");
        ini.WriteString(section, "001 Other", "1;2;3");
        ASSERT_TRUE(ini.UpdateFile());
    }
    store.ReadSavedProgsFile(0, files_);
    EXPECT_EQ(Params(*plugin), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(plugin->GetProgramName(), "Bright");
    // For this format the source is the path of the file itself and not the marker for program
    // data in the settings.
    EXPECT_EQ(store.Prog(0).DefFXPFile, files_.Settings);

    // The older section holds all programs of the plug-in, so deleting number 0 may take out that
    // one key and not the section.
    EXPECT_TRUE(store.DeleteProgData(0, files_));
    EXPECT_EQ(MemIniFile(files_.Settings).ReadSection(section),
              std::vector<std::string>{"001 Other"});
}

TEST_F(ProgramStoreTest, ChangeWatchComparesWithTheBaseline) {
    TVSTPlugin* plugin = OpenFx("fxparams");
    ASSERT_TRUE(plugin);
    TProgramStore store(*plugin, "tvt_fxparams", *this);
    // The first call has nothing to compare with: it stores the current state and reports no
    // change. A change made before it would go unnoticed.
    EXPECT_FALSE(store.CheckForChange(0)); // baseline
    EXPECT_FALSE(store.CheckForChange(0));
    plugin->SetParameter(1, 0.33f);
    EXPECT_TRUE(store.CheckForChange(0));
    // The same pending change is reported with true and not with false, so a caller must pick the
    // argument with care.
    EXPECT_TRUE(store.HasUnsavedProgs(true));
    EXPECT_FALSE(store.HasUnsavedProgs(false));
    // Saving makes the saved state the new baseline, so the watch falls silent although the
    // parameter keeps its new value.
    ASSERT_TRUE(store.SaveNow(nullptr, 0, "Default", files_.Settings));
    EXPECT_FALSE(store.CheckForChange(0));
    EXPECT_FALSE(store.HasUnsavedProgs(true));
}

} // namespace
} // namespace tv
