// The texts of the Layers and Splits grids, the dimension cells and the preset lists' lookups.
#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "banks/gig_dimensions.h"
#include "banks/giga_dim_texts.h"
#include "banks/preset_list_rows.h"
#include "banks/sf2_model.h"
#include "core/core_options.h"
#include "core/names.h"

#include <gtest/gtest.h>

#include <memory>

namespace tv {
namespace {

// One amount goes through both formatters: GenToStr makes the Layers text and GenToStr_2 the
// Splits text. The strings are compared exactly, so the padding spaces are part of what is
// expected.
struct ValueCase {
    int Gen;
    int16_t Value;
    const char* Layers; // null: not a layer's value
    const char* Splits;
};

TEST(LayersTabTexts, GeneratorValuesByClass) {
    // Times and frequencies are logarithmic, 1200 units to a doubling. Release 4800 is 2^4 = 16,
    // shown with two decimals for a layer but fewer for a split as the number grows. Filter 13500
    // is the factor 2^11.25 = 2435.50, and times the 8.176 Hz base that gives the split's 19913.
    // Sustain, send, pan, attenuation and Q are in tenths, so 250 reads 25.0; sustain stops at 100
    // even for 1200.
    const ValueCase cases[] = {
        {gen::sustainModEnv, 1000, "100", "100"},
        {gen::sustainModEnv, 1200, "100", "100"},
        {gen::sustainModEnv, 0, "  0", "  0"},
        {gen::reverbEffectsSend, 250, "  25.0", "  25.0"},
        {gen::releaseVolEnv, 32767, nullptr, "INF"}, // the split's "forever"
        {gen::releaseVolEnv, -1200, "  0.50", " 0.500"},
        {gen::releaseVolEnv, 1200, "  2.00", "  2.00"},
        {gen::releaseVolEnv, 4800, " 16.00", "  16.0"},
        {gen::releaseVolEnv, 8400, "128.00", "   128"},
        {gen::initialFilterFc, 13500, "2435.50", "19913"},
        {gen::initialFilterFc, 0, "1.00", "   8"},
        {gen::freqVibLFO, 0, "1.00", " 8.2"},
        {gen::initialAttenuation, 25, "2.50", "   2.5"},
        {gen::initialFilterQ, 30, "3.00", "   3.0"},
        {gen::pan, -500, " -50.0", " -50.0"},
        {gen::keyRange, MakeRange(36, 72), "36-72", "36-72"},
        {gen::velRange, MakeRange(0, 127), " 0-127", " 0-127"},
        {gen::modLfoToPitch, -100, "-100", "-100"},
        {gen::vibLfoToPitch, 7, "   7", "7"},
        {gen::coarseTune, -12, " -12", " -12"},
        {gen::sampleModes, 1, "   1", "   1"},
        {gen::exclusiveClass, 3, "   3", "   3"},
        {gen::overridingRootKey, 60, "  60", "  60"},
    };
    for (const ValueCase& c : cases) {
        // Both expectations serve the whole table, so a failure needs the generator and value to
        // show which row broke.
        SCOPED_TRACE(testing::Message() << "generator " << c.Gen << " value " << c.Value);
        if (c.Layers) {
            EXPECT_EQ(GenToStr(c.Gen, c.Value), c.Layers);
        }
        EXPECT_EQ(GenToStr_2(c.Gen, c.Value), c.Splits);
    }
}

TEST(LayersTabTexts, RowsAndLabels) {
    EXPECT_EQ(LayerRows.front(), gen::keyRange);
    // Index 4 is the fifth row; a row inserted ahead of sampleModes fails here.
    EXPECT_EQ(SplitRows[4], gen::sampleModes);
    // The instrument generator is a layer's link rather than an amount, and SoundFont allows
    // sampleModes only in splits, so neither may appear among the layer rows.
    for (int g : LayerRows)
        EXPECT_TRUE(g != gen::instrument && g != gen::sampleModes) << g;
    // Layer values are factors of the split's values.
    EXPECT_EQ(GenRowLabel(gen::initialFilterFc, true), "Filter Frequency (x)");
    EXPECT_EQ(GenRowLabel(gen::releaseVolEnv, true), "Vol Env Release (x)");
    EXPECT_EQ(GenRowLabel(gen::releaseVolEnv, false), "Vol Env Release (s)");
    // Pan adds linearly, so a layer's pan is still a percentage; adding logarithmic amounts
    // multiplies the result, hence the (x) on the rows above.
    EXPECT_EQ(GenRowLabel(gen::pan, true), "Pan (%)");
}

// Header columns count from 1 while the vectors count from 0, with entry 0 the global one. Column
// 4 therefore shows entry 3 and is labelled "3:". A null Inst gives "Empty?" and a null Sample
// gives "MISSING SAMPLE".
TEST(LayersTabTexts, HeadersNameInstrumentsAndSamples) {
    RInstData inst;
    inst.IName = "Grand";
    RSampleData sample;
    sample.SName = "PianoC4";
    inst.SplitIGENs.resize(3);
    inst.SplitIGENs[1].Sample = &sample;
    RPresetData preset;
    preset.Layers.resize(4);
    preset.Layers[1].Inst = &inst;
    preset.Layers[2].Inst = &inst;
    EXPECT_EQ(LayerHeader(preset, 1), "Global");
    EXPECT_EQ(LayerHeader(preset, 2), "1: Grand");
    EXPECT_EQ(LayerHeader(preset, 4), "3: Empty?");
    EXPECT_EQ(SplitHeader(inst, 2), "1: PianoC4");
    EXPECT_EQ(SplitHeader(inst, 3), "2: MISSING SAMPLE");
}

TEST(LayersTabTexts, HeaderBreaks) {
    // BreakHeader measures text through the caller's function; counting characters makes Width a
    // plain character count.
    const auto chars = [](std::string_view s) { return int(s.size()); };
    // A header breaks at most once here, even if the rest is wider than Width. A space at the
    // break is dropped, while an underscore or hyphen stays on the first line. With width 8 the
    // unbroken name is cut after "12: ABCD", because the space behind the number is not used as a
    // break.
    const struct {
        const char* Text;
        int Width;
        const char* Shown;
    } cases[] = {
        {"Global", 10, "Global"},
        {"1: Grand Piano Bright", 10, "1: Grand\nPiano Bright"},
        {"12: ABCDEFGHIJKLMN", 8, "12: ABCD\nEFGHIJKLMN"},
        {"3: Str_Ensemble", 10, "3: Str_\nEnsemble"},
        {"4: Hi-Hat Open", 9, "4: Hi-\nHat Open"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BreakHeader(c.Text, c.Width, chars), c.Shown) << c.Text;
}

TEST(GigaDimsTexts, Cells) {
    EXPECT_EQ(DimHeader(0), "Dimension");
    EXPECT_EQ(DimHeader(1), "Level: range");
    TGigaDimData keyboard{};
    keyboard.dimtype = gigdim::Keyboard;
    keyboard.level = 2;
    keyboard.lo = 37; // zone 2 starts above the first zone's key 36
    keyboard.hi = 48;
    EXPECT_EQ(DimCellText(keyboard), "2: 37 (" + LongNoteName(37) + ")");
    // Four zones split 0-127 into steps of 32, so level 1 covers 32-63.
    TGigaDimData wheel{gigdim::ModWheel, 0, 0, 4, 2, 1, 32, 63};
    EXPECT_EQ(DimCellText(wheel), "1: 32-63");
    // A stereo cell repeats its level as the range and ignores the stored 0-127.
    TGigaDimData stereo{gigdim::StereoChannel, 0, 0, 2, 1, 1, 0, 127};
    EXPECT_EQ(DimCellText(stereo), "1: 1-1");
    EXPECT_EQ(DimCellText(TGigaDimData{}), "");
}

// A preset with layer 1's instrument whose one split carries the given dimension kinds.
struct DimPreset {
    // The preset's layer points at this sibling member, so a copied or moved DimPreset would still
    // refer to the old object's instrument.
    RInstData inst;
    RPresetData preset;
    // Kinds fill the split's slots in the given order. Entry 0 of both vectors stays blank as the
    // global one, and has and use become the preset's flag masks.
    explicit DimPreset(std::initializer_list<int> kinds, uint8_t has = 0, uint8_t use = 0) {
        inst.SplitIGENs.resize(2);
        int slot = 0;
        for (int k : kinds)
            inst.SplitIGENs[1].GigaDims[slot++].dimtype = uint8_t(k);
        preset.Layers.resize(2);
        preset.Layers[1].Inst = &inst;
        preset.hasGigaDims = has;
        preset.useGigaDims = use;
    }
};

TEST(GigaDimsTexts, UseDimensionRowsInOrder) {
    DimPreset only({gigdim::StereoChannel, gigdim::Velocity});
    auto rows = UseDimRows(only.preset, &only.inst);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Kind, 128);
    EXPECT_EQ(rows[1].Kind, 130);
    EXPECT_FALSE(HasOptionalRows(rows));

    // The five slots give six rows, because the RoundRobin flag adds kind 134 without a slot. Rows
    // come in their own order, not slot order: 4 is stored second but listed fifth.
    DimPreset many({gigdim::Velocity, 4, 132, gigdim::ModWheel, 200},
                   gigflag::ModWheel | gigflag::RoundRobin, gigflag::ModWheel);
    rows = UseDimRows(many.preset, &many.inst);
    ASSERT_EQ(rows.size(), 6u);
    const int kinds[] = {130, 1, 134, 132, 4, 200};
    const bool enabled[] = {false, true, false, false, false, false};
    const bool checked[] = {true, true, false, false, false, false};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Kind, kinds[i]) << i;
        EXPECT_EQ(rows[i].Enabled, enabled[i]) << i;
        EXPECT_EQ(rows[i].Checked, checked[i]) << i;
    }
    EXPECT_TRUE(HasOptionalRows(rows));
    EXPECT_FALSE(ApplyUseDimRows(rows, many.preset));
    // Applying untouched rows reports no change; clearing the only enabled row reports one and
    // removes the ModWheel bit, leaving 0.
    rows[1].Checked = false;
    EXPECT_TRUE(ApplyUseDimRows(rows, many.preset));
    EXPECT_EQ(many.preset.useGigaDims, 0);
}

