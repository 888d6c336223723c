// Preset lookups, names and lists, drum-kit and free-number searches, and the generator
// getters with their range defaults.
#include "banks/preset_queries.h"
#include "banks/zone_queries.h"
#include "core/core_options.h"
#include "tests/banks/assignment_fixture.h"
#include "tests/banks/bank_read.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/sf2_builder.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::Sf2Builder;
using test::Sf2Gen;
using test::Sf2Zone;

// A bank with one preset per bank:program pair, each playing the same one-sample instrument.
std::unique_ptr<TSf2Riff> BankWith(std::vector<std::pair<int, int>> numbers) {
    // The flags true, false build the preset objects. The raw header test below passes false, true
    // and gets PHDR filled with AllPresets left empty.
    return TSf2Riff::Create(test::WriteBank("queries.sf2", std::move(numbers)), true, false);
}

TEST(GetRPresetData, OnePresetBankHandsItOutButTellsWhetherTheAskedOneExists) {
    auto bank = BankWith({{0, 5}});
    RPresetData* pd = nullptr;
    // The result and pd answer different questions here: false says that 0:7 does not exist, yet
    // pd still receives the bank's only preset. A caller that needs an exact match must test the
    // result, not the pointer.
    EXPECT_FALSE(bank->GetRPresetData(0, 7, false, false, pd));
    EXPECT_EQ(pd, bank->AllPresets[0].get());
    EXPECT_TRUE(bank->GetRPresetData(0, 5, false, false, pd));
    EXPECT_EQ(pd, bank->AllPresets[0].get());
    // The name lookup follows the same rule, so 3:3 yields the name of the single preset 0:5.
    EXPECT_EQ(bank->GetPresetName(3, 3), "P0:5");
}

TEST(GetRPresetData, BankOptionalFallsBackToDrumsOrBankZero) {
    // Each row holds at least two presets, since a bank with a single one would hand it out for
    // any number and hide the fallback being tested.
    struct Row {
        std::vector<std::pair<int, int>> presets;
        int bank, program;
        bool optional;
        const char* expected; // null: none found
    };
    // With the bank optional, 200 falls back to drum bank 128 and 5 to bank 0. Row two takes kit
    // 128:0 although 0:3 matches the program, so a drum request stays with drums; row five finds
    // nothing because a melodic request never changes its program. The last row has the same
    // number twice and still finds a preset.
    const Row rows[] = {
        {{{128, 3}, {128, 0}, {0, 3}}, 200, 3, true, "P128:3"},
        {{{128, 0}, {0, 3}}, 200, 3, true, "P128:0"},
        {{{128, 0}, {0, 3}}, 200, 3, false, nullptr},
        {{{128, 3}, {0, 3}}, 5, 3, true, "P0:3"},
        {{{128, 3}, {0, 4}}, 5, 3, true, nullptr},
        {{{0, 3}, {0, 3}}, 0, 3, false, "P0:3"},
    };
    for (const Row& r : rows) {
        auto bank = BankWith(r.presets);
        RPresetData* pd = nullptr;
        const bool found =
            bank->GetRPresetData(static_cast<uint16_t>(r.bank), static_cast<uint16_t>(r.program),
                                 false, false, pd, r.optional);
        SCOPED_TRACE(std::to_string(r.bank) + ":" + std::to_string(r.program));
        EXPECT_EQ(found, r.expected != nullptr);
        EXPECT_EQ(pd ? pd->PresetName : std::string(), r.expected ? r.expected : "");
    }
}

TEST(GetRPresetData, GetSampleDataLoadsTheSplitsWaves) {
    auto bank = BankWith({{0, 0}, {0, 1}});
    RPresetData* pd = nullptr;
    // Building the bank does not load wave data; the third argument of the lookup below does that
    // for the samples the preset uses.
    EXPECT_EQ(bank->AllSamples[0]->Wave(), nullptr);
    ASSERT_TRUE(bank->GetRPresetData(0, 1, true, false, pd));
    ASSERT_NE(bank->AllSamples[0]->Wave(), nullptr);
    EXPECT_EQ(bank->AllSamples[0]->Wave()->size(), 20u);
    // The bank has one sample and one instrument, so index 1 is just past the end and -1 just
    // before the start. Both must give null, not read outside the lists.
    EXPECT_EQ(bank->GetRSampleData(1, true), nullptr);
    EXPECT_EQ(bank->GetRSampleData(-1, false), nullptr);
    EXPECT_EQ(bank->GetRInstData(0), bank->AllInsts[0].get());
    EXPECT_EQ(bank->GetRInstData(1), nullptr);
    EXPECT_EQ(NumWavSamples(bank.get()), 1);
    EXPECT_EQ(NumWavSamples(nullptr), 0);
}

