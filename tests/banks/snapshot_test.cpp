// Snapshots: which sample data go to the ".swav" and where, reading back on top of the
// SoundFont (with and without the ".swav"), refusal of a foreign snapshot, names, and damaged
// files.
#include "banks/save_hooks.h"
#include "banks/selection.h"
#include "banks/sf2_writer.h"
#include "banks/snapshot_fields.h"
#include "banks/snapshot_reader.h"
#include "banks/snapshot_writer.h"
#include "platform/file_util.h"
#include "tests/banks/writer_fixture.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder for its SoundFonts and snapshots, and a scripted user interface that
// collects the message boxes instead of showing them.
class Snapshot : public testing::Test {
protected:
    void SetUp() override {
        dir_ = test::TempPath("snap");
        fs::create_directories(dir_);
    }
    // The hooks are global, and one test installs a lambda that refers to its own local variable,
    // so they must be cleared before another save could call it.
    void TearDown() override { BankSaveHooks() = TBankSaveHooks{}; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // A SoundFont file of the memory bank, read back unedited.
    std::unique_ptr<TSf2Riff> SavedBank(const std::string& name,
                                        const std::vector<uint32_t>& lengths) {
        // Makes one sample per entry of lengths. The bank handed back is the one re-read from
        // disk, so its samples lie in the SoundFont file and not in memory.
        auto bank = test::MemoryBank(name, lengths);
        std::string target = name;
        bool asSnapshot = false;
        // EXPECT is needed here because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(SaveSoundFont(*bank, target, false, true, false, false, asSnapshot), 0);
        return test::ReadBack(name);
    }

    test::ScriptedUi ui;
    std::string dir_;
};

TEST_F(Snapshot, UneditedBankHasNoWaveFile) {
    auto bank = SavedBank(Path("x.sf2"), {100, 50});
    // Model edits alone, without touching wave data, must not bring a wave file into being.
    bank->AllPresets[0]->Layers[1].Gens[gen::keyRange] = {MakeRange(10, 20), 1};
    bank->AllPresets[0]->Layers[1].Mods.push_back({100, gen::pan, 129, 0, 0, 0});
    bank->AllPresets[0]->Layers[1].numGens = 2; // as the editing operations recount
    bank->AllPresets[0]->Layers[1].numMods = 1;
    bank->ICMT = "comment";
    const std::string snap = Path("x.snap");
    ASSERT_TRUE(SaveSnapshot(*bank, snap));
    EXPECT_FALSE(FileExists(Path("x.swav")));

    TSf2Riff back;
    // Names the SoundFont as if it were already open. The next test leaves this empty and lets the
    // snapshot supply it.
    back.FileName = Path("x.sf2");
    ASSERT_TRUE(ReadSnapshot(back, snap));
    EXPECT_EQ(back.FileType, ftype::Sf2);
    // Reading derives the key limits from the keyRange generator, while the edit above changed
    // just the generator. They are set by hand so that the two models can be compared.
    bank->AllPresets[0]->Layers[1].KeyLo = 10;
    bank->AllPresets[0]->Layers[1].KeyHi = 20;
    test::ExpectSameModel(*bank, back);
    for (const auto& s : back.AllSamples)
        EXPECT_FALSE(s->sampleFile);
    // No sample has a file of its own, so this wave is found through the sample chunk position in
    // the SoundFont, which the next two checks cover.
    EXPECT_EQ(test::WaveOf(back, 1), test::Pattern(1, 50));
    EXPECT_EQ(back.SampleFPos, bank->SampleFPos);
    EXPECT_EQ(back.SampleChunkSize, bank->SampleChunkSize);
}

TEST_F(Snapshot, EditedSamplesGoToTheWaveFileInOrder) {
    auto bank = SavedBank(Path("e.sf2"), {100, 50, 30});
    // Samples 0 and 2 edited in memory.
    for (size_t i : {0u, 2u}) {
        RSampleData& s = *bank->AllSamples[i];
        // The seed i + 10 gives data that differ from the original Pattern(i), so later checks can
        // tell which source a wave came from.
        auto wave = std::make_unique<TWaveArr>(test::Pattern(i + 10, s.NumSamples));
        s.SetWave(std::move(wave));
        s.wChanged = true;
    }
    const std::string snap = Path("e.snap");
    ASSERT_TRUE(SaveSnapshot(*bank, snap));
    // Only the two edited samples are stored, at 2 bytes a value: 2 * (100 + 30) = 260 bytes.
    EXPECT_EQ(fs::file_size(Path("e.swav")), 2u * (100 + 30));

    TSf2Riff back;
    ASSERT_TRUE(ReadSnapshot(back, snap));
    EXPECT_EQ(back.FileName, Path("e.sf2")); // taken from the snapshot
    ASSERT_TRUE(back.AllSamples[0]->sampleFile);
    // Stored waves follow one another without gaps: sample 0 starts at 0 and sample 2 right after
    // its 100 values, at byte 200. Sample 1 has no file of its own and still plays from the
    // SoundFont.
    EXPECT_EQ(back.AllSamples[0]->sampleFile->FPos, 0);
    EXPECT_FALSE(back.AllSamples[1]->sampleFile);
    ASSERT_TRUE(back.AllSamples[2]->sampleFile);
    EXPECT_EQ(back.AllSamples[2]->sampleFile->FPos, 200);
    EXPECT_EQ(test::WaveOf(back, 0), test::Pattern(10, 100));
    EXPECT_EQ(test::WaveOf(back, 1), test::Pattern(1, 50));
    EXPECT_EQ(test::WaveOf(back, 2), test::Pattern(12, 30));

    // Without the ".swav" the positions are read and the SoundFont's own data play.
    fs::remove(Path("e.swav"));
    TSf2Riff noWave;
    ASSERT_TRUE(ReadSnapshot(noWave, snap));
    EXPECT_FALSE(noWave.AllSamples[2]->sampleFile);
    // Seed 2 is the unedited wave. Losing the wave file loses the edits to sample data but not the
    // rest of the snapshot.
    EXPECT_EQ(test::WaveOf(noWave, 2), test::Pattern(2, 30));
    EXPECT_EQ(noWave.AllPresets.size(), 1u);

    // A later snapshot without stored data leaves no stale ".swav".
    test::WriteFile(Path("e.swav"), test::Bytes(8, 1));
    auto plain = SavedBank(Path("e.sf2"), {10});
    // Nothing is edited here, so saving has to delete the old wave file; a later read could
    // otherwise pair it with the wrong samples.
    ASSERT_TRUE(SaveSnapshot(*plain, snap));
    EXPECT_FALSE(FileExists(Path("e.swav")));
}

TEST_F(Snapshot, ForeignSnapshotIsRefused) {
    fs::create_directories(Path("a"));
    fs::create_directories(Path("b"));
    // Both SoundFonts are called x.sf2 and differ in folder alone, so the check must look at more
    // than the bare file name.
    auto a = SavedBank(Path("a/x.sf2"), {10});
    ASSERT_TRUE(SaveSnapshot(*a, Path("a/x.snap")));
    auto b = SavedBank(Path("b/x.sf2"), {10, 20});
    EXPECT_FALSE(ReadSnapshot(*b, Path("a/x.snap")));
    EXPECT_EQ(ui.Texts().back(), "This Snapshot cannot be read on top of the current SoundFont. "
                                 "Close it and try again!");
    // The refusal comes before the open bank is changed, so its two samples are still there.
    EXPECT_EQ(b->AllSamples.size(), 2u);
}

TEST_F(Snapshot, LongInstrumentNameAndRecordedName) {
    auto bank = SavedBank(Path("n.sf2"), {10});
    // 25 letters are more than the 20 characters of a SoundFont name field, so the whole name has
    // to be stored separately as well.
    const std::string name25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    bank->AllInsts[0]->IName = name25;
    std::string recorded;
    BankSaveHooks().SetSnapShotFileName = [&](const std::string& n) { recorded = n; };
    const std::string snap = Path("n.snap");
    ASSERT_TRUE(SaveSnapshot(*bank, snap));
    EXPECT_EQ(recorded, snap);
    // The four zero bytes are the 16-bit zero and index 0. The length after them is 0x1a = 26,
    // which is 25 letters plus the closing zero, low byte first.
    const std::string bytes = test::FileBytes(snap);
    // The fixed field (20 characters, a 16-bit zero, the index) is followed by the Text8.
    const std::string field = name25.substr(0, 20) + std::string(4, '\0') + "\x1a" +
                              std::string(1, '\0') + name25 + std::string(1, '\0');
    EXPECT_NE(bytes.find(field), std::string::npos);
    TSf2Riff back;
    ASSERT_TRUE(ReadSnapshot(back, snap));
    EXPECT_EQ(back.AllInsts[0]->IName, name25);
}

TEST_F(Snapshot, StoredNameAndUnicodePath) {
    fs::create_directories(Path("ä ö"));
    auto bank = SavedBank(Path("ä ö/ü.sf2"), {10});
    ASSERT_TRUE(SaveSnapshot(*bank, Path("ä ö/ü.snap")));
    std::string name;
    GetSnapshotSF2Name(Path("ä ö/ü.snap"), name);
    EXPECT_EQ(name, Path("ä ö/ü.sf2"));
    // Stored as UTF-16: the count, then one unit per character and the zero.
    const std::string bytes = test::FileBytes(Path("ä ö/ü.snap"));
    // The count is 16 bits, low byte first. The casts to uint8_t stop a byte of 0x80 or more from
    // being widened as a negative number.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8),
              static_cast<int>(Utf8ToUtf16(Path("ä ö/ü.sf2")).size() + 1));

