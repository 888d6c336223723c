// Damaged and foreign files: every failure ends with FileType 255 and the error box; nothing
// crashes or reads out of bounds, and whatever is built keeps the model's invariants.
#include "banks/sf2_reader.h"
#include "tests/banks/bank_read.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tv {
namespace {

using test::Bytes;
using test::Sf2Builder;
using test::Sf2Mod;
using test::Sf2Zone;

// A small valid bank that the other tests damage. It has a linked stereo pair, global and ordinary
// zones, and modulators at both levels, so changed bytes reach many kinds of record.
Sf2Builder SmallBank() {
    Sf2Builder b;
    // The fields are name, start, end, loop start, loop end, rate, key, correction, link and type.
    // Type 4 is left and 2 is right, and the links 1 and 0 are the indexes of the two samples,
    // pointing at each other.
    b.samples = {{"Piano L", 0, 30, 2, 20, 44100, 60, 0, 1, 4},
                 {"Piano R", 32, 60, 34, 50, 44100, 60, 0, 0, 2}};
    // The first zone has no sample and so becomes the global split. The other two share the key
    // range 0x3C00, low key 0 and high key 60, and play the two halves of the pair.
    b.instruments = {
        {"Piano",
         {Sf2Zone{{{gen::attackVolEnv, 100}}},
          Sf2Zone{{{gen::keyRange, 0x3C00}, {gen::sampleID, 0}}, {{0x0502, 48, 960, 0, 0}}},
          Sf2Zone{{{gen::keyRange, 0x3C00}, {gen::sampleID, 1}}}}}};
    // Both layers play instrument 0; one carries a modulator and the other a pan value.
    b.presets = {{"Piano",
                  0,
                  0,
                  {Sf2Zone{{{gen::instrument, 0}}, {{0x0502, 48, 100, 0, 0}}},
                   Sf2Zone{{{gen::instrument, 0}, {gen::pan, 10}}}}}};
    return b;
}

// The invariants every built bank keeps.
void ExpectInvariants(const TSf2Riff& bank) {
    // Looks for the address among the samples the bank owns without following it, so a dangling
    // pointer is reported and not read.
    auto isSample = [&](const RSampleData* s) {
        return std::any_of(bank.AllSamples.begin(), bank.AllSamples.end(),
                           [&](const auto& p) { return p.get() == s; });
    };
    for (size_t i = 0; i < bank.AllSamples.size(); ++i) {
        // An index that differs from the position would send generators to the wrong sample.
        EXPECT_EQ(bank.AllSamples[i]->Indx, i);
        if (bank.AllSamples[i]->SampleLink) {
            EXPECT_TRUE(isSample(bank.AllSamples[i]->SampleLink));
        }
    }
    for (size_t i = 0; i < bank.AllInsts.size(); ++i) {
        const RInstData& inst = *bank.AllInsts[i];
        EXPECT_EQ(inst.IIndx, i);
        // Split 0 is read next, so an empty list has to stop here. An ASSERT leaves this helper
        // only; the calling test goes on.
        ASSERT_GE(inst.numSplits(), 1);
        EXPECT_EQ(inst.SplitIGENs[0].Sample, nullptr);
        for (const RInstGenList& split : inst.SplitIGENs) {
            // The counts are stored beside the data they count, so they can drift when a generator
            // or modulator is dropped.
            EXPECT_EQ(split.numGens, CountSetGens(split.Gens));
            EXPECT_EQ(split.numMods, split.Mods.size());
            if (split.Sample) {
                EXPECT_TRUE(isSample(split.Sample));
                // The pointer and the generator describe the same choice and must agree.
                EXPECT_TRUE(split.Gens[gen::sampleID].Set);
            }
        }
    }
    for (const auto& preset : bank.AllPresets) {
        ASSERT_GE(preset->numLayers(), 1);
        EXPECT_EQ(preset->Layers[0].Inst, nullptr);
        for (const RPresetLayersData& layer : preset->Layers) {
            // Counts the file's layers that were merged into this one, itself included, so it
            // cannot be below 1.
            EXPECT_GE(layer.LayerCount, 1);
            EXPECT_EQ(layer.numGens, CountSetGens(layer.Gens));
            if (layer.Inst) {
                EXPECT_TRUE(std::any_of(bank.AllInsts.begin(), bank.AllInsts.end(),
                                        [&](const auto& p) { return p.get() == layer.Inst; }));
            } else {
                // A layer whose instrument could not be resolved must not keep the generator that
                // names it.
                EXPECT_FALSE(layer.Gens[gen::instrument].Set);
            }
        }
    }
}

struct BadFile {
    const char* name;
    Bytes bytes;
    std::string detail; // box text after the path: the reason
};

// Builds the damaged files, most of them by changing one thing in a valid bank, so that the
// expected reason is the first one the reader meets.
std::vector<BadFile> BadFiles() {
    Sf2Builder ok = SmallBank();
    std::vector<BadFile> files;
    files.push_back(
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 0, 0, 0, 0}, ": not a RIFF file"});
    files.push_back({"too short", {'R', 'I'}, ": file too short for a RIFF header"});
    Bytes wave = ok.Build();
    // The form type follows the four-byte RIFF mark and the four-byte size, hence offset 8.
    std::copy_n("WAVE", 4, wave.begin() + 8);
    files.push_back({"other form type", wave, ": not a SoundFont 2 bank"});
    Bytes noInfo = test::List("sfbk", {test::List("sdta", {test::Chunk("smpl", Bytes(8))})}, true);
    files.push_back({"no INFO list", noInfo, ": not a SoundFont 2 bank"});
    // RawChunk stores the size it is given, here 2, although four bytes follow: too small to hold
    // the list's own type.
    files.push_back({"INFO list size below 4",
                     test::List("sfbk", {test::RawChunk("LIST", 2, {'I', 'N', 'F', 'O'})}, true),
                     ":  List size <4!"});
    Sf2Builder iver = SmallBank();
    // A version is two 16-bit numbers, four bytes; this entry has two.
    iver.info.push_back({"iver", Bytes{2, 0}});
    files.push_back({"iver below 4", iver.Build(), ":  List size <4!"});
    Sf2Builder bigName = SmallBank();
    bigName.info.push_back({"INAM", Bytes(300, 'n')});
    files.push_back({"bank name over 256", bigName.Build(), ": Bad bank string size!"});
    Sf2Builder engine = SmallBank();
    engine.info.push_back({"isng", Bytes(258, 'e')});
    files.push_back({"engine over 256", engine.Build(), ": Bad sound engine string size!"});
    Sf2Builder huge = SmallBank();
    huge.info.push_back({"IXYZ", Bytes(8)});
    Bytes hugeBytes = huge.Build();
    // The INFO list starts after the 12-byte RIFF header, and its size after another 4, at 16.
    // IXYZ is the last entry, with 4 bytes of size and 8 of data at its end, so its size field
    // lies 12 bytes before the end of the list.
    const size_t infoSizePos = 16, xyzSizePos = 12 + huge.InfoList().size() - 12;
    // Sizes are little-endian, so offset 3 is the highest byte. The entry still fits within the
    // size its list claims, which leaves the real end of the file as the thing that must stop the
    // read.
    hugeBytes[infoSizePos + 3] = 0x7F; // the INFO list claims 2 GB
    hugeBytes[xyzSizePos + 3] = 0x70;  // and an entry nearly as much
    files.push_back({"INFO entry beyond the file", hugeBytes, ": chunk 'INFO' cut short"});
    Bytes truncated = ok.Build();
    // The sample headers come last, at 46 bytes a record, so 30 bytes less cuts into the final
    // one.
    truncated.resize(truncated.size() - 30);
    files.push_back({"pdta cut short", truncated, ": chunk 'shdr' cut short"});
    Bytes noPdta = ok.Build();
    const Bytes info = ok.InfoList();
    // Keeps the RIFF header and the INFO list. A sample list and an unknown chunk follow, so the
    // reader has to pass both before it can tell that pdta is missing.
    noPdta.resize(12 + info.size());
    test::Append(noPdta, test::List("sdta", {test::Chunk("smpl", Bytes(8))}));
    test::Append(noPdta, test::Chunk("JUNK", Bytes(8)));
    files.push_back({"no pdta list", noPdta, ": not a SoundFont 2 bank"});
    return files;
}

