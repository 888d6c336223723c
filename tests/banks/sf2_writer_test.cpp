// SaveSoundFont: the written layout (sample data and headers, INFO sizes, bags, sm24), the
// questions and messages, the replacement of the target and every failure path leaving the
// original file as it was.
#include "banks/save_hooks.h"
#include "banks/sf2_writer.h"
#include "platform/file_util.h"
#include "tests/banks/writer_fixture.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Saves small banks built in memory to a temporary folder, then checks the return code, the
// messages, the bytes and the model read back. Save passes the file name by reference, so a test
// sees where the bank really went, and snapshot_ tells whether a snapshot was written instead.
// Questions are answered by the scripted user interface, while dialogs and progress go through
// global hooks that a test fills in. Failure tests first put the text "old" into the target and
// afterwards expect it unchanged, with no other file in the folder.
class Sf2Writer : public testing::Test {
protected:
    void SetUp() override {
        dir_ = test::TempPath("writer");
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The hooks are global and hold lambdas that refer to a test's local variables, so they
        // must be gone before the next test saves.
        BankSaveHooks() = TBankSaveHooks{};
        // The count of writes to fail is global too; a remainder would break the saves of later
        // tests.
        FailNextFileWrites(0);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    int Save(TSf2Riff& bank, std::string& name, bool saveAs = false, bool askBackup = false,
             bool progress = false) {
        // Cleared each time, so that a snapshot saved earlier in the same test does not show in
        // the next result.
        snapshot_ = false;
        return SaveSoundFont(bank, name, saveAs, true, progress, askBackup, snapshot_);
    }
    // Names in the folder: a failed save leaves no temporary file behind.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        // A directory is listed in no particular order; sorting makes the result comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::ScriptedUi ui;
    std::string dir_;
    bool snapshot_ = false;
};

TEST_F(Sf2Writer, SampleDataFollowEachOtherWith32ZeroPoints) {
    auto one = test::MemoryBank(Path("one.sf2"), {1000});
    std::string name = Path("one.sf2");
    ASSERT_EQ(Save(*one, name), 0);
    // 1000 points and 32 zero points of two bytes each: 1032 * 2 = 2064.
    EXPECT_EQ(test::ChunkSize(test::FileBytes(name), "smpl"), 2064);

    auto two = test::MemoryBank(Path("two.sf2"), {1000, 10});
    name = Path("two.sf2");
    ASSERT_EQ(Save(*two, name), 0);
    EXPECT_TRUE(ui.shown.empty());
    auto back = test::ReadBack(name);
    ASSERT_EQ(back->AllSamples.size(), 2u);
    EXPECT_EQ(back->AllSamples[0]->FileOfs, 0u);
    EXPECT_EQ(back->AllSamples[0]->NumSamples, 1000u);
    EXPECT_EQ(back->AllSamples[0]->Startloop, 250u);
    EXPECT_EQ(back->AllSamples[0]->Endloop, 500u);
    // The second sample starts behind the first and its zero points: 1000 + 32 = 1032.
    EXPECT_EQ(back->AllSamples[1]->FileOfs, 1032u);
    EXPECT_EQ(test::WaveOf(*back, 0), test::Pattern(0, 1000));
    EXPECT_EQ(test::WaveOf(*back, 1), test::Pattern(1, 10));
    EXPECT_EQ(back->INAM, "two.sf2");
    // A successful save also clears the bank's changed mark.
    EXPECT_FALSE(two->FChanged);
}

TEST_F(Sf2Writer, InfoTextsArePaddedToEvenSizes) {
    // The size counts the closing zero byte: "abcde" takes 6 bytes, already even, while "abcdef"
    // takes 7 and is padded to 8. An empty text gets no chunk at all, for which ChunkSize gives
    // -1.
    const struct {
        const char* comment;
        long size;
    } rows[] = {{"abcde", 6}, {"abcdef", 8}, {"", -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        auto bank = test::MemoryBank(Path("info.sf2"), {10});
        bank->ICMT = row.comment;
        std::string name = Path("info.sf2");
        ASSERT_EQ(Save(*bank, name), 0);
        const std::string bytes = test::FileBytes(name);
        EXPECT_EQ(test::ChunkSize(bytes, "ICMT"), row.size);
        EXPECT_EQ(test::ChunkSize(bytes, "ifil"), 4);
        EXPECT_EQ(bytes.find("iver"), std::string::npos);
        EXPECT_EQ(test::ReadBack(name)->ICMT, row.comment);
    }
}

TEST_F(Sf2Writer, IromNoneIsNotWritten) {
    auto bank = test::MemoryBank(Path("rom.sf2"), {10});
    bank->IROM = "NONE";
    std::string name = Path("rom.sf2");
    ASSERT_EQ(Save(*bank, name), 0);
    EXPECT_EQ(test::FileBytes(name).find("irom"), std::string::npos);
    // The save removes the placeholder from the bank in memory as well, not only from the file.
    EXPECT_EQ(bank->IROM, "");
}

TEST_F(Sf2Writer, EmptyGlobalLayerIsNotWritten) {
    auto bank = test::MemoryBank(Path("bags.sf2"), {10, 10});
    std::string name = Path("bags.sf2");
    ASSERT_EQ(Save(*bank, name), 0);
    TSf2Riff back;
    TSf2RawData raw;
    // Reads the raw records, because the model built by ReadBack has a global layer 0 even when
    // the file holds none.
    ASSERT_TRUE(ReadSf2(back, name, raw));
    ASSERT_EQ(back.PHDR.size(), 2u);
    // PHDR has one preset and the terminal record, and the distance between their bag indexes is
    // the preset's number of zones. The bank has three layers, and the empty global one is left
    // out.
    EXPECT_EQ(back.PHDR[1].wPresetBagNdx - back.PHDR[0].wPresetBagNdx, 2);
    // Two zones and the terminal record. The instruments give the same sum: two with one zone
    // each, and the terminal record.
    EXPECT_EQ(raw.RawPbag.size(), 3u);
    // Split 0 of each instrument is empty as well.
    EXPECT_EQ(raw.RawIbag.size(), 3u);
}

TEST_F(Sf2Writer, LayersNameTheirInstrumentsAfterRenumbering) {
    auto bank = test::MemoryBank(Path("order.sf2"), {10, 20, 30});
    // Stale indexes, as after instruments were moved in the list.
    for (size_t i = 0; i < bank->AllInsts.size(); ++i)
        bank->AllInsts[i]->IIndx = static_cast<uint16_t>(7 - i);
    std::string name = Path("order.sf2");
    ASSERT_EQ(Save(*bank, name), 0);
    auto back = test::ReadBack(name);
    ASSERT_EQ(back->AllPresets.size(), 1u);
    const RPresetData& p = *back->AllPresets[0];
    // The global layer, which the reader adds again, and one layer for each of the three samples.
    ASSERT_EQ(p.numLayers(), 4);
    for (int l = 1; l < 4; ++l) {
        ASSERT_NE(p.Layers[l].Inst, nullptr);
        EXPECT_EQ(p.Layers[l].Inst->IName, "I" + std::to_string(l - 1));
        // Sample sizes differ on purpose, so a wrong link shows: layer 2 must lead to instrument
        // I1 and its sample of 20 points.
        EXPECT_EQ(p.Layers[l].Inst->SplitIGENs[1].Sample->NumSamples, 10u * l);
    }
}

TEST_F(Sf2Writer, RomSamplesTakeNoDataPositions) {
    auto bank = test::MemoryBank(Path("romdata.sf2"), {100, 10});
    bank->AllSamples[0]->SampleType = smpl::RomFirst;
    bank->AllSamples[0]->SName = "!ROM: Organ";
    std::string name = Path("romdata.sf2");
    ASSERT_EQ(Save(*bank, name), 0);
    const std::string bytes = test::FileBytes(name);
    // Only the second sample has data in the file: 10 + 32 = 42 points of two bytes.
    EXPECT_EQ(test::ChunkSize(bytes, "smpl"), 2 * 42);
    auto back = test::ReadBack(name);
    ASSERT_EQ(back->AllSamples.size(), 2u);
    EXPECT_EQ(back->AllSamples[0]->SName, "!ROM: Organ");
    // The ROM sample keeps its length in the header although no points are stored for it.
    EXPECT_EQ(back->AllSamples[0]->NumSamples, 100u);
    // The sample after it starts at 0, as if the ROM sample were not there.
    EXPECT_EQ(back->AllSamples[1]->FileOfs, 0u);
    EXPECT_EQ(test::WaveOf(*back, 1), test::Pattern(1, 10));
}

TEST_F(Sf2Writer, Version204WritesSm24FromWaveXAndCopiesItOnResave) {
    auto bank = test::MemoryBank(Path("24.sf2"), {10, 6});
    bank->ifil = {2, 4};
    // One low byte per point, and for the second sample only; the first has none and must come out
    // as zeros.
    bank->AllSamples[1]->WaveX = {1, 2, 3, 4, 5, 6};
    std::string name = Path("24.sf2");
    ASSERT_EQ(Save(*bank, name), 0);
    EXPECT_TRUE(bank->AllSamples[1]->WaveX.empty()); // in the file now
    std::string bytes = test::FileBytes(name);
    // Points: 10 + 32, then 6 + 32: 80 points, so sm24 is 80 bytes.
    ASSERT_EQ(test::ChunkSize(bytes, "sm24"), 80);
    // The chunk's data start after its four-letter name and four size bytes.
    const size_t sm24 = bytes.find("sm24") + 8;
    // The second sample starts at point 42, and sm24 has one byte per point, so its six low bytes
    // start at byte 42.
    EXPECT_EQ(bytes.substr(sm24 + 42, 6), std::string("\1\2\3\4\5\6"));
    EXPECT_EQ(bytes.substr(sm24, 10), std::string(10, '\0'));

    // The unchanged samples of the read bank keep their low bytes in a new file.
    auto back = test::ReadBack(name);
    std::string copy = Path("24copy.sf2");
    ASSERT_EQ(Save(*back, copy), 0);
    bytes = test::FileBytes(copy);
    EXPECT_EQ(bytes.substr(bytes.find("sm24") + 8 + 42, 6), std::string("\1\2\3\4\5\6"));
}

TEST_F(Sf2Writer, ProgressWindowOnlyAbove100Samples) {
    // The two counts lie on either side of the limit: 100 samples show no window, 101 show one.
    for (size_t count : {100u, 101u}) {
        SCOPED_TRACE(count);
        int shown = 0, closed = 0;
        std::vector<std::string> labels;
        BankSaveHooks().ProgressShow = [&](const std::string& label) {
            ++shown;
            labels.push_back(label);
        };
        BankSaveHooks().ProgressLabel = [&](const std::string& label) { labels.push_back(label); };
        BankSaveHooks().ProgressClose = [&] { ++closed; };
        auto bank = test::MemoryBank(Path("many.sf2"), std::vector<uint32_t>(count, 4));
        std::string name = Path("many.sf2");
        ASSERT_EQ(Save(*bank, name, false, false, true), 0);
        EXPECT_EQ(shown, count > 100 ? 1 : 0);
        // A window that was opened is closed exactly once, and one never opened is not closed.
        EXPECT_EQ(closed, shown);
        if (count > 100) {
            EXPECT_EQ(labels.front(), "Writing SoundFont");
            EXPECT_NE(std::find(labels.begin(), labels.end(), "101 of 101 samples"), labels.end());
            EXPECT_EQ(labels.back(), "Writing data...");
        }
    }
}

TEST_F(Sf2Writer, AbortLeavesTheOriginal) {
    const std::string name0 = Path("abort.sf2");
    test::WriteFile(name0, test::Bytes{'o', 'l', 'd'});
    int asked = 0;
    // Answers yes to the third question, while the samples are still being written.
    BankSaveHooks().ProgressAborted = [&] { return ++asked == 3; };
    // More than 100 samples, so that the progress window is in use and the abort question is put.
    auto bank = test::MemoryBank(name0, std::vector<uint32_t>(150, 4));
    std::string name = name0;
    EXPECT_EQ(Save(*bank, name, false, false, true), 3);
    EXPECT_EQ(test::FileBytes(name0), "old");
    // The half-written temporary file must be gone as well.
    EXPECT_EQ(Listing(), std::vector<std::string>{"abort.sf2"});
    EXPECT_EQ(ui.Texts().back(), "File was not written. Error code=3");
    EXPECT_EQ(LastSaveError(), 3);
}

TEST_F(Sf2Writer, AbortCodesAfterTheSamples) {
    // 150 samples ask 150 times, then once after the sample data and once per "pdta" chunk.
    const int codes[] = {4, 6, 7, 8, 9, 11, 12, 13, 14, 15};
    const std::string target = Path("late.sf2");
    test::WriteFile(target, test::Bytes{'o', 'l', 'd'});
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        int asked = 0;
        // For k = 0 the 151st question is the one after the samples; k = 1 reaches the first
        // "pdta" chunk and gives code 6.
        BankSaveHooks().ProgressAborted = [&] { return ++asked == 151 + k; };
        auto bank = test::MemoryBank(target, std::vector<uint32_t>(150, 4));
        std::string name = target;
        EXPECT_EQ(Save(*bank, name, false, false, true), codes[k]);
        EXPECT_EQ(test::FileBytes(target), "old");
        EXPECT_EQ(Listing(), std::vector<std::string>{"late.sf2"});
    }
}

TEST_F(Sf2Writer, ReadOnlyTargetGoesToANumberedName) {
    const std::string target = Path("locked.sf2");
    test::WriteFile(target, test::Bytes{'o', 'l', 'd'});
    ::chmod(target.c_str(), 0444);
    // Renaming a file over a read-only one works where the folder can be written, so the writer
    // has to respect the file's mode itself.
    auto bank = test::MemoryBank(target, {10});
    std::string name = target;
    ASSERT_EQ(Save(*bank, name), 0);
    // The new path comes back through name, so the caller knows which file holds the bank.
    EXPECT_EQ(name, Path("locked (1).sf2"));
    EXPECT_EQ(test::FileBytes(target), "old");
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "File " + Path("locked") + ".sf2 is locked and could not be " +
                                 "overwritten.\nCreated file " + Path("locked (1).sf2") +
                                 " instead!");
    EXPECT_EQ(test::WaveOf(*test::ReadBack(name), 0), test::Pattern(0, 10));
}

