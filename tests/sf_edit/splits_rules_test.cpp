// The splits grid's rows and the rules of its buttons and tools: row order, colours and status
// texts, moves, the split SelectSplit picks, autosort, root keys and the move-to-global mode.
#include "banks/generators.h"
#include "banks/sf2_model.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/split_grid_rows.h"
#include "editors/soundfont/split_tools_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace tv {
namespace {

// Grid rows count from 1, so row 0 and row 42 have no generator, while kSplitGridRows is indexed
// from 0 and needs row - 1.
TEST(SfEditSplitsRows, OrderColoursAndStatusTexts) {
    const int order[] = {43, 44, 48, 17, 54, 58, 51, 52, 56, 8,  9,  33, 34, 35,
                         36, 37, 38, 39, 40, 25, 26, 27, 28, 29, 30, 7,  11, 31,
                         32, 21, 22, 5,  10, 13, 23, 24, 6,  57, 47, 15, 16};
    for (int row = 1; row <= 41; ++row)
        EXPECT_EQ(SplitGridGen(row), order[row - 1]) << row;
    EXPECT_EQ(SplitGridGen(0), -1);
    EXPECT_EQ(SplitGridGen(42), -1);
    struct Group {
        int first, last;
        uint32_t colour;
    };
    const Group groups[] = {{1, 4, 0xFDFFE8},   {5, 9, 0xFCFFD5},   {10, 11, 0xF0DFD9},
                            {12, 19, 0xCDFEFD}, {20, 29, 0xFFE1C6}, {30, 34, 0xFFE8FD},
                            {35, 37, 0xEAF1FF}, {38, 41, 0xE4E8E3}};
    // The groups cover rows 1 to 41 without a gap, so a row inserted in the table shifts the
    // bounds of the groups after it.
    for (const Group& g : groups)
        for (int row = g.first; row <= g.last; ++row)
            EXPECT_EQ(kSplitGridRows[size_t(row - 1)].Colour, g.colour) << row;
    struct Text {
        int row;
        const char* text;
    };
    const Text texts[] = {
        {1, "Key Range"},
        {31, "Mod LFO Frequency - unit Hz, sets the frequenc of the Modulation LFO"},
        {36, "Vib LFO Frequency - unit Hz, sets the frequenc of the Vibrato LFO"},
        {39, "Velocity - no unit, 0-127, forces the MIDI velocity to effectively be interpreted "
             "as the value given. 0=not applied."},
        {41, "Reverb Send - unit %, sets how much of the signal should be sent to any Reverb "
             "effect"}};
    for (const Text& t : texts)
        EXPECT_EQ(kSplitGridRows[size_t(t.row - 1)].Status, t.text);
    // A set keeps one copy of equal texts, so 41 entries prove that no two rows share a status
    // text.
    std::set<std::string_view> distinct;
    for (const SplitGridRow& r : kSplitGridRows)
        distinct.insert(r.Status);
    EXPECT_EQ(distinct.size(), 41u);
}

TEST(SfEditSplitsRows, ColumnWidthsStayWithinLimits) {
    EXPECT_EQ(SplitNameColumnWidth(1.5), 180);
    EXPECT_EQ(SplitDefaultColumnWidth(1.0, true), 50);
    EXPECT_EQ(SplitDefaultColumnWidth(1.0, false), 0);
    EXPECT_EQ(SplitColumnWidth(1.0, 2000, 3), 120);                     // capped
    EXPECT_EQ(SplitColumnWidth(1.0, 400, 60), 45);                      // at least
    // 600 - 120 - 7 - 25 leaves 448 pixels, and a sixth of that is 74 after integer division,
    // between the limits of 45 and 120.
    EXPECT_EQ(SplitColumnWidth(1.0, 600, 7), (600 - 120 - 7 - 25) / 6); // in between
}

// Index 0 is the global zone, which neither moves nor gives up its place. MoveSplit returns the
// new index, or -1 with the list untouched when the move is impossible. ToFirst therefore means
// index 1: moving split 3 there turns 0 1 2 3 4 into 0 3 1 2 4.
TEST(SfEditSplitsRules, MovesKeepTheGlobalZone) {
    using M = SplitMove;
    struct Case {
        M move;
        int split;
        std::vector<int> after;
        int at;
    };
    const Case cases[] = {
        {M::Left, 2, {0, 2, 1, 3, 4}, 1},    {M::Right, 2, {0, 1, 3, 2, 4}, 3},
        {M::ToFirst, 3, {0, 3, 1, 2, 4}, 1}, {M::ToEnd, 1, {0, 2, 3, 4, 1}, 4},
        {M::Left, 1, {0, 1, 2, 3, 4}, -1},   {M::ToFirst, 1, {0, 1, 2, 3, 4}, -1},
        {M::Right, 4, {0, 1, 2, 3, 4}, -1},  {M::ToEnd, 0, {0, 1, 2, 3, 4}, -1},
        {M::Right, 0, {0, 1, 2, 3, 4}, -1},  {M::Left, 9, {0, 1, 2, 3, 4}, -1},
    };
    for (const Case& c : cases) {
        std::vector<int> zones = {0, 1, 2, 3, 4};
        EXPECT_EQ(MoveSplit(zones, c.split, c.move), c.at) << int(c.move) << " " << c.split;
        EXPECT_EQ(zones, c.after) << int(c.move) << " " << c.split;
    }
}

// A request is kept when it is at least 1 and below both the split count and the number shown;
// otherwise the global split 0 is picked. Split 3 of 4 falls back to 0 when just two are shown.
TEST(SfEditSplitsRules, SelectSplitLimits) {
    struct Case {
        int requested, count, shown, split;
    };
    const Case cases[] = {{2, 4, 4, 2}, {9, 4, 4, 0}, {4, 4, 4, 0}, {-3, 4, 4, 0},
                          {3, 4, 2, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}, {5, 6, 6, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(LimitSelectedSplit(c.requested, c.count, c.shown), c.split)
            << c.requested << " of " << c.count;
}

// The order lists split numbers from 1, leaving out the global zone, and is empty when nothing has
// to move. Ranges are compared by their low key: 10-30 stays ahead of 10-20 in the last case
// because it came first.
TEST(SfEditSplitsRules, AutosortGroupsByStoredRange) {
    using R = std::vector<std::pair<uint8_t, uint8_t>>;
    struct Case {
        R ranges;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{{60, 72}, {0, 59}, {60, 72}}, {2, 1, 3}},
        {{{0, 59}, {60, 72}, {60, 72}}, {}},         // already ascending
        {{{60, 72}, {60, 72}}, {}},                  // one shared range
        {{{60, 72}}, {}},                            // one split
        {{{60, 72}, {0, 0}}, {2, 1}},                // stored 0-0 sorts as 0
        {{{60, 72}, {10, 20}, {10, 30}}, {2, 3, 1}}, // equal low keys keep first-seen order
        {{{10, 30}, {5, 9}, {10, 20}}, {2, 1, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutosortOrder(c.ranges), c.order);

    RInstGenList unset; // no key range generator: the stored amount counts
    // The amount is written directly, since SetIgen would add the generator that this check needs
    // to be absent.
    unset.Gens[43].Amount = MakeRange(0, 0);
    EXPECT_EQ(StoredKeyRange(unset), std::make_pair(uint8_t(0), uint8_t(0)));
    std::vector<int> zones = {0, 10, 20, 30};
    // Entry i of the order names the old split that goes to position i + 1, so 2, 3, 1 brings 20,
    // 30 and 10 behind the global zone.
    ApplySplitOrder(zones, {2, 3, 1});
    EXPECT_EQ(zones, (std::vector<int>{0, 20, 30, 10}));
}

TEST(SfEditSplitsRules, RootKeysFromKeyRanges) {
    // The root key is the middle of the range rounded down: (36 + 47) / 2 = 41. Without a range it
    // is 60, although the middle of 0 to 127 would be 63.
    EXPECT_EQ(RootKeyForRange(true, 36, 47), 41);
    EXPECT_EQ(RootKeyForRange(false, 0, 127), 60);
    // The arguments are the number of zones with the global one, whether all splits are meant, and
    // the selected split.
    EXPECT_EQ(RootKeySplits(4, true, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(RootKeySplits(4, false, 2), (std::vector<int>{2}));
    EXPECT_TRUE(RootKeySplits(4, false, 0).empty()); // the global split: an error
    EXPECT_TRUE(RootKeySplits(1, true, 0).empty());

    RSampleData sample;
    sample.OriginalKey = 64;
    RInstGenList split;
    // The sources are added from weakest to strongest: the fallback passed in, then the sample's
    // original key, then the split's own generator 58. Each check would fail if a weaker source
    // won.
    EXPECT_EQ(SplitRootKey(split, 60), 60);
    split.Sample = &sample;
    EXPECT_EQ(SplitRootKey(split, 60), 64);
    SetIgen(split, 58, 70);
    EXPECT_EQ(SplitRootKey(split, 60), 70);
}

TEST(SfEditSplitsRules, MoveToGlobalModeByRow) {
    EXPECT_EQ(MoveToGlobalGen(0), -1);
    EXPECT_EQ(MoveToGlobalGen(1), -1);
    EXPECT_EQ(MoveToGlobalGen(2), -1); // velocity range: all generators
    // From row 3 on, the cases give the same generator as the grid row: 48 in row 3 and 58 in row
    // 6.
    EXPECT_EQ(MoveToGlobalGen(3), 48);
    EXPECT_EQ(MoveToGlobalGen(6), 58);
    // The argument here is a generator number, not a row: generator 8 is the filter cutoff and
    // stands in row 10.
    EXPECT_EQ(MoveQuestionName(8), "Filter Frequency");
}

} // namespace
} // namespace tv