// Reads each damaged file into a fresh bank and expects one error box with the exact reason and no
// partly built lists.
TEST(Sf2BadInput, FailuresEndWithFileType255AndTheBox) {
    for (const BadFile& f : BadFiles()) {
        SCOPED_TRACE(f.name);
        test::ScriptedUi ui;
        TSf2Riff bank;
        // Without this flag the failures would raise no box, and there would be no text to check.
        bank.RomAlarm = true;
        EXPECT_FALSE(test::ReadBankBytes(bank, f.bytes));
        EXPECT_EQ(bank.FileType, ftype::Unreadable);
        // The path comes from the bank, which keeps it after a failed read.
        const std::string plain = "Error in file \"" + bank.FileName + "\"";
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, plain + f.detail);
        EXPECT_EQ(ui.shown[0].type, DlgType::Error);
        EXPECT_TRUE(bank.AllPresets.empty() && bank.AllInsts.empty() && bank.AllSamples.empty());
    }
}

// Reads the same missing file twice with one bank. The file type reports the failure both times,
// while the box depends on RomAlarm.
TEST(Sf2BadInput, PlainFailuresAreSilentWithoutRomAlarm) {
    test::ScriptedUi ui;
    TSf2Riff bank;
    TSf2RawData raw;
    EXPECT_FALSE(ReadSf2(bank, test::TempPath("missing.sf2"), raw));
    EXPECT_EQ(bank.FileType, ftype::Unreadable);
    EXPECT_TRUE(ui.shown.empty());
    bank.RomAlarm = true;
    EXPECT_FALSE(ReadSf2(bank, test::TempPath("missing.sf2"), raw));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "Error in file \"" + test::TempPath("missing.sf2") + "\": the file cannot be opened");
}