TEST_F(Sf2Writer, NewFileKeepsTheOldPermissions) {
    const std::string target = Path("perm.sf2");
    test::WriteFile(target, test::Bytes{'o'});
    ::chmod(target.c_str(), 0640);
    auto bank = test::MemoryBank(target, {10});
    std::string name = target;
    ASSERT_EQ(Save(*bank, name), 0);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The target is replaced by a new file, which would otherwise get default permissions. The
    // mask leaves out the bits for the file type.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Sf2Writer, FailurePathsKeepTheOriginal) {
    // The folder cannot take the temporary file.
    auto bank = test::MemoryBank(Path("gone/x.sf2"), {10});
    // The subfolder "gone" is never created, so writing fails at the very start, with code 1 and a
    // message of its own.
    std::string name = Path("gone/x.sf2");
    EXPECT_EQ(Save(*bank, name), 1);
    EXPECT_EQ(ui.Texts().back(), "Could not write to file! Any idea why not?");
    EXPECT_EQ(LastSaveError(), 1);

    // The written file cannot be moved anywhere.
    const std::string target = Path("keep.sf2");
    test::WriteFile(target, test::Bytes{'o', 'l', 'd'});
    bank = test::MemoryBank(target, {10});
    bank->FChanged = true;
    name = target;
    // A number well above one, so that a second attempt or another target name fails too.
    FailNextFileWrites(100);
    EXPECT_EQ(Save(*bank, name), 17);
    // Switched off before the checks, so that later file work in this test is not affected.
    FailNextFileWrites(0);
    EXPECT_EQ(ui.Texts().back(), "File was not written. Error code=17");
    EXPECT_EQ(test::FileBytes(target), "old");
    EXPECT_EQ(Listing(), std::vector<std::string>{"keep.sf2"});
    // The bank still counts as changed, since its edits have not reached the disk.
    EXPECT_TRUE(bank->FChanged);
    EXPECT_TRUE(bank->FSS.IsOpen()); // reopened on the bank's file
}

