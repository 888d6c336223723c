// The layers grid's rows and value rules: row order, colours, rewritten titles and hints, the
// texts of preset-level amounts, the key range a layer takes from its instrument, the
// conversion of typed texts, and the layer modulator editor's targets and stores.
#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "banks/sf2_model.h"
#include "editors/soundfont/layer_grid_rows.h"
#include "editors/soundfont/layer_modulators.h"
#include "editors/soundfont/modulator_lists.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

// Grid rows are mapped to generators first, and titles and value texts are then looked up by
// generator, while colours and hints go by row. Amounts at this level are offsets to the
// instrument's values, so several generators read and show factors instead of absolute units. A
// small fixture supplies layers and instruments for the key range checks. The modulator checks
// work on one layer whose list grows from call to call, so their order matters.
TEST(SfEditLayersRows, OrderColoursTitlesAndHints) {
    const int order[] = {43, 44, 48, 17, 58, 51, 52, 56, 8,  9,  33, 34, 35,
                         36, 37, 38, 39, 40, 25, 26, 27, 28, 29, 30, 7,  11,
                         31, 32, 21, 22, 5,  10, 13, 23, 24, 6,  15, 16};
    // The table needs one entry for each grid row, because the loop indexes it up to
    // kLayerGridRows.
    for (int row = 1; row <= kLayerGridRows; ++row)
        EXPECT_EQ(LayerGridGen(row), order[row - 1]) << row;
    // Row 0 and the row after the last, 39, have no generator and give -1.
    EXPECT_EQ(LayerGridGen(0), -1);
    EXPECT_EQ(LayerGridGen(39), -1);
    struct Group {
        int first, last;
        uint32_t colour; // 0xRRGGBB
    };
    // The groups join without gaps from row 1 to 38, so each row's colour is checked once.
    const Group groups[] = {{1, 4, 0xFDFFE8},   {5, 8, 0xFCFFD5},   {9, 10, 0xF0DFD9},
                            {11, 18, 0xCDFEFD}, {19, 28, 0xFFE1C6}, {29, 33, 0xFFE8FD},
                            {34, 36, 0xEAF1FF}, {37, 38, 0xE4E8E3}};
    for (const Group& g : groups)
        for (int row = g.first; row <= g.last; ++row)
            EXPECT_EQ(LayerGridColour(row), g.colour) << row;
    EXPECT_EQ(LayerGridHint(1), "Key Range");
    EXPECT_EQ(LayerGridHint(38), "Reverb Send - unit %, sets how much of the signal should be "
                                 "sent to any Reverb effect");
    EXPECT_TRUE(LayerGridHint(0).empty());
    struct Title {
        int gen;
        const char* text;
    };
    // The title tells how the amount acts: (x) or (+/-) is appended, and the key range gets
    // neither.
    const Title titles[] = {{8, "Filter Frequency (x)"}, {48, "Attenuation (+/-)"},
                            {34, "Vol Env Attack (x)"},  {22, "Mod LFO Frequency (x)"},
                            {5, "Mod LFO->Pitch (x)"},   {51, "Tune, Coarse (x)"},
                            {17, "Pan (+/-)"},           {37, "Vol Env Sustain(+/-)"},
                            {43, "Key Range"},           {39, "Key->Vol Env Hold (x)"}};
    for (const Title& t : titles)
        EXPECT_EQ(LayerGridTitle(t.gen), t.text) << t.gen;
}