TEST(Sf2BadInput, LongPathsAreKeptWhole) {
    test::ScriptedUi ui;
    std::filesystem::path dir = test::TempPath("");
    // Six folder names of 60 characters give over 360 in the path, while each name stays within
    // the usual limit of file systems.
    for (int i = 0; i < 6; ++i)
        dir /= std::string(60, static_cast<char>('a' + i));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "bank.sf2").string();
    // The temporary folder varies between machines, so the length is checked before the test
    // relies on it.
    ASSERT_GT(path.size(), 256u);
    test::WriteFile(path, SmallBank().Build());
    TSf2Riff bank;
    TSf2RawData raw;
    ASSERT_TRUE(ReadSf2(bank, path, raw));
    EXPECT_EQ(bank.FileName, path);
}

// Proves that the undamaged bank reads without complaint; otherwise the failures in the other
// tests could come from the fixture itself.
TEST(Sf2BadInput, ValidSmallBankBuildsCompletely) {
    test::ScriptedUi ui;
    TSf2Riff bank;
    bank.RomAlarm = true;
    ASSERT_TRUE(test::ReadBankBytes(bank, SmallBank().Build()));
    EXPECT_TRUE(ui.shown.empty());
    ASSERT_EQ(bank.AllPresets.size(), 1u);
    ASSERT_EQ(bank.AllInsts.size(), 1u);
    // The global split and the two that play samples.
    EXPECT_EQ(bank.AllInsts[0]->numSplits(), 3);
    // The left split carries the right sample as its partner, so the pair has been recognised.
    EXPECT_EQ(bank.AllInsts[0]->SplitIGENs[1].LinkedSample, bank.AllSamples[1].get());
    ExpectInvariants(bank);
}