TEST_F(Sf2Writer, UnloadableSampleFailsWithCode3) {
    const std::string target = Path("bad.sf2");
    test::WriteFile(target, test::Bytes{'o', 'l', 'd'});
    auto bank = test::MemoryBank(target, {10, 10});
    RSampleData& s = *bank->AllSamples[1];
    // With the wave dropped from memory the save has to load it from sampleFile, which names a
    // file that does not exist.
    s.FreeWave();
    TsampleFile f;
    f.sFilename = Path("missing.wav");
    f.Ftype = TFileTypes::OFFLINE;
    s.sampleFile = f;
    std::string name = target;
    // The same code as for an abort among the samples; the target and the folder are likewise left
    // as they were.
    EXPECT_EQ(Save(*bank, name), 3);
    EXPECT_EQ(test::FileBytes(target), "old");
    EXPECT_EQ(Listing(), std::vector<std::string>{"bad.sf2"});
}

TEST_F(Sf2Writer, BackupQuestion) {
    const std::string target = Path("own.sf2");
    test::WriteFile(target, test::Bytes{'o', 'l', 'd'});
    auto bank = test::MemoryBank(target, {10});
    std::string name = target;

    ui.Answer({mrCancel});
    // Cancel ends the save with 1, before the target is touched.
    EXPECT_EQ(Save(*bank, name, false, true), 1);
    EXPECT_EQ(test::FileBytes(target), "old");
    EXPECT_EQ(ui.Texts().back(), "Create backup of original file?");

    ui.Answer({mrYes});
    EXPECT_EQ(Save(*bank, name, false, true), 0);
    // The backup takes ".bak" in front of the extension, so it can still be opened as a bank.
    EXPECT_EQ(test::FileBytes(Path("own.bak.sf2")), "old");
    EXPECT_EQ(test::WaveOf(*test::ReadBack(target), 0), test::Pattern(0, 10));

    // Tried last because this answer is remembered: every later save in this test goes through
    // without the question.
    ui.Answer({mrNoToAll});
    EXPECT_EQ(Save(*bank, name, false, true), 0);
    const size_t asked = ui.shown.size();
    EXPECT_EQ(Save(*bank, name, false, true), 0);
    EXPECT_EQ(ui.shown.size(), asked); // not asked again in this run
}