    // name still holds the earlier path, so this also shows that a failed lookup empties it.
    GetSnapshotSF2Name(Path("missing.snap"), name);
    EXPECT_EQ(name, "");
    // A bare stored name lies in the snapshot's folder.
    test::Bytes bare = {6, 0, 'y', 0, '.', 0, 's', 0, 'f', 0, '2', 0, 0, 0};
    // The count 6 covers the five characters of y.sf2 and the closing zero.
    test::WriteFile(Path("bare.snap"), bare);
    GetSnapshotSF2Name(Path("bare.snap"), name);
    EXPECT_EQ(name, Path("y.sf2"));
}

TEST_F(Snapshot, ReadingOnTopClearsSelectionsOfTheOldObjects) {
    auto bank = SavedBank(Path("s.sf2"), {10});
    ASSERT_TRUE(SaveSnapshot(*bank, Path("s.snap")));
    // The selection holds plain pointers into the bank. Reading a snapshot replaces those objects,
    // so pointers left in place would refer to destroyed ones.
    Selection().SelectedSample = bank->AllSamples[0].get();
    Selection().SelectedInstrument = bank->AllInsts[0].get();
    Selection().SelectedPreset = bank->AllPresets[0].get();
    ASSERT_TRUE(ReadSnapshot(*bank, Path("s.snap")));
    EXPECT_EQ(Selection().SelectedSample, nullptr);
    EXPECT_EQ(Selection().SelectedInstrument, nullptr);
    EXPECT_EQ(Selection().SelectedPreset, nullptr);
    EXPECT_EQ(bank->AllSamples.size(), 1u);
}

