/*
 * Feeds 404 bank files built in memory to the reader and checks the presets, instruments, samples
 * and return codes that come out. A test starts from a Bank404 description, usually the one-patch
 * bank of SinglePatch, and changes a few fields. Write404 turns it into bytes, which one test then
 * damages, and Read404 puts them on disk and runs the reader into an empty bank. A result of 0
 * means the bank was read, a negative one that it was refused. Split 0 of an instrument is its
 * global zone, so the zones that play samples start at 1.
 */
#include "banks/bank404_reader.h"
#include "banks/zone_build.h"
#include "platform/log.h"
#include "tests/banks/bank_read.h"
#include "tests/support/bank404_writer.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::Bank404;

// Every call rewrites the same temporary file. The reader is gone when the call returns, so the
// tests see only what it left in the bank.
int Read404(TSf2Riff& bank, const test::Bytes& bytes) {
    const std::string path = test::TempPath("bank.404");
    test::WriteFile(path, bytes);
    T404File reader;
    return reader.ReadFile(path, bank);
}

// One patch whose single zone plays sample 0 on keys 40 to 80 at velocities 10 to 100. The other
// tests build on it, so a value changed here also changes their input.
Bank404 SinglePatch() {
    Bank404 b;
    b.patches.resize(1);
    b.patches[0].name = "Strings";
    test::Bank404Sample s;
    s.name = "violin";
    s.data = {1, 2, 3, 4, 5, 6};
    s.loopStart = 1;
    s.loopEnd = 4;
    s.rootKey = 62;
    s.correction = -5;
    s.loopMode = 1;
    s.level = 0.25;
    s.pan = 0.0;
    b.samples = {s};
    b.keyMaps = {{0, {{0, 40, 80, 10, 100}}}};
    return b;
}

TEST(Bank404Reader, SinglePatchGivesOnePreset) {
    TSf2Riff bank;
    ASSERT_EQ(Read404(bank, test::Write404(SinglePatch())), 0);
    ASSERT_EQ(bank.AllPresets.size(), 1u);
    const RPresetData& p = *bank.AllPresets[0];
    EXPECT_EQ(p.PresetName, "Strings");
    EXPECT_EQ(p.Bank, 0);
    EXPECT_EQ(p.Preset, 0);
    EXPECT_EQ(p.Layers[1].KeyLo, 40);
    EXPECT_EQ(p.Layers[1].KeyHi, 80);
    EXPECT_EQ(p.Layers[1].numGens, 3);

    const RInstData& inst = *bank.AllInsts[0];
    // The global split and one split for the zone.
    ASSERT_EQ(inst.numSplits(), 2);
    const RInstGenList& split = inst.SplitIGENs[1];
    EXPECT_EQ(split.numGens, 9);
    EXPECT_EQ(split.Gens[gen::keyRange].Amount, MakeRange(40, 80));
    EXPECT_EQ(split.Gens[gen::velRange].Amount, MakeRange(10, 100));
    // Pan 0.0 is the far left, which SF2 expresses as -500.
    EXPECT_EQ(split.Gens[gen::pan].Amount, -500);
    EXPECT_EQ(split.Gens[gen::initialAttenuation].Amount, 200); // level 0.25: 20 dB
    EXPECT_EQ(split.Gens[gen::fineTune].Amount, -5);
    EXPECT_EQ(split.Gens[gen::overridingRootKey].Amount, 62);
    EXPECT_EQ(split.Gens[gen::sampleModes].Amount, 1);
    EXPECT_EQ(split.Gens[gen::scaleTuning].Amount, 100);

    const RSampleData& sd = *bank.AllSamples[0];
    EXPECT_EQ(split.Sample, &sd);
    EXPECT_EQ(sd.SName, "violin");
    EXPECT_EQ(sd.NumSamples, 6u);
    EXPECT_EQ(sd.Startloop, 1u);
    EXPECT_EQ(sd.Endloop, 4u);
    // The data follow the tag (8), the patch (4 + 256 + 140 + 8), the tag, the counts, one
    // zone and the sample header.
    EXPECT_EQ(sd.FileOfs, 8u + 408 + 8 + 8 + 20 + 360);
}