TEST_F(Sf2Writer, DialogChoices) {
    const std::string target = Path("dlg.sf2");
    auto bank = test::MemoryBank(target, {10});
    std::string chosen;
    std::string snapName;
    // Captures chosen by reference, so each step below sets what the next dialog returns. An empty
    // string plays a cancelled dialog.
    BankSaveHooks().SaveSf2Dialog = [&](std::string& name) {
        if (chosen.empty()) return false;
        name = chosen;
        return true;
    };
    BankSaveHooks().SetSnapShotFileName = [&](const std::string& n) { snapName = n; };
    std::string name = target;
    // -1 stands for a cancelled dialog, apart from the positive error codes.
    EXPECT_EQ(Save(*bank, name, true), -1);

    chosen = Path("bank.txt");
    EXPECT_EQ(Save(*bank, name, true), 1);
    EXPECT_EQ(ui.Texts().back(), "File extension not supported! File NOT saved");

    chosen = Path("bank.snap");
    // The name goes in and out, so it is set back before each successful choice.
    name = target;
    EXPECT_EQ(Save(*bank, name, true), 0);
    // The extension alone decides the format: ".snap" gives a snapshot, and the hook is told its
    // path.
    EXPECT_TRUE(snapshot_);
    EXPECT_EQ(name, chosen);
    EXPECT_EQ(snapName, chosen);
    EXPECT_TRUE(FileExists(chosen));
    // The bank's former path must not be written when another one was chosen.
    EXPECT_FALSE(FileExists(target));

    chosen = Path("plain");
    name = target;
    EXPECT_EQ(Save(*bank, name, true), 0);
    EXPECT_FALSE(snapshot_);
    // A name without an extension gets ".sf2", and the completed path is handed back.
    EXPECT_EQ(name, Path("plain.sf2"));
    EXPECT_TRUE(FileExists(Path("plain.sf2")));
}

