// The modulator vocabulary: curve names and pictures, the source and target lists and the
// default modulator table.
#include "banks/zone_edits.h"
#include "editors/soundfont/default_modulators.h"
#include "editors/soundfont/modulator_curves.h"
#include "editors/soundfont/modulator_lists.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tv {
namespace {

// The margin leaves x and y from 10 to 54 with the centre at 32. Y grows downwards, so a rising
// curve runs from y = 54 to y = 10.
constexpr int kW = 64, kH = 64, kM = 10;

// Flips left and right: x = 10 becomes 54 and back. The flipped points then run from right to
// left, so the order is reversed to allow a comparison index by index.
std::vector<CurvePoint> Mirrored(std::vector<CurvePoint> points) {
    for (CurvePoint& p : points)
        p.X = kW - p.X;
    std::reverse(points.begin(), points.end());
    return points;
}

// The code is built from bits: bit 0 selects negative, bit 1 bipolar, and the bits above them the
// shape. Code 11 = 8 + 2 + 1 is thus convex, bipolar and negative.
TEST(SfEditModulatorsCurves, NamesOfEveryCode) {
    const char* const names[] = {
        "Linear: Positive Unipolar", "Linear: Negative Unipolar",  "Linear: Positive Bipolar",
        "Linear: Negative Bipolar",  "Concave: Positive Unipolar", "Concave: Negative Unipolar",
        "Concave: Positive Bipolar", "Concave: Negative Bipolar",  "Convex: Positive Unipolar",
        "Convex: Negative Unipolar", "Convex: Positive Bipolar",   "Convex: Negative Bipolar",
        "Switch: Positive Unipolar", "Switch: Negative Unipolar",  "Switch: Positive Bipolar",
        "Switch: Negative Bipolar"};
    for (int code = 0; code < kCurveCount; ++code)
        EXPECT_EQ(GetFuncName(code), names[code]) << code;
    // The codes just outside 0 to 15 get a name of their own, although their picture is that of
    // code 0.
    EXPECT_EQ(GetFuncName(16), "NONE");
    EXPECT_EQ(GetFuncName(-1), "NONE");
}

// First and last points and point counts of every picture in a 64 x 64 area, margin 10.
TEST(SfEditModulatorsCurves, PathsOfEveryCode) {
    struct Case {
        int code;
        // Linear curves need only their two ends and switches four corners; concave and convex
        // ones are sampled and have 127 or 128 points.
        size_t points;
        CurvePoint first, last;
    };
    const Case cases[] = {
        {0, 2, {10, 54}, {54, 10}},   {1, 2, {10, 10}, {54, 54}},    {2, 2, {10, 54}, {54, 10}},
        {3, 2, {10, 10}, {54, 54}},   {4, 127, {10, 54}, {54, 10}},  {5, 127, {10, 11}, {54, 54}},
        {6, 128, {10, 54}, {54, 10}}, {7, 128, {10, 10}, {54, 54}},  {8, 127, {10, 53}, {54, 10}},
        {9, 127, {10, 10}, {54, 54}}, {10, 127, {10, 54}, {54, 10}}, {11, 127, {10, 10}, {54, 54}},
        {12, 4, {10, 53}, {54, 10}},  {13, 4, {10, 10}, {54, 53}},   {14, 4, {10, 54}, {54, 10}},
        {15, 4, {10, 10}, {54, 54}},
    };
    for (const Case& c : cases) {
        const CurvePicturePath p = CurvePath(c.code, kW, kH, kM);
        ASSERT_EQ(p.Curve.size(), c.points) << c.code;
        EXPECT_EQ(p.Curve.front(), c.first) << c.code;
        EXPECT_EQ(p.Curve.back(), c.last) << c.code;
        for (const CurvePoint& pt : p.Curve) {
            EXPECT_TRUE(pt.X >= kM && pt.X <= kW - kM && pt.Y >= kM && pt.Y <= kH - kM) << c.code;
        }
        // Sampled curves move right one step at a time and never turn back vertically.
        const bool rising = c.last.Y < c.first.Y;
        for (size_t i = 1; i < p.Curve.size(); ++i) {
            EXPECT_GE(p.Curve[i].X, p.Curve[i - 1].X) << c.code;
            EXPECT_TRUE(rising ? p.Curve[i].Y <= p.Curve[i - 1].Y
                               : p.Curve[i].Y >= p.Curve[i - 1].Y)
                << c.code;
        }
        // Bipolar curves have their axes through the centre (32, 32); unipolar ones have them
        // along the left margin, x = 10, and the lower one, y = 54.
        const bool bipolar = c.code & 2;
        const CurveLine& vertical = p.Axes[0];
        const CurveLine& horizontal = p.Axes[1];
        EXPECT_EQ(vertical.From.X, bipolar ? kW / 2 : kM) << c.code;
        EXPECT_EQ(horizontal.From.Y, bipolar ? kH / 2 : kH - kM) << c.code;
        EXPECT_EQ(horizontal.To.X, kW - kM) << c.code;
    }
    // The switches turn at the centre.
    EXPECT_EQ(CurvePath(12, kW, kH, kM).Curve[1], (CurvePoint{32, 53}));
    EXPECT_EQ(CurvePath(15, kW, kH, kM).Curve[2], (CurvePoint{32, 54}));
}

TEST(SfEditModulatorsCurves, NegativeCurvesMirrorPositiveOnes) {
    // Adding 1 sets the negative bit, so each positive code is compared with its own counterpart.
    for (int positive : {0, 2, 12, 14})
        EXPECT_EQ(CurvePath(positive + 1, kW, kH, kM).Curve,
                  Mirrored(CurvePath(positive, kW, kH, kM).Curve))
            << positive;
    // Concave curves are sampled from i = 1, so the mirror drops one end point of each.
    const auto c4 = CurvePath(4, kW, kH, kM).Curve, c5 = CurvePath(5, kW, kH, kM).Curve;
    const auto m4 = Mirrored(c4);
    for (size_t i = 0; i + 1 < m4.size(); ++i)
        EXPECT_EQ(m4[i + 1], c5[i]) << i;
    // Code 9 is code 4 flipped upside down.
    const auto c9 = CurvePath(9, kW, kH, kM).Curve;
    // Flipping y to 64 - y turns the first point of code 4, (10, 54), into (10, 10), where code 9
    // begins.
    for (size_t i = 0; i < c4.size(); ++i)
        EXPECT_EQ(c9[i], (CurvePoint{c4[i].X, kH - c4[i].Y})) << i;
}

TEST(SfEditModulatorsCurves, CodesOutsideTheRangeDrawAsCodeZero) {
    // 255 shows that the code is not simply masked to its low four bits, which would give code 15
    // instead of 0.
    for (int code : {16, 255, -3}) {
        EXPECT_EQ(CurvePath(code, kW, kH, kM).Curve, CurvePath(0, kW, kH, kM).Curve);
        EXPECT_EQ(CurveResponse(code, 0.25f), 0.25);
    }
}

TEST(SfEditModulatorsLists, SourcesAndTargets) {
    const std::vector<ModListItem>& src = ModSources();
    // Eight entries come first, the separator among them, then controllers 1 to 119 without the
    // nine that are left out: 118 in all.
    ASSERT_EQ(src.size(), 8u + 119u - 9u);
    EXPECT_EQ(src[0].Text, "No control");
    EXPECT_EQ(src[6].Text, "MIDI Pitch Sensitivity");
    EXPECT_EQ(src[6].Code, 16);
    EXPECT_EQ(src[kSourceSeparator].Text, "-------- MIDI Controllers --------");
    EXPECT_EQ(src[8].Text, "#1 Mod Wheel (coarse)");
    // MIDI controllers are coded as 128 plus their number, which keeps them apart from the general
    // sources with small codes: 129 is controller 1.
    EXPECT_EQ(src[8].Code, 129);
    EXPECT_EQ(src.back().Code, 128 + 119);
    // An unlisted controller falls back to index 0, the "No control" entry, so a caller cannot
    // tell the two apart by the index.
    for (int absent : {6, 32, 33, 38, 63, 98, 99, 100, 101})
        EXPECT_EQ(GetController(src, 128 + absent), 0) << absent;
    EXPECT_EQ(GetController(src, 14), 5);
    EXPECT_EQ(GetController(src, 128 + 7), 13); // after 1..5 and 7
    EXPECT_EQ(GetController(src, 250), 0);

    const std::vector<ModListItem>& tgt = ModTargets();
    // One empty entry, 31 real-time targets, the separator and four targets that are not real time
    // make 37, so the last index is 36.
    ASSERT_EQ(tgt.size(), 1u + 31u + 1u + 4u);
    EXPECT_EQ(tgt[0].Text, "No operation");
    EXPECT_EQ(tgt[0].Code, kNoOperation);
    EXPECT_EQ(tgt[1].Code, 5);
    EXPECT_EQ(tgt[31].Code, 52);
    EXPECT_EQ(tgt[32].Text, "=== NOT REAL TIME ===");
    EXPECT_EQ(tgt[32].Code, kTargetSeparator);
    EXPECT_EQ(tgt[36].Code, 12);
    EXPECT_EQ(TargetIndex(48), 30);
    // Unlike the source look-up, an unknown target gives -1. It must be checked before it is used
    // as an index.
    EXPECT_EQ(TargetIndex(2), -1);
    for (int g = 0; g < 61; ++g)
        EXPECT_EQ(IsNonRealTimeTarget(g), g == 0 || g == 1 || g == 4 || g == 12) << g;
}

TEST(SfEditModulatorsLists, ListLineTexts) {
    // The values are the amount, the target, the source with its curve, then the second source
    // with its curve.
    const TCCModulator mod{-2400, 8, 129, 4, 0, 0};
    EXPECT_EQ(ModulatorMainText(mod), "'#1 Mod Wheel (coarse)' to '" +
                                          ModTargets()[size_t(TargetIndex(8))].Text +
                                          "', Amount=-2400");
    EXPECT_EQ(ModulatorSecondaryText(mod), " SEC: 'No control'");
    // Unknown codes: the first source entry, an empty target.
    EXPECT_EQ(ModulatorMainText({7, 2, 250, 0, 14, 0}), "'No control' to '', Amount=7");
    EXPECT_EQ(ModulatorSecondaryText({7, 2, 250, 0, 14, 0}), " SEC: 'MIDI Pitch Wheel'");
}

TEST(SfEditModulatorsDefaults, TableAndLookUp) {
    EXPECT_EQ(DefModulatorTable[1].Mod, (TCCModulator{-2400, 8, 2, 1, 2, 13}));
    EXPECT_EQ(DefModulatorTable[10].Mod, (TCCModulator{12700, 52, 14, 2, 16, 0}));
    // The first 29 characters end just after "to ", so the target's wording is left open.
    EXPECT_EQ(std::string(DefModulatorTable[6].Text).substr(0, 29),
              "Continuous Controller #10 to ");
    for (const DefaultModulatorRow& row : DefModulatorTable)
        EXPECT_TRUE(IsDefaultModulator(row.Mod)) << row.Text;
    TCCModulator null6 = DefModulatorTable[6].Mod;
    // An amount of 0 still matches the default row, so a modulator that silences a default is
    // recognised as belonging to it.
    null6.Amount = 0;
    EXPECT_TRUE(IsDefaultModulator(null6));
    TCCModulator curve2 = DefModulatorTable[6].Mod;
    // The second curve is part of a modulator's identity, so changing it alone makes it a
    // different modulator.
    curve2.Curve2 = 1;
    EXPECT_FALSE(IsDefaultModulator(curve2));
    EXPECT_FALSE(IsDefaultModulator({}));
}

} // namespace
} // namespace tv