TEST(PresetNames, ListsWithAndWithoutTheProgramNumberOption) {
    // The numbers are deliberately out of order: the list keeps the order of the bank, so 128:16
    // stays ahead of 1:127.
    auto bank = BankWith({{0, 0}, {128, 16}, {1, 127}});
    bank->AllPresets[0]->PresetName = "Piano";
    TPresetList list;
    // The base is added to the program only, never to the bank: 1:127 reads "001:128" with base 1,
    // and 0:0 reads "000:001".
    Options().MidiChannelBase = 1;
    EXPECT_EQ(bank->GetPresetNames(list, false, false), 3);
    EXPECT_EQ(list[0].Text, "000:001 = Piano");
    EXPECT_EQ(list[2].Text, "001:128 = P1:127");
    EXPECT_EQ(list[1].Preset, bank->AllPresets[1].get());
    Options().MidiChannelBase = 0;
    bank->GetPresetNames(list, false, false);
    EXPECT_EQ(list[0].Text, "000:000 = Piano");
    // With both flags set only the drum preset remains, and its text is the bare name without the
    // number prefix.
    EXPECT_EQ(bank->GetPresetNames(list, true, true), 1);
    EXPECT_EQ(list[0].Text, "P128:16");
    EXPECT_EQ(bank->NumBankPresets(128), 1);
    EXPECT_TRUE(bank->PresetExists(1, 127));
    EXPECT_FALSE(bank->PresetExists(1, 126));
    EXPECT_EQ(bank->GetPresetName(1, 126), "");

    // Drums only without drum presets lists everything; one preset ignores it.
    auto melodic = BankWith({{0, 0}, {0, 1}});
    EXPECT_EQ(melodic->GetPresetNames(list, true, true), 2);
    auto single = BankWith({{0, 9}});
    EXPECT_EQ(single->GetPresetNames(list, true, true), 1);
}

TEST(PresetNames, RawHeadersOfABankOpenedToListPresets) {
    auto bank = BankWith({{0, 0}, {128, 16}});
    EXPECT_EQ(bank->GetPresetNamePHDR(0, 0), ""); // built banks drop their raw headers
    const std::string path = bank->FileName;
    auto listed = TSf2Riff::Create(path, false, true);
    // Two presets give three headers because a SoundFont header list closes with a terminal
    // record, which is not a preset.
    ASSERT_EQ(listed->PHDR.size(), 3u);
    EXPECT_TRUE(listed->AllPresets.empty());
    EXPECT_EQ(listed->GetPresetNamePHDR(128, 16), "P128:16");
    EXPECT_EQ(listed->GetPresetNamePHDR(5, 5), "");
    // 128 << 7 is 16384, a bank number held in the upper seven bits; the lookup has to fold it
    // back to 128 to find the same preset.
    listed->PHDR[1].wBank = 128 << 7; // 14-bit bank numbers fold
    EXPECT_EQ(listed->GetPresetNamePHDR(128, 16), "P128:16");
    // One preset plus the terminal record is left, so the single-preset rule applies to raw
    // headers too and 9:9 gives the name of 0:0.
    listed->PHDR.erase(listed->PHDR.begin() + 1);
    EXPECT_EQ(listed->GetPresetNamePHDR(9, 9), "P0:0");
}

TEST(FindNearestDrumKit, ExactNearestFirstOfEqualsOnlyOneAndNone) {
    // Preset 0:20 is a trap: it matches program 20 exactly but lies outside bank 128, so it must
    // not count as a kit.
    auto kits = BankWith({{128, 0}, {128, 16}, {128, 24}, {0, 20}});
    struct Row {
        uint8_t asked, expected;
    };
    // 20 is four away from both 16 and 24, and the earlier kit wins. 22 is six from 16 and two
    // from 24, so it goes to 24; 127 lies beyond the last kit and also takes 24.
    for (Row r : {Row{20, 16}, Row{16, 16}, Row{22, 24}, Row{127, 24}, Row{3, 0}}) {
        // The program goes in as the request and comes back as the answer, so the loop passes a
        // copy and keeps the request for the message.
        uint8_t program = r.asked;
        EXPECT_TRUE(FindNearestDrumKit(*kits, program));
        EXPECT_EQ(program, r.expected) << int(r.asked);
    }
    auto one = BankWith({{128, 40}, {0, 1}});
    uint8_t program = 0;
    EXPECT_TRUE(FindNearestDrumKit(*one, program));
    EXPECT_EQ(program, 40);
    auto none = BankWith({{0, 0}, {0, 1}});
    program = 5;
    EXPECT_FALSE(FindNearestDrumKit(*none, program));
    // Without any kit the argument does not keep the request 5 but becomes 255, so a caller must
    // check the result before using it as a program.
    EXPECT_EQ(program, 255);
}