TEST_F(Snapshot, ManySamplesWithoutInstruments) {
    // 300 samples are more than a single byte can count, and with no presets, instruments or
    // sample names the remaining sections are empty.
    auto bank = test::MemoryBank(Path("m.sf2"), std::vector<uint32_t>(300, 4));
    bank->AllPresets.clear();
    bank->AllInsts.clear();
    for (auto& s : bank->AllSamples) {
        s->SName.clear();
        s->wChanged = false;
    }
    ASSERT_TRUE(SaveSnapshot(*bank, Path("m.snap")));
    TSf2Riff back;
    ASSERT_TRUE(ReadSnapshot(back, Path("m.snap")));
    EXPECT_EQ(back.AllSamples.size(), 300u);
}

TEST_F(Snapshot, DamagedFilesFailWithoutCrash) {
    auto bank = SavedBank(Path("d.sf2"), {10, 20});
    ASSERT_TRUE(SaveSnapshot(*bank, Path("d.snap")));
    const std::string bytes = test::FileBytes(Path("d.snap"));
    // Begins with an empty file and stays below the full size, so each piece lacks its end. Steps
    // of 7 bytes make the cuts fall at varying places within fields.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        SCOPED_TRACE(cut);
        const std::string part = Path("cut.snap");
        test::WriteFile(part, test::Bytes(bytes.begin(), bytes.begin() + cut));
        TSf2Riff back;
        EXPECT_FALSE(ReadSnapshot(back, part));
    }
}

TEST_F(Snapshot, UnwritableFolderIsReported) {
    auto bank = SavedBank(Path("w.sf2"), {10});
    // The folder "none" is not created, so the snapshot cannot be opened for writing.
    EXPECT_FALSE(SaveSnapshot(*bank, Path("none/w.snap")));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Cannot save Snapshot.");
    EXPECT_EQ(ui.shown[0].text, "You may not have permissions to write into the folder \"" +
                                    Path("none") +
                                    "\"! You must save the SoundFont somewhere else at first.");
}

} // namespace
} // namespace tv