// Each case changes one patch parameter and looks at one generator of the global split, both
// whether it is set and its amount.
TEST(Bank404Reader, GlobalZoneFromParameters) {
    struct Case {
        int param;
        float value;
        int gen;
        bool set;
        int amount;
    };
    // Parameters 9 and 1 are neutral at 0.5 and then leave their generator unset. Parameter 9 at
    // 0.75 lies 0.25 above the middle and gives 6000; parameter 10 at 0.25 lies as far below and
    // gives -6000. Zero is no general sign for unset: parameter 14 writes a value at 0.0,
    // parameter 16 does not.
    const Case cases[] = {
        {9, 0.5f, gen::modLfoToFilterFc, false, 0},
        {9, 0.75f, gen::modLfoToFilterFc, true, 6000},
        {10, 0.25f, gen::modEnvToFilterFc, true, -6000},
        {4, 0.75f, gen::modEnvToPitch, true, 1200}, // limited to the generator's range
        {1, 0.5f, gen::coarseTune, false, 0},
        {1, 0.75f, gen::coarseTune, true, 6},
        {2, 0.75f, gen::fineTune, true, 50},
        {14, 0.0f, gen::attackVolEnv, true, -11959},
        {22, 0.3f, gen::sustainModEnv, true, 300},
        {16, 0.0f, gen::sustainVolEnv, false, 0},
        {27, 1.0f, gen::freqModLFO, false, 0},
    };
    for (const Case& c : cases) {
        Bank404 b = SinglePatch();
        b.patches[0].params[c.param] = c.value;
        TSf2Riff bank;
        ASSERT_EQ(Read404(bank, test::Write404(b)), 0);
        const RInstGenList& global = bank.AllInsts[0]->SplitIGENs[0];
        EXPECT_EQ(global.Gens[c.gen].Set, c.set) << c.param << " " << c.value;
        if (c.set) {
            EXPECT_EQ(global.Gens[c.gen].Amount, c.amount) << c.param;
        }
        EXPECT_EQ(global.numGens, CountSetGens(global.Gens));
    }
}

// Patches find their key map by channel, not by position. Patch 3 asks for channel 5, which has
// none: its preset is kept with only the global split, the error is logged, and patch 4 gives no
// preset although channel 4 has a map. The call still returns 0.
TEST(Bank404Reader, MultiBankPatchWithoutKeyMap) {
    Bank404 b;
    b.multi = true;
    const int channels[5] = {0, 1, 2, 5, 4}; // patch 3's channel has no key map
    for (int i = 0; i < 5; ++i) {
        test::Bank404Patch p;
        p.name = "P" + std::to_string(i);
        // Parameter 0 holds the channel as a fraction of 15, so channel 5 is stored as 0.333.
        p.params[0] = channels[i] / 15.0f;
        b.patches.push_back(p);
    }
    // The key range carries the channel number, which shows the map a patch got: channel 2 gives
    // keys 2 to 12.
    for (uint32_t ch : {0u, 1u, 2u, 4u})
        b.keyMaps.push_back({ch, {{0, static_cast<uint8_t>(ch), static_cast<uint8_t>(ch + 10)}}});
    b.samples.resize(1);
    std::vector<std::string> log;
    SetLogCapture([&log](const std::string& line) { log.push_back(line); });
    TSf2Riff bank;
    ASSERT_EQ(Read404(bank, test::Write404(b)), 0);
    SetLogCapture(nullptr);
    ASSERT_EQ(bank.AllPresets.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bank.AllPresets[i]->PresetName, "P" + std::to_string(i));
    EXPECT_EQ(bank.AllInsts[0]->numSplits(), 2);
    EXPECT_EQ(bank.AllInsts[2]->numSplits(), 2);
    EXPECT_EQ(bank.AllInsts[2]->SplitIGENs[1].Gens[gen::keyRange].Amount, MakeRange(2, 12));
    EXPECT_EQ(bank.AllInsts[3]->numSplits(), 1);
    // An empty key map gives the reversed range 127..0.
    EXPECT_EQ(bank.AllPresets[3]->Layers[1].Gens[gen::keyRange].Amount, MakeRange(127, 0));
    EXPECT_NE(std::find(log.begin(), log.end(), "404 error"), log.end());
}