TEST(PresetNumbers, PresetByNumberAndFreePairs) {
    auto bank = BankWith({{0, 0}, {0, 1}, {0, 127}, {1, 0}});
    // A null entry in front checks that the lookup copes with gaps. It also removes them: five
    // entries go in and four remain afterwards.
    bank->AllPresets.insert(bank->AllPresets.begin(), nullptr);
    EXPECT_EQ(PresetByNumber(*bank, 1, 0), bank->AllPresets.back().get());
    EXPECT_EQ(bank->AllPresets.size(), 4u);
    EXPECT_EQ(PresetByNumber(*bank, 2, 0), nullptr);
    // The program is where the search starts, while the incoming bank 9 has no effect. 0:0 and 0:1
    // are taken, so the first free pair is 0:2.
    uint16_t b = 9, p = 0;
    EXPECT_TRUE(GetFreeBankPreset(*bank, b, p));
    EXPECT_EQ(b, 0);
    EXPECT_EQ(p, 2);
    // From 127 the search finds 0:127 taken and moves on to the next bank, where 1:0 is taken too,
    // giving 1:1. It does not go back to the free 0:2.
    p = 127;
    EXPECT_TRUE(GetFreeBankPreset(*bank, b, p));
    EXPECT_EQ(b, 1);
    EXPECT_EQ(p, 1);

    // Every pair of banks 0 to 127 is filled, 16384 presets, so the search has to end with false
    // and not run on into higher banks.
    TSf2Riff full;
    for (int bank = 0; bank < 128; ++bank)
        for (int program = 0; program < 128; ++program) {
            auto preset = std::make_unique<RPresetData>();
            preset->Bank = static_cast<uint8_t>(bank);
            preset->Preset = static_cast<uint8_t>(program);
            full.AllPresets.push_back(std::move(preset));
        }
    p = 100;
    EXPECT_FALSE(GetFreeBankPreset(full, b, p));
}

TEST(GeneratorGetters, RangeDefaultsAndGlobalSplit) {
    RInstGenList split, global;
    // The odd starting value shows that the getter writes its output even when the split lacks the
    // generator.
    int16_t a = 99;
    // A missing key range counts as found and covers 0 to 127, while another missing generator
    // reports false and sets the value to 0.
    EXPECT_TRUE(GetIGENValue(split, gen::keyRange, a));
    EXPECT_EQ(RangeLo(a), 0);
    EXPECT_EQ(RangeHi(a), 127);
    a = 99;
    EXPECT_FALSE(GetIGENValue(split, gen::initialFilterFc, a));
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(GetIGENValue(split, 59, a));
    split.Gens[gen::pan] = {-200, 1};
    EXPECT_TRUE(GetIGENValue(split, gen::pan, a));
    EXPECT_EQ(a, -200);

    // A global split is asked for what the split lacks, without range default.
    global.Gens[gen::initialAttenuation] = {50, 1};
    EXPECT_TRUE(GetIGENValueOrGlobal(split, gen::initialAttenuation, a, &global));
    EXPECT_EQ(a, 50);
    // Neither split has a velocity range. With a global split given, the answer is false; with
    // null instead, the full range 0 to 127 comes back as found.
    EXPECT_FALSE(GetIGENValueOrGlobal(split, gen::velRange, a, &global));
    EXPECT_TRUE(GetIGENValueOrGlobal(split, gen::velRange, a, nullptr));
    EXPECT_EQ(a, MakeRange(0, 127));
    EXPECT_TRUE(GetIGENValueOrGlobal(split, gen::pan, a, &global));
    EXPECT_EQ(a, -200);

    // Preset layers follow the same rule as instrument splits: ranges have a default, coarse tune
    // does not.
    RPresetLayersData layer;
    EXPECT_TRUE(GetPGENValue(layer, gen::velRange, a));
    EXPECT_EQ(a, MakeRange(0, 127));
    EXPECT_FALSE(GetPGENValue(layer, gen::coarseTune, a));
    layer.Gens[gen::keyRange] = {MakeRange(10, 20), 1};
    EXPECT_TRUE(GetPGENValue(layer, gen::keyRange, a));
    EXPECT_EQ(RangeHi(a), 20);
}

} // namespace
} // namespace tv