// Every prefix of a valid file, and the file with each pdta byte set to 0xFF or 0x00 in turn.
TEST(Sf2BadInput, DamagedCopiesReadSafely) {
    const Bytes good = SmallBank().Build();
    // Accepts either outcome, since some damage is harmless, but the result and the file type must
    // agree and a bank that was read must keep the invariants. The local ScriptedUi takes the
    // boxes of this one read.
    auto readOne = [](const Bytes& bytes) {
        test::ScriptedUi ui;
        TSf2Riff bank;
        bank.RomAlarm = true;
        if (test::ReadBankBytes(bank, bytes)) {
            EXPECT_NE(bank.FileType, ftype::Unreadable);
            ExpectInvariants(bank);
        } else {
            EXPECT_EQ(bank.FileType, ftype::Unreadable);
        }
    };
    // Lengths 0, 3, 6 and so on start with the empty file and end inside headers, sizes and
    // records at varying offsets.
    for (size_t n = 0; n < good.size(); n += 3)
        readOne(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    const size_t pdta = good.size() - 400; // the pdta list lies at the end
    // In the high byte of a 16-bit field 0xFF gives a huge index or a negative amount, and 0x7F a
    // large positive one; zero can break sizes and make indexes run backwards.
    for (size_t i = pdta; i < good.size(); ++i)
        for (uint8_t value : {uint8_t(0xFF), uint8_t(0x00), uint8_t(0x7F)}) {
            // A fresh copy for each value keeps the damage to one byte.
            Bytes bad = good;
            bad[i] = value;
            readOne(bad);
        }
}

TEST(Sf2BadInput, SubChunkBeyondItsListIsCut) {
    test::ScriptedUi ui;
    Sf2Builder b = SmallBank();
    Bytes bytes = b.Build();
    // The last sub-chunk ("shdr") claims more than its list holds.
    const size_t shdrSize = b.PdtaData().at("shdr").size();
    // The data of shdr ends the file, so its size field is the four bytes just before that data.
    const size_t sizePos = bytes.size() - shdrSize - 4;
    // Confirms that the position really is the size field before it is changed.
    ASSERT_EQ(bytes[sizePos], shdrSize & 0xFF);
    // The third byte adds 0x100000, about a million, to the size. The list and the file are
    // complete, so the reader can cut the sub-chunk at the list's end and still find both samples.
    bytes[sizePos + 2] = 0x10;
    TSf2Riff bank;
    ASSERT_TRUE(test::ReadBankBytes(bank, bytes));
    EXPECT_EQ(bank.AllSamples.size(), 2u);
    ExpectInvariants(bank);
}

// Instruments whose bag ranges overlap could each claim every zone of the file; the build
// stays in proportion to the records the file holds.
TEST(Sf2BadInput, OverlappingZoneRangesAreNotMultiplied) {
    test::ScriptedUi ui;
    Sf2Builder b;
    b.samples = {{"S", 0, 8, 1, 7}};
    // One instrument owns the 1000 zones. Its records are replaced below, while the zones and
    // generators stay as built.
    test::Sf2Instrument inst{"Wide", {}};
    for (int16_t z = 0; z < 1000; ++z)
        inst.zones.push_back(Sf2Zone{{{gen::pan, z}, {gen::sampleID, 0}}});
    b.instruments = {inst};
    Bytes instChunk;
    // A record is 20 name bytes and a 16-bit bag index. The last of the 1001 is the closing
    // record, which leaves 1000 instruments.
    for (int i = 0; i <= 1000; ++i) {
        instChunk.resize(instChunk.size() + 20, 'I');
        // Even instruments start at bag 0 and reach to bag 1000; odd ones claim nothing.
        test::PutU16(instChunk, i % 2 == 0 ? 0 : 1000);
    }
    b.pdtaOverride["inst"] = instChunk;
    TSf2Riff bank;
    ASSERT_TRUE(test::ReadBankBytes(bank, b.Build()));
    ASSERT_EQ(bank.AllInsts.size(), 1000u);
    size_t splits = 0;
    for (const auto& one : bank.AllInsts)
        splits += one->SplitIGENs.size();
    // Taken literally, 500 even instruments would claim 1000 zones each, half a million splits.
    // The bound allows the 1000 zones once plus one global split for each instrument.
    EXPECT_LE(splits, 1000u + bank.AllInsts.size());
    // The first claimant gets the zones, 1000 and its global split, so the limit does not harm a
    // sound instrument.
    EXPECT_EQ(bank.AllInsts[0]->numSplits(), 1001);
    ExpectInvariants(bank);
}

} // namespace
} // namespace tv