TEST_F(Sf2Writer, RefusalsBeforeWriting) {
    TSf2Riff empty;
    std::string name = Path("e.sf2");
    // An empty bank gives 0 although no file is made, so 0 alone does not prove that the file
    // exists.
    EXPECT_EQ(Save(empty, name), 0);
    EXPECT_EQ(ui.Texts().back(), "Nothing to save! Add some samples, at least.");
    EXPECT_FALSE(FileExists(Path("e.sf2")));

    auto dls = test::MemoryBank(Path("d.dls"), {10});
    dls->FileType = ftype::Dls;
    name.clear();
    EXPECT_EQ(Save(*dls, name), 1);
    EXPECT_EQ(ui.Texts().back(), "Saving of this file type (3) not yet supported");
}

TEST_F(Sf2Writer, PendingPresetVolumesAreApplied) {
    auto bank = test::MemoryBank(Path("vol.sf2"), {10});
    // A pending value that has not yet reached any generator; the save has to ask before it goes
    // on.
    bank->AllPresets[0]->PresetVolume = 3;
    std::string name = Path("vol.sf2");
    ui.Answer({mrCancel});
    // Cancel gives -1 and keeps the pending value, so the next save asks again.
    EXPECT_EQ(Save(*bank, name), -1);
    EXPECT_EQ(ui.Texts().back(), "There are 1 Presets for which you have defined an Attenuation "
                                 "value but not yet applied.Do it now? If not then the values "
                                 "will be lost!");
    ui.Answer({mrYes});
    ASSERT_EQ(Save(*bank, name), 0);
    auto back = test::ReadBack(name);
    const RPresetLayersData& global = back->AllPresets[0]->Layers[0];
    // The volume 3 becomes an attenuation of -30: the sign turns round, and one step is 10 cB. No
    // layer has an attenuation of its own, so the global layer takes the value.
    EXPECT_EQ(global.Gens[gen::initialAttenuation], (TGenSlot{-30, 1}));
    // Back to 0 once applied, or the next save would add it again.
    EXPECT_EQ(bank->AllPresets[0]->PresetVolume, 0);
}

