// Generator amounts in user units: display texts of the splits side, typed entries, spin steps,
// the write rule, the key range suggestion and the envelope preview's geometry.
#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "banks/sf2_model.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/envelope_plan.h"
#include "editors/soundfont/gen_values.h"
#include "editors/soundfont/key_range_suggest.h"

#include <gtest/gtest.h>

#include <deque>

namespace tv {
namespace {

// Table-driven checks run each amount, typed text and spin step through the conversion functions
// and compare with fixed results, so a changed rounding rule, limit or default shows up as a named
// row. The write checks then use one instrument whose split and IChanged flag carry over from call
// to call, which makes their order matter. The key range checks build small instruments from root
// keys and ask for one split's range. The envelope checks first plan six amounts, then turn the
// plan into segments for a given pixel size.
TEST(SfEditGenerators, DisplayTextsOfEveryClass) {
    struct Case {
        int gen;
        int16_t amount;
        const char* text;
    };
    // Generator 34 shows 2^(amount / 1200): -12000 gives 2^-10, about 0.001, amount 0 gives 1.00
    // and 8000 gives about 102. The amount 32767 has its own text, INF. Generator 54 reads the 16
    // bits as unsigned, so -1 shows as 65535, while 57 keeps the sign.
    const Case cases[] = {
        {15, 0, "  0"},         {15, 1000, "100"}, {29, -5, "100"},      {34, 32767, "INF"},
        {34, -12000, " 0.001"}, {34, 0, "  1.00"}, {34, 8000, "   102"}, {8, 13508, "20005"},
        {54, -1, "65535"},      {56, 100, " 100"}, {57, -1, "  -1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GenToStr_2(c.gen, c.amount), c.text) << "gen " << c.gen << " " << c.amount;
}

TEST(SfEditGenerators, TypedTextsBecomeAmounts) {
    using E = GenEntry;
    struct Case {
        int gen;
        const char* text;
        GenEntry kind;
        int amount;
    };
    // For generator 34 the typed number goes through 1200 * log2(x): 1.5 gives 701.96, stored as
    // 702, with a comma or a point. Zero has no logarithm and is stored as amount 0, while
    // negative numbers are refused. Text that lands on the default gives Remove rather than Set.
    // Range bounds keep only their low byte, so 300 becomes 300 - 256 = 44, and a missing bound
    // becomes 0 or 127. Halves round to even: 2.5 gives 2, 3.5 gives 4.
    const Case cases[] = {
        {34, "", E::Remove, -12000},
        {34, "  ", E::Remove, -12000},
        {8, "20000", E::Remove, 13508},
        {34, "0", E::Set, 0},
        {8, "0", E::Set, 0},
        {15, "50", E::Set, 500},
        {34, "1,5", E::Set, 702},
        {34, "1.5", E::Set, 702},
        {34, "-1", E::Invalid, 0},
        {8, "-20", E::Invalid, 0},
        {0, "40000", E::Invalid, 0},
        {48, "abc", E::Ignore, 0},
        {43, "36", E::Set, MakeRange(36, 36)},
        {43, "36-", E::Set, MakeRange(36, 127)},
        {43, "-60", E::Set, MakeRange(0, 60)},
        {43, "300-20", E::Set, MakeRange(44, 20)},
        {43, "0-127", E::Remove, 32512},
        {17, "-25", E::Set, -250},
        {51, "2.5", E::Set, 2},
        {51, "3.5", E::Set, 4},
        {54, "-3", E::Set, 3},
        {56, "100", E::Remove, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("gen ") + std::to_string(c.gen) + " '" + c.text + "'");
        const GenEntryResult r = TextToGenAmount(c.gen, c.text);
        EXPECT_EQ(r.Kind, c.kind);
        // The amount matters for Set and Remove only; the 0 in the Invalid and Ignore rows is a
        // filler and is not compared.
        if (c.kind == E::Set || c.kind == E::Remove) {
            EXPECT_EQ(r.Amount, c.amount);
        }
    }
}

TEST(SfEditGenerators, SpinStepsStayWithinTheLimits) {
    struct Case {
        int gen, amount, direction, result;
        bool fine;
    };
    // The fine step grows with the amount: 8 moves by 1, 11 by 10, 120 by 50 and 10001 by 1000.
    // Without fine, 8 moves by 10. Results are held at the generator's limits, so 995 + 10 stops
    // at 1000. Direction 0 takes no step but still applies the limits, which turns 600 into 500
    // for generator 17.
    const Case cases[] = {
        {13, 8, +1, 9, true},       {13, 8, +1, 18, false},     {34, 120, +1, 170, true},
        {0, 10001, -1, 9001, true}, {34, 8000, +1, 8000, true}, {34, -12000, -1, -12000, true},
        {15, 995, +1, 1000, true},  {52, 95, +1, 99, true},     {48, 11, +1, 21, true},
        {34, 0, 0, 0, true},        {17, 600, 0, 500, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepGenAmount(c.gen, c.amount, c.direction, c.fine), c.result)
            << "gen " << c.gen << " from " << c.amount;
    EXPECT_EQ(GetUdIncrement(-100), 10);
    EXPECT_EQ(GetUdIncrement(501), 100);
}

TEST(SfEditGenerators, WriteGenSkipsSameAmountsAndRemovesDefaults) {
    RInstData inst;
    // Two entries make index 1 the last valid split, so index 2 below is out of range.
    inst.SplitIGENs.resize(2);
    EXPECT_FALSE(WriteGen(inst, 1, 34, -12000)) << "default of an absent generator";
    EXPECT_TRUE(WriteGen(inst, 1, 34, 1200));
    EXPECT_TRUE(inst.IChanged);
    // Clearing the flag lets the next check prove that writing an equal amount does not mark the
    // instrument as changed.
    inst.IChanged = false;
    EXPECT_FALSE(WriteGen(inst, 1, 34, 1200));
    EXPECT_FALSE(inst.IChanged);
    // Writing the default over a stored amount counts as a change, yet it clears the generator's
    // Set mark instead of storing -12000.
    EXPECT_TRUE(WriteGen(inst, 1, 34, -12000));
    EXPECT_FALSE(inst.SplitIGENs[1].Gens[34].Set);
    EXPECT_FALSE(WriteGen(inst, 2, 34, 0)) << "no such split";
}

// An instrument whose splits play samples with the given root keys.
struct Instrument {
    // Entry 0 stays empty as the global zone, so the first root belongs to split 1. Splits hold
    // plain pointers into samples, so a copy of this struct would still point at the original's
    // samples.
    explicit Instrument(std::initializer_list<int> roots) {
        inst.SplitIGENs.resize(roots.size() + 1);
        int i = 1;
        for (int root : roots) {
            RSampleData& s = samples.emplace_back();
            s.OriginalKey = uint8_t(root);
            inst.SplitIGENs[size_t(i++)].Sample = &s;
        }
    }
    void Range(int split, int lo, int hi) {
        SetIgen(inst.SplitIGENs[size_t(split)], gen::keyRange, MakeRange(uint8_t(lo), uint8_t(hi)));
    }
    std::pair<int, int> Suggest(int split) {
        // Starting from -1, which is no key, shows that the function wrote both bounds.
        int lo = -1, hi = -1;
        SuggestKeyRange(&inst, split, inst.SplitIGENs[size_t(split)].Sample, lo, hi);
        return {lo, hi};
    }
    // A deque keeps its elements in place when emplace_back adds more; a vector could move them
    // and leave the Sample pointers dangling.
    std::deque<RSampleData> samples;
    RInstData inst;
};

TEST(SfEditGenerators, SuggestKeyRangeFromNeighbours) {
    Instrument roots({48, 60, 72});
    // The midpoints are (48 + 60) / 2 = 54 and (60 + 72) / 2 = 66. The upper bound stops one key
    // short, at 65, so that split 3 can start at 66 without overlap.
    EXPECT_EQ(roots.Suggest(2), std::make_pair(54, 65)) << "midpoints to the roots around";
    EXPECT_EQ(roots.Suggest(3), std::make_pair(66, 76)) << "nothing above: root + 4";
    EXPECT_EQ(roots.Suggest(1), std::make_pair(0, 53)) << "nothing below: keeps 0";

    Instrument ranged({48, 60, 72});
    ranged.Range(1, 0, 50);
    ranged.Range(3, 70, 127);
    // Explicit neighbour ranges replace the midpoints: the suggestion starts one key after 50 and
    // ends one key before 70.
    EXPECT_EQ(ranged.Suggest(2), std::make_pair(51, 69)) << "neighbour ranges";

    Instrument stereo({60, 62, 72});
    stereo.samples[0].SampleLink = &stereo.samples[1];
    // The partner gets the same root as split 1, so the next root that counts is 72: (60 + 72) / 2
    // - 1 = 65.
    stereo.samples[1].OriginalKey = 60;
    EXPECT_EQ(stereo.Suggest(1), std::make_pair(0, 65)) << "the partner never limits";

    Instrument high({125});
    // Root + 4 would be 129, so the upper bound is held at 127.
    EXPECT_EQ(high.Suggest(1), std::make_pair(0, 127));
    int lo = 5, hi = 5;
    SuggestKeyRange(nullptr, 1, nullptr, lo, hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 127));
}

TEST(SfEditGenerators, EnvelopePreviewGeometry) {
    const EnvelopePlan defaults = PlanEnvelope({-12000, -12000, -12000, -12000, -12000, 0});
    EXPECT_DOUBLE_EQ(defaults.T, 1.0);
    EXPECT_EQ(defaults.M, 2) << "round(1.5) halves to even";
    EXPECT_EQ(defaults.S, 0);
    // The condition describes a solid black horizontal line of some width at the sustain level;
    // lines on the bottom edge, at 100, are exempt.
    for (const EnvelopeSegment& s : EnvelopeSegments(defaults, 200, 100))
        EXPECT_FALSE(s.Y0 == s.Y1 && s.Y0 == SustainY(defaults, 100) && s.X1 > s.X0 &&
                     s.Ink == EnvelopeInk::Black && !s.Dotted && s.Y0 != 100)
            << "no sustain segment";

    // attack 1 s, decay 2 s, release 1 s, sustain 50 dB.
    const EnvelopePlan half = PlanEnvelope({-12000, 0, -12000, 1200, 0, 500});
    EXPECT_EQ(SustainY(half, 103), 53) << "halfway down";
    // The sum is 0.001 + 1 + 0.001 + 2 * 0.5 + 1. The decay counts for half of its 2 s because it
    // stops at level 500 of 1000.
    EXPECT_NEAR(half.T, 3.002, 0.001);
    EXPECT_NEAR(half.S, 0.2 * half.T, 1e-9);
    EXPECT_EQ(half.M, 4);
    const auto segs = EnvelopeSegments(half, 400, 103);
    // The count has to hold before the fixed indexes below are read, hence ASSERT.
    ASSERT_EQ(segs.size(), 7u);
    EXPECT_EQ(segs[1].Ink, EnvelopeInk::Blue);
    EXPECT_EQ(segs[1].X1, 100);
    EXPECT_EQ(segs[5].Y0, 53);
    EXPECT_EQ(segs[5].X1 - segs[5].X0, 60) << "0.2 T at 100 px/s";
    EXPECT_EQ(segs[6].Ink, EnvelopeInk::Red);
    EXPECT_EQ(segs[6].Y1, 103);

    EXPECT_EQ(PlanEnvelope({-12000, 0, -12000, 0, 0, 1000}).S, 0) << "silence: no sustain";
}

} // namespace
} // namespace tv