// The key map names only sample 0. Its partner still gets a split of its own, so the instrument
// has three: global, left and right.
TEST(Bank404Reader, StereoPartnerWithoutZoneFollowsLinked) {
    Bank404 b = SinglePatch();
    test::Bank404Sample left = b.samples[0], right = b.samples[0];
    left.stereo = right.stereo = true;
    left.partner = 1;
    right.id = 1;
    right.partner = 0;
    right.pan = 1.0;
    // The two samples differ only in id, partner and pan.
    b.samples = {left, right};
    TSf2Riff bank;
    ASSERT_EQ(Read404(bank, test::Write404(b)), 0);
    const RInstData& inst = *bank.AllInsts[0];
    ASSERT_EQ(inst.numSplits(), 3);
    EXPECT_EQ(inst.SplitIGENs[1].Sample, bank.AllSamples[0].get());
    EXPECT_EQ(inst.SplitIGENs[1].LinkedSample, bank.AllSamples[1].get());
    EXPECT_EQ(inst.SplitIGENs[2].Sample, bank.AllSamples[1].get());
    EXPECT_EQ(bank.AllSamples[0]->SampleType, smpl::Left);
    EXPECT_EQ(bank.AllSamples[1]->SampleType, smpl::Right);
    EXPECT_EQ(bank.AllSamples[0]->SampleLink, bank.AllSamples[1].get());
}

TEST(Bank404Reader, BadFilesAreRejected) {
    // Overwrites four bytes at the given offset with a little-endian number, leaving the rest of
    // the file as written.
    auto withCount = [](size_t at, uint32_t value) {
        test::Bytes bytes = test::Write404(SinglePatch());
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    const size_t counts = 8 + 408 + 8;
    Bank404 wrongTag = SinglePatch();
    wrongTag.leadTag = "Ms10100X";
    test::Bytes cut = test::Write404(SinglePatch());
    cut.resize(cut.size() - 20); // inside the sample data
    test::Bytes badClose = test::Write404(SinglePatch());
    badClose[badClose.size() - 1] = 'X';
    struct Case {
        const char* what;
        test::Bytes bytes;
        int result;
        size_t presets;
    };
    // The zone count comes first and the sample count four bytes later. 129 zones break a limit
    // and give -2, while 100 zones pass it but run past the end of the file and give -3. A damaged
    // closing tag does not cost the bank its preset.
    const Case cases[] = {
        {"lead tag", test::Write404(wrongTag), -4, 0},
        {"too many zones", withCount(counts, 129), -2, 0},
        {"too many samples", withCount(counts + 4, 16384), -2, 0},
        {"more zones than the file holds", withCount(counts, 100), -3, 0},
        {"cut in the data", cut, -3, 0},
        {"closing tag only noted", badClose, 0, 1},
    };
    for (const Case& c : cases) {
        TSf2Riff bank;
        EXPECT_EQ(Read404(bank, c.bytes), c.result) << c.what;
        EXPECT_EQ(bank.AllPresets.size(), c.presets) << c.what;
    }
    TSf2Riff bank;
    T404File reader;
    // A missing file gives the same code as a wrong lead tag.
    EXPECT_EQ(reader.ReadFile(test::TempPath("none.404"), bank), -4);
}

} // namespace
} // namespace tv