TEST_F(Sf2Writer, GeneratorLimits) {
    // 1,200 zones of 57 generators (and the sample or instrument of zone 1) do not fit 16-bit
    // indexes; the preset count includes the terminal record.
    auto fill = [](TGenSlots& gens) {
        for (int g = 0; g < kNumGenerators; ++g)
            if (g != gen::instrument && g != gen::sampleID) gens[g] = {1, 1};
    };
    auto insts = test::MemoryBank(Path("i.sf2"), {10});
    // 1200 zones * 57 generators = 68400, and the sample link of zone 1 makes 68401.
    insts->AllInsts[0]->SplitIGENs.resize(1200);
    for (RInstGenList& split : insts->AllInsts[0]->SplitIGENs)
        fill(split.Gens);
    std::string name = Path("i.sf2");
    // This limit has a code of its own, and its message is the last one shown.
    EXPECT_EQ(Save(*insts, name), 20);
    EXPECT_EQ(ui.Texts().back(), "The number of Instrument Generators, 68401, is too big (limit is "
                                 "65535).\nThe file cannot be saved.");

    auto presets = test::MemoryBank(Path("p.sf2"), {10});
    presets->AllPresets[0]->Layers.resize(1200);
    for (RPresetLayersData& layer : presets->AllPresets[0]->Layers)
        fill(layer.Gens);
    name = Path("p.sf2");
    // Unlike the instrument case, the general "not written" message follows here, so the limit
    // message is the last but one.
    EXPECT_EQ(Save(*presets, name), 5);
    const std::vector<std::string> texts = ui.Texts();
    EXPECT_EQ(texts[texts.size() - 2], "The number of Preset Generators, 68402, is too big (limit "
                                       "is 65535).\nThe file cannot be saved.");
    EXPECT_EQ(texts.back(), "File was not written. Error code=5");
    EXPECT_FALSE(FileExists(Path("p.sf2")));
    EXPECT_FALSE(FileExists(Path("i.sf2")));
}

// Calls the step that SaveSoundFont tests reach through a question directly, on a preset where one
// layer already has an attenuation. A layer's own value replaces the global one in a SoundFont, so
// a change made in the global layer would be lost on layer 1; the change goes into the layers
// instead.
TEST(PresetVolumes, LayersWithAttenuation) {
    auto bank = test::MemoryBank("v.sf2", {10, 10});
    RPresetData& p = *bank->AllPresets[0];
    p.Layers[1].Gens[gen::initialAttenuation] = {40, 1};
    p.PresetVolume = -2; // 20 cB more attenuation
    ASSERT_TRUE(ApplyPresetVolumes(*bank, false, 0, 0));
    EXPECT_FALSE(p.Layers[0].Gens[gen::initialAttenuation].Set);
    // Layer 1 had 40 and gets 40 + 20 = 60.
    EXPECT_EQ(p.Layers[1].Gens[gen::initialAttenuation], (TGenSlot{60, 1}));
    // Layer 2 had no value, counts as 0 and gets 20.
    EXPECT_EQ(p.Layers[2].Gens[gen::initialAttenuation], (TGenSlot{20, 1}));
    EXPECT_TRUE(p.PChanged);
    EXPECT_TRUE(bank->FChanged);
}

} // namespace
} // namespace tv