// Bank objects with presets of the given bank:program numbers.
struct ListBank {
    TSf2Riff bank;
    // Each name repeats its numbers, so bank 3, program 5 becomes "N3_5" and a row's text tells
    // which preset it came from.
    explicit ListBank(std::initializer_list<std::pair<int, int>> numbers) {
        for (auto [b, p] : numbers) {
            auto preset = std::make_unique<RPresetData>();
            preset->Bank = uint8_t(b);
            preset->Preset = uint8_t(p);
            preset->PresetName = "N" + std::to_string(b) + "_" + std::to_string(p);
            bank.AllPresets.push_back(std::move(preset));
        }
    }
};

TEST(LayersTabTexts, PresetListFallsBackToBankZero) {
    ListBank b({{0, 11}, {0, 10}, {128, 0}});
    const TPresetList rows = LayersPresetRows(b.bank);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Text.substr(0, 7), "000:010");
    // Bank 5 has no program 10, so the lookup settles for 000:010, which sorting put first. Bank
    // 128 gets no such fallback.
    EXPECT_EQ(FindLayersPresetRow(rows, 5, 10), 0);
    EXPECT_EQ(FindLayersPresetRow(rows, 0, 11), 1);
    EXPECT_EQ(FindLayersPresetRow(rows, 128, 1), -1);
    // The base shifts only the displayed program, from 010 to 011; lookups still take numbers
    // counted from 0.
    Options().MidiChannelBase = 1;
    EXPECT_EQ(rows.size(), LayersPresetRows(b.bank).size());
    EXPECT_EQ(LayersPresetRows(b.bank)[0].Text.substr(0, 7), "000:011");
    EXPECT_EQ(FindLayersPresetRow(LayersPresetRows(b.bank), 0, 10), 0);
    // The options are shared by the whole process, so later tests need the base back at 0.
    Options().MidiChannelBase = 0;
}

