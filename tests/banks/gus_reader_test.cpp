/*
 * Checks how GUS patch files turn into a SoundFont bank held in memory. Most tests describe
 * samples with the patch builder, write the resulting bytes to a temporary file through ReadPatch
 * and inspect the presets, instruments and samples the reader adds to an empty bank. The return
 * code is checked before the contents, because a failed read leaves the lists empty. Split 0 of
 * the instrument has no sample, so split i belongs to sample i - 1. The last test compares
 * installed patches with counts taken straight from their own headers.
 */
#include "banks/gus_reader.h"
#include "banks/zone_build.h"
#include "tests/banks/bank_read.h"
#include "tests/support/gus_builder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

using test::GusSample;

// Each call uses a fresh TGUSFile, so no reader state carries over between cases and the bank
// passed in is the only result.
int ReadPatch(TSf2Riff& bank, const test::Bytes& bytes, const std::string& name = "grand.pat") {
    const std::string path = test::TempPath(name);
    test::WriteFile(path, bytes);
    TGUSFile gus;
    return gus.ReadFile(path, bank);
}

const TGenSlot& Gen(const RInstGenList& split, int g) {
    return split.Gens[g];
}

TEST(GusReader, ThreeSamplesGiveFourSplitsInOrder) {
    // Frequencies are in millihertz: 261626 is 261.626 Hz, middle C, key 60. Two samples that meet
    // at the same frequency would both claim that key, so the later one starts a key higher.
    GusSample a, b, c;
    a.data = b.data = c.data = test::Bytes(8, 0);
    a.highFreq = 261626;   // up to key 60
    b.lowFreq = 261626;    // starts at 60 too: moved to 61
    b.highFreq = 523251;   // 72
    c.lowFreq = 587330;    // 74
    c.highFreq = 20000000; // no key within 1,000 Hz: 60
    TSf2Riff bank;
    ASSERT_EQ(ReadPatch(bank, test::GusPatch({a, b, c})), 0);
    ASSERT_EQ(bank.AllPresets.size(), 1u);
    ASSERT_EQ(bank.AllInsts.size(), 1u);
    const RInstData& inst = *bank.AllInsts[0];
    ASSERT_EQ(inst.numSplits(), 4);
    EXPECT_EQ(inst.SplitIGENs[0].Sample, nullptr);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(inst.SplitIGENs[i].Sample, bank.AllSamples[i - 1].get());
        EXPECT_EQ(Gen(inst.SplitIGENs[i], gen::sampleID).Amount, i - 1);
        EXPECT_EQ(inst.SplitIGENs[i].numGens, CountSetGens(inst.SplitIGENs[i].Gens));
    }
    EXPECT_EQ(Gen(inst.SplitIGENs[1], gen::keyRange).Amount, MakeRange(0, 60));
    EXPECT_EQ(Gen(inst.SplitIGENs[2], gen::keyRange).Amount, MakeRange(61, 72));
    // The low end comes from 587330 (key 74) and the high end from the fallback key 60; the pair
    // is stored as it is, low above high.
    EXPECT_EQ(Gen(inst.SplitIGENs[3], gen::keyRange).Amount, MakeRange(74, 60));
    EXPECT_EQ(bank.AllSamples[0]->OriginalKey, 60); // 261,626 mHz
    const RPresetData& p = *bank.AllPresets[0];
    EXPECT_EQ(p.PresetName, "Piano");
    EXPECT_EQ(p.numLayers(), 2);
    EXPECT_EQ(p.Layers[1].Inst, &inst);
    EXPECT_EQ(p.Layers[1].Gens[gen::instrument].Set, 1);
}