TEST(SfEditLayersRows, ValueTextsPerClass) {
    struct Case {
        int gen;
        int16_t amount;
        const char* text;
    };
    // Generators 34, 8 and 22 show the factor 2^(amount / 1200): 1200 gives 2.00, -1200 gives 0.50
    // and 0 gives 1.00. Generator 8 therefore reads as a factor here, not as the frequency shown
    // for splits. Generators 48 and 9 are in tenths but show two decimals, so 105 becomes 10.50. A
    // percentage above the limit is cut: 1500 shows 100.
    const Case cases[] = {
        {17, -250, " -25.0"},
        {43, MakeRange(36, 84), "36-84"},
        {44, MakeRange(0, 7), " 0- 7"},
        {51, -12, " -12"},
        {48, 105, "10.50"},
        {9, -35, "-3.50"},
        {15, 0, "  0"},
        {16, 1000, "100"},
        {29, 1500, "100"},
        {15, -200, " -20.0"},
        {34, 1200, "  2.00"},
        {36, 32767, "INF"},
        {34, -1200, "  0.50"},
        {8, 2400, "4.00"},
        {22, 0, "1.00"},
        {5, -50, " -50"},
        {58, 60, "  60"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GenToStr(c.gen, c.amount), c.text) << c.gen << " " << c.amount;
}

TEST(SfEditLayersRows, ColumnWidths) {
    // The last argument counts the title column too. With one column there is nothing to divide
    // the rest by, and the width is simply 120.
    EXPECT_EQ(LayerColumnWidth(1.0, 500, 1), 120);                     // only titles
    EXPECT_EQ(LayerColumnWidth(1.0, 2000, 3), 120);                    // capped
    EXPECT_EQ(LayerColumnWidth(1.0, 400, 60), 45);                     // at least
    // The title column's 120, one pixel per column and 3 more are taken off before the rest is
    // shared: 470 / 6 gives 78, which lies between the limits 45 and 120.
    EXPECT_EQ(LayerColumnWidth(1.0, 600, 7), (600 - 120 - 7 - 3) / 6); // in between
    EXPECT_EQ(LayerColumnWidth(2.0, 400, 60), 90);
}

// A bank-less preset whose layers play instruments with the given split key ranges (a split
// without a range is given as -1; one without a sample as -2).
struct LayerFixture {
    // Layers keep plain pointers to instruments, so each instrument has its own allocation;
    // growing the vector moves the unique_ptrs but not the instruments.
    std::vector<std::unique_ptr<RInstData>> insts;
    std::unique_ptr<RSampleData> sample = std::make_unique<RSampleData>();
    RPresetData preset;

    RInstData& AddInst(std::initializer_list<int> ranges) {
        auto& inst = *insts.emplace_back(std::make_unique<RInstData>());
        // Entry 0 is left for the global zone, and the given ranges start at split 1.
        inst.SplitIGENs.resize(1 + ranges.size());
        size_t s = 1;
        for (int range : ranges) {
            RInstGenList& split = inst.SplitIGENs[s++];
            split.Sample = range == -2 ? nullptr : sample.get();
            // MakeRange with keys up to 127 never yields a negative number, so -1 and -2 are free
            // to act as markers.
            if (range >= 0) split.Gens[gen::keyRange] = {int16_t(range), 1};
            // A split without a sample still gets the range 0-10, so a lookup that wrongly counted
            // it would give a visibly different result.
            if (range == -2) split.Gens[gen::keyRange] = {MakeRange(0, 10), 1};
        }
        return inst;
    }
    void AddLayer(RInstData* inst) { preset.Layers.emplace_back().Inst = inst; }
};

TEST(SfEditLayersRows, KeyRangesFromInstruments) {
    LayerFixture f;
    f.AddLayer(nullptr); // global
    f.AddLayer(&f.AddInst({MakeRange(36, 59), MakeRange(60, 84), -1}));
    f.AddLayer(&f.AddInst({-1, -2}));
    f.AddLayer(nullptr);
    f.AddLayer(&f.AddInst({MakeRange(10, 20)}));
    f.preset.Layers[4].Gens[gen::keyRange] = {MakeRange(48, 72), 1};
    // The result runs from the lowest to the highest key of the splits with a range, 36-59 and
    // 60-84. The third split, without a range, does not widen it to 0-127.
    EXPECT_EQ(FindLoHiKeys(f.preset.Layers[1]), MakeRange(36, 84));
    EXPECT_EQ(FindLoHiKeys(f.preset.Layers[2]), MakeRange(0, 127)) << "no split contributes";
    EXPECT_EQ(FindLoHiKeys(f.preset.Layers[3]), MakeRange(0, 127)) << "no instrument";
    const std::vector<LayerKeyRange> ranges = LayerKeyRanges(f.preset);
    ASSERT_EQ(ranges.size(), 5u);
    // Parentheses mark a range taken from the instrument; a range set on the layer itself is shown
    // without them, and it wins over the instrument's 10-20.
    EXPECT_EQ(LayerKeyRangeText(ranges[1]), "(36-84)");
    EXPECT_EQ(LayerKeyRangeText(ranges[2]), "( 0-127)");
    EXPECT_EQ(LayerKeyRangeText(ranges[3]), "( 0-127)");
    EXPECT_EQ(LayerKeyRangeText(ranges[4]), "48-72") << "the layer's own range";
}

TEST(SfEditLayersRows, ManyLayersFillTheTable) {
    LayerFixture f;
    RInstData& inst = f.AddInst({MakeRange(20, 30)});
    f.AddLayer(nullptr);
    for (int l = 1; l < 200; ++l)
        f.AddLayer(&inst);
    const std::vector<LayerKeyRange> ranges = LayerKeyRanges(f.preset);
    ASSERT_EQ(ranges.size(), 200u);
    // All 199 layers share one instrument, so the last one must show the same range as the first,
    // still marked as not its own.
    EXPECT_EQ(ranges[199].Amount, MakeRange(20, 30));
    EXPECT_FALSE(ranges[199].Own);
}

TEST(SfEditLayersRows, TypedTextsBecomeAmounts) {
    struct Case {
        int gen;
        const char* text;
        LayerEntry kind;
        int16_t amount;
    };
    // For generator 34 a typed factor goes through 1200 * log2(x): 2 gives 1200 and 0.5 gives
    // -1200. A typed 1e9 would give about 35877, more than 32767, and is refused. Only empty or
    // blank text removes the generator; a typed 0 is stored as 0. In a range, a bound that is no
    // number falls back to 0 or 127. Halves round to even, so -0.5 becomes 0.
    const Case cases[] = {
        {34, "2", LayerEntry::Set, 1200},
        {34, "0", LayerEntry::Set, 0},
        {34, "-1", LayerEntry::Invalid, 0},
        {34, "0.5", LayerEntry::Set, -1200},
        {8, "2", LayerEntry::Set, 1200},
        {8, "-3", LayerEntry::Invalid, 0},
        {44, "60", LayerEntry::Set, MakeRange(60, 60)},
        {43, "36-", LayerEntry::Set, MakeRange(36, 127)},
        {43, "x-50", LayerEntry::Set, MakeRange(0, 50)},
        {44, "", LayerEntry::Remove, 0},
        {48, "  ", LayerEntry::Remove, 0},
        {48, "2.5", LayerEntry::Set, 25},
        {48, "2,5", LayerEntry::Set, 25},
        {17, "-12.5", LayerEntry::Set, -125},
        {15, "50", LayerEntry::Set, 500},
        {51, "2.5", LayerEntry::Set, 2},
        {51, "3.5", LayerEntry::Set, 4},
        {5, "-0.5", LayerEntry::Set, 0},
        {48, "abc", LayerEntry::Ignore, 0},
        {5, "40000", LayerEntry::Invalid, 0},
        {48, "0", LayerEntry::Set, 0},
        {34, "1e9", LayerEntry::Invalid, 0}, // beyond 16 bits
    };
    for (const Case& c : cases) {
        const LayerEntryResult r = TextToLayerAmount(c.gen, c.text);
        EXPECT_EQ(r.Kind, c.kind) << c.gen << " '" << c.text << "'";
        // The amount is compared for Set alone, so the 0 in the other rows states nothing.
        if (r.Kind == LayerEntry::Set) EXPECT_EQ(r.Amount, c.amount) << c.gen << " " << c.text;
    }
}

TEST(SfEditLayersModulators, RealTimeTargetsOnly) {
    const std::vector<ModListItem>& targets = LayerModTargets();
    // The size is asserted first because front, back and index 1 are read right after it.
    ASSERT_EQ(targets.size(), 32u);
    EXPECT_EQ(targets.front().Text, "No operation");
    EXPECT_EQ(targets.front().Code, kNoOperation);
    EXPECT_EQ(targets[1].Code, 5);
    EXPECT_EQ(targets.back().Code, 52);
    // Separators and targets that cannot follow in real time must both be gone from this list.
    for (const ModListItem& t : targets) {
        EXPECT_NE(t.Code, kTargetSeparator);
        EXPECT_FALSE(IsNonRealTimeTarget(t.Code)) << t.Text;
    }
}

TEST(SfEditLayersModulators, FindAndPut) {
    RPresetLayersData layer;
    TCCModulator a{};
    a.Source1 = 2;
    a.GenOp = 48;
    a.Amount = 960;
    EXPECT_EQ(FindLayerModulator(layer, a), -1);
    // Index -1 appends and returns the new position; an existing index overwrites that entry in
    // place.
    EXPECT_EQ(PutLayerModulator(layer, -1, a), 0);
    TCCModulator b = a;
    // Changing the generator alone is enough to make a different modulator, so b gets its own
    // entry.
    b.GenOp = 8;
    EXPECT_EQ(PutLayerModulator(layer, -1, b), 1);
    // The separate counter has to follow the size of Mods on each append.
    EXPECT_EQ(layer.numMods, 2);
    TCCModulator louder = a;
    louder.Amount = 100; // the amount does not tell modulators apart
    EXPECT_EQ(FindLayerModulator(layer, louder), 0);
    EXPECT_EQ(PutLayerModulator(layer, 0, louder), 0);
    EXPECT_EQ(layer.Mods[0].Amount, 100);
    // Index 2 equals the current size, one past the last entry; it must neither append nor
    // overwrite, as the unchanged size below confirms.
    EXPECT_EQ(PutLayerModulator(layer, 2, a), -1) << "a stale index stores nothing";
    EXPECT_EQ(layer.Mods.size(), 2u);
}

} // namespace
} // namespace tv