TEST(PresetChooserRows, KindsOrderAndLookup) {
    ListBank b({{128, 0}, {0, 10}, {0, 10}, {3, 5}, {0, 1}});
    const TPresetList both = ChooserPresetRows(b.bank, true, true, false);
    ASSERT_EQ(both.size(), 4u); // 000:010 once
    EXPECT_EQ(both[0].Text, "000:001 N0_1");
    EXPECT_EQ(both[1].Text, "000:010 N0_10");
    EXPECT_EQ(both[2].Text, "003:005 N3_5");
    EXPECT_EQ(both[3].Text, "128:000 N128_0"); // percussion after the melodic rows
    // The first flag admits melodic presets and the second percussion, so only 128:000 is left.
    EXPECT_EQ(ChooserPresetRows(b.bank, false, true, false).size(), 1u);
    const TPresetList byName = ChooserPresetRows(b.bank, true, false, true);
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_EQ(byName[0].Text, "N0_1");
    // 003:010 does not exist, so bank 0's program 10 in row 1 is found, whereas 3:5 below matches
    // exactly.
    EXPECT_EQ(FindChooserPresetRow(both, 3, 10), 1);
    EXPECT_EQ(FindChooserPresetRow(both, 3, 5), 2);
    EXPECT_EQ(FindChooserPresetRow(both, 128, 5), -1);
    EXPECT_EQ(ChooserHeading(0, 0, 1),
              "Select preset [000:000 = " + GMProgramNames()[0] + "] for channel 1");
    EXPECT_EQ(ChooserHeading(128, 0, 10),
              "Select preset [128:000 = " + DrumPatch(0) + "] for channel 10");
}

} // namespace
} // namespace tv