TEST(GusReader, PanEnvelopesAndLoops) {
    struct Case {
        uint8_t balance;
        uint8_t attackRate;
        bool panSet;
        int pan;
        bool attackSet;
        int attack;
    };
    // The low six bits of a rate byte are the increment and the top two a scale, each step of
    // which makes the time eight times longer. 0x01 needs 4096 steps of 22.41 microseconds, about
    // 92 ms; 0xC1 has scale 3, so 4096 * 512 steps, about 47 seconds. Balance 0 and 15 are the two
    // ends, and 7 is the centre, which sets no generator.
    const Case cases[] = {
        {0, 63, true, -500, false, 0},   // rate 63: no value
        {15, 0x40, true, 500, false, 0}, // increment 0: no value (no division by zero)
        {7, 0x01, false, 0, true, TimeCents(4096.0 / 1 * 0.00002241)},
        {7, 0x3E, false, 0, false, 0}, // 1.48 ms: too short
        {7, 0xC1, false, 0, true, TimeCents(4096.0 * 512 * 0.00002241)},
    };
    for (const Case& c : cases) {
        GusSample s;
        s.balance = c.balance;
        s.rates[0] = c.attackRate;
        // Bit 0 marks 16-bit data and bit 2 a loop, which comes out as sampleModes 1. The 20 bytes
        // hold 10 points, and loop offsets are in bytes, so they are halved: the end 8 becomes 4.
        s.modes = 1 | 4;
        s.data = test::Bytes(20, 0);
        s.loopStart = 40; // beyond the 10 points: moved to the end
        s.loopEnd = 8;
        TSf2Riff bank;
        ASSERT_EQ(ReadPatch(bank, test::GusPatch({s})), 0);
        const RInstGenList& split = bank.AllInsts[0]->SplitIGENs[1];
        // Without the cast the message would show the uint8_t as a character instead of a number.
        EXPECT_EQ(Gen(split, gen::pan).Set, c.panSet) << int(c.balance);
        if (c.panSet) {
            EXPECT_EQ(Gen(split, gen::pan).Amount, c.pan);
        }
        EXPECT_EQ(Gen(split, gen::attackVolEnv).Set, c.attackSet) << int(c.attackRate);
        if (c.attackSet) {
            EXPECT_EQ(Gen(split, gen::attackVolEnv).Amount, c.attack);
        }
        EXPECT_EQ(Gen(split, gen::sampleModes).Amount, 1);
        EXPECT_EQ(split.numGens, CountSetGens(split.Gens));
        const RSampleData& sd = *bank.AllSamples[0];
        EXPECT_EQ(sd.NumSamples, 10u);
        EXPECT_EQ(sd.Startloop, 10u);
        EXPECT_EQ(sd.Endloop, 4u);
    }
}

TEST(GusReader, WaveDataConvertedToSigned16Bit) {
    struct Case {
        uint8_t modes;
        test::Bytes data;
        std::vector<int16_t> wave;
    };
    // Bit 0 of modes selects 16-bit data and bit 1 unsigned data. Unsigned values lose half their
    // range first, and 8-bit values are multiplied by 256: 0xFF unsigned gives (255 - 128) * 256 =
    // 32512.
    const Case cases[] = {
        {1, {0x34, 0x12, 0x00, 0x80}, {0x1234, -32768}},               // signed 16-bit
        {3, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x80}, {-32768, 32767, 0}}, // unsigned 16-bit
        {0, {0x7F, 0x80, 0x01}, {32512, -32768, 256}},                 // signed 8-bit
        {2, {0x00, 0xFF, 0x80}, {-32768, 32512, 0}},                   // unsigned 8-bit
    };
    for (const Case& c : cases) {
        GusSample s;
        s.modes = c.modes;
        s.data = c.data;
        TSf2Riff bank;
        ASSERT_EQ(ReadPatch(bank, test::GusPatch({s})), 0);
        const TWaveArr* wave = bank.AllSamples[0]->Wave();
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(*wave, c.wave) << int(c.modes);
    }
}

TEST(GusReader, EmptyNameTakesTheFileName) {
    GusSample s;
    s.data = test::Bytes(4, 0);
    TSf2Riff bank;
    ASSERT_EQ(ReadPatch(bank, test::GusPatch({s}, ""), "acoustic_grand_piano.pat"), 0);
    // The 20 characters before the extension are cut to 14, alike for the instrument and the
    // preset.
    EXPECT_EQ(bank.AllInsts[0]->IName, "acoustic_grand");
    EXPECT_EQ(bank.AllPresets[0]->PresetName, "acoustic_grand");
}

TEST(GusReader, BadFilesFailWithEmptyLists) {
    GusSample s;
    s.data = test::Bytes(4, 0);
    test::Bytes notPatch = test::GusPatch({s});
    notPatch[0] = 'X';
    test::Bytes cut = test::GusPatch({s});
    cut.resize(129 + 63 + 47 + 50); // ends inside the sample header
    GusSample huge = s;
    huge.storedSize = 0x7FFFFFF0; // far beyond the file: bounded by it
    struct Case {
        const char* what;
        test::Bytes bytes;
        int result;
    };
    const Case cases[] = {
        {"not a patch", notPatch, -4},
        {"no layers", test::GusPatch({s}, "x", 0), -4},
        {"header cut", cut, -4},
    };
    // A new bank for each case ties the emptiness checks to that read alone.
    for (const Case& c : cases) {
        TSf2Riff bank;
        EXPECT_EQ(ReadPatch(bank, c.bytes), c.result) << c.what;
        EXPECT_TRUE(bank.AllPresets.empty()) << c.what;
        EXPECT_TRUE(bank.AllInsts.empty()) << c.what;
        EXPECT_TRUE(bank.AllSamples.empty()) << c.what;
    }
    TSf2Riff bank;
    EXPECT_EQ(ReadPatch(bank, test::GusPatch({huge})), 0);
    // The 4 bytes really present make 2 points of 16 bits, whatever size the header claims.
    EXPECT_EQ(bank.AllSamples[0]->NumSamples, 2u);
    TGUSFile gus;
    EXPECT_EQ(gus.ReadFile(test::TempPath("missing.pat"), bank), -4);
}

TEST(GusReader, FindKeyAndEnvRate) {
    EXPECT_EQ(FindKey(440000), 69);
    EXPECT_EQ(FindKey(261626), 60);
    EXPECT_EQ(FindKey(8176), 0);
    EXPECT_EQ(FindKey(20000000), 60);
    // In timecents -12000 is 2^-10 s, just under 1 ms. Here it stands for "no usable time",
    // including 0x80, whose increment bits are all zero.
    EXPECT_EQ(EnvRate(63), -12000);
    EXPECT_EQ(EnvRate(0), -12000);
    EXPECT_EQ(EnvRate(0x80), -12000);
}

// Every patch of the freepats package reads, with sample counts as their headers give and keys
// in range.
TEST(GusReader, FreepatsReadWithoutError) {
    const std::string folder = "/usr/share/midi/freepats";
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "freepats is not installed";
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.path().extension() != ".pat") continue;
        ++files;
        // The file, instrument and layer headers, 239 bytes together, come before the first sample
        // header.
        test::Bytes head(129 + 63 + 47);
        {
            std::FILE* f = std::fopen(e.path().c_str(), "rb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(std::fread(head.data(), 1, head.size(), f), head.size());
            std::fclose(f);
        }
        TSf2Riff bank;
        TGUSFile gus;
        ASSERT_EQ(gus.ReadFile(e.path().string(), bank), 0) << e.path();
        ASSERT_EQ(bank.AllInsts.size(), 1u) << e.path();
        // Byte 6 of the layer header is the sample count, read here without the reader so that the
        // two can disagree.
        const int samples = head[129 + 63 + 6];
        EXPECT_EQ(bank.AllSamples.size(), static_cast<size_t>(samples)) << e.path();
        EXPECT_EQ(bank.AllInsts[0]->numSplits(), samples + 1) << e.path();
        for (int i = 1; i <= samples; ++i) {
            const RInstGenList& split = bank.AllInsts[0]->SplitIGENs[i];
            EXPECT_LE(RangeLo(split.Gens[gen::keyRange].Amount), 127) << e.path();
            EXPECT_LE(RangeHi(split.Gens[gen::keyRange].Amount), 127) << e.path();
            const RSampleData& sd = *bank.AllSamples[i - 1];
            ASSERT_NE(sd.Wave(), nullptr);
            EXPECT_EQ(sd.Wave()->size(), sd.NumSamples);
            EXPECT_LE(sd.OriginalKey, 127);
        }
    }
    // Keeps the test from passing on a folder that holds hardly any patches.
    EXPECT_GT(files, 100);
}

} // namespace
} // namespace tv
