// The wave editor's rules: the working header of a loaded sample, the grid texts, the commits of
// typed correction, root key and loop points, the values a split applies to the sample and the
// bounds of "Trim to loop".
#include "banks/generators.h"
#include "editors/soundfont/wave_edit_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace tv {
namespace {

// The header is loaded with values a file may hold but the editor cannot show: 255 as root key
// falls back to 60, while 127 is still taken. A loop point of 0x7FFFFFFF or more counts as absent,
// so 0x7FFFFFFE is the largest one shown.
TEST(SfEditWavePageRules, HeaderLoadTypeTextsAndLoopMarks) {
    RSampleData s;
    s.NumSamples = 5000;
    s.Startloop = 100;
    s.Endloop = 0x7FFFFFFF;
    s.OriginalKey = 255;
    s.Correction = -7;
    s.SampleType = 32770;
    s.Indx = 12;
    const RSampleDataX x = WorkingHeader(s);
    EXPECT_EQ(x.NumSamples, 5000u);
    EXPECT_EQ(x.Index, 12);
    EXPECT_EQ(x.Correction, -7);
    EXPECT_EQ(ValidRootKey(x.OriginalKey), 60);
    EXPECT_EQ(ValidRootKey(127), 127);
    EXPECT_EQ(StoredLoopPoint(s.Startloop), 100);
    EXPECT_FALSE(StoredLoopPoint(s.Endloop));
    EXPECT_FALSE(StoredLoopPoint(0xFFFFFFFF));
    EXPECT_EQ(StoredLoopPoint(0x7FFFFFFE), 0x7FFFFFFE);
    // The ROM types are the plain ones plus 32768. The text goes by the exact value and not by
    // single bits, so 3, which is Right and Mono together, has none.
    const std::map<int, std::string> types = {{1, "Mono"},
                                              {2, "Right"},
                                              {4, "Left"},
                                              {8, "Linked"},
                                              {32769, "ROM, Mono"},
                                              {32770, "ROM, Right"},
                                              {32772, "ROM, Left"},
                                              {32776, "ROM, Linked"},
                                              {3, ""},
                                              {0, ""}};
    for (const auto& [type, text] : types)
        EXPECT_EQ(SampleTypeText(uint16_t(type)), text) << type;
    // The ROM test is a threshold and not a bit test: 200 already counts, 199 does not.
    EXPECT_TRUE(IsRomSample(32770));
    EXPECT_TRUE(IsRomSample(200));
    EXPECT_FALSE(IsRomSample(199));
}

// The flag only shifts the octave number in the name by two, C5 against C3 for key 60. The
// frequency stays the same.
TEST(SfEditWavePageRules, RootKeyTextsAndFrequencies) {
    EXPECT_NEAR(KeyFrequency(69), 440.0, 1e-9);
    EXPECT_NEAR(KeyFrequency(57), 220.0, 1e-9);
    EXPECT_EQ(RootKeyText(60, KeyFrequency(60), false), "60 (C5=261.6Hz)");
    EXPECT_EQ(RootKeyText(60, KeyFrequency(60), true), "60 (C3=261.6Hz)");
    EXPECT_EQ(SplitRootKeyText(69, true), "69 (A3)");
    // One cent up is the factor 1.000577789; 6900 cents above 8.176 Hz is close to 440 Hz.
    EXPECT_NEAR(TunedFrequency(69, 0), 440.0, 0.05);
    // A correction of 100 cents is one semitone, so key 69 raised by it must meet key 70.
    EXPECT_NEAR(TunedFrequency(69, 100), TunedFrequency(70, 0), 1e-9);
    EXPECT_EQ(LoopText(8, 900), "8 - 900");
}

// The three commits treat bad input differently: a correction comes back empty, a root key returns
// the key that was set before, and a loop gives no points.
TEST(SfEditWavePageRules, CommitsOfTypedValues) {
    struct Corr {
        const char* text;
        std::optional<int> taken;
    };
    // Both limits are exclusive: 119 and -119 are taken, 120 and -120 refused. Blanks around the
    // number do no harm.
    for (const Corr& c : {Corr{"120", {}}, Corr{"-120", {}}, Corr{"x", {}}, Corr{"119", 119},
                          Corr{"-119", -119}, Corr{" 5 ", 5}, Corr{"", {}}})
        EXPECT_EQ(CommitCorrection(c.text), c.taken) << c.text;
    struct Key {
        const char* text;
        int key;
    };
    // 64 is the key before the edit, so finding it again means that the text was refused. Keys
    // from 1 to 127 are taken; 0 is not.
    for (const Key& k : {Key{"0", 64}, Key{"128", 64}, Key{"abc", 64}, Key{"1", 1}, Key{"127", 127},
                         Key{"72", 72}})
        EXPECT_EQ(CommitRootKey(k.text, 64), k.key) << k.text;
    struct Loop {
        const char* text;
        std::optional<std::pair<int64_t, int64_t>> points;
    };
    // The end is cut to the last value of the sample, 4999 for a length of 5000, while a reversed
    // range is refused and not swapped. The blanks around the dash are optional.
    const Loop loops[] = {
        {"100 - 900", std::pair<int64_t, int64_t>{100, 900}},
        {"-5", std::nullopt},
        {"a - b", std::pair<int64_t, int64_t>{0, 0}},
        {"900 - 100", std::nullopt},
        {"100 - 99999999", std::pair<int64_t, int64_t>{100, 4999}},
        {"500 - 500", std::nullopt},
        {"12345", std::nullopt},
        {"10-20", std::pair<int64_t, int64_t>{10, 20}},
    };
    for (const Loop& l : loops) {
        const std::optional<LoopPoints> p = CommitLoop(l.text, 5000);
        // Presence is compared first and with ASSERT, so that *l.points below is read only when
        // both sides hold a value.
        ASSERT_EQ(p.has_value(), l.points.has_value()) << l.text;
        if (p) {
            EXPECT_EQ(std::make_pair(p->Start, p->End), *l.points) << l.text;
        }
    }
}

// Supplies split generators from a map. One that is not in the map gives nullopt and so stays
// distinct from one that is set to 0.
class Gens : public SplitGens {
public:
    std::optional<int> Gen(int g) const override {
        const auto at = set.find(g);
        return at == set.end() ? std::nullopt : std::optional<int>(at->second);
    }
    std::map<int, int> set;
};

// One Gens object serves all steps. Assigning "set" replaces the whole map, so no generator from
// an earlier step has an effect on a later one.
TEST(SfEditWavePageRules, ValuesASplitAppliesToTheSample) {
    RSampleDataX working;
    working.Startloop = 1000;
    working.Endloop = 3000;
    Gens g;
    // A coarse step is 32768 values: 2 * 32768 + 5 = 65541.
    g.set = {{gen::startAddrsCoarseOffset, 2}, {gen::startAddrsOffset, 5}};
    SplitView v = ComputeSplitView(g, working, 100000, false);
    EXPECT_EQ(v.StartOffset, 65541);
    EXPECT_TRUE(v.StartShown);
    EXPECT_FALSE(v.RegionApplies);
    EXPECT_EQ(v.WorkingLength, 100000u);
    EXPECT_FALSE(v.HasSplitLoopOffsets);
    EXPECT_FALSE(v.Looped);
    // The region applies only while the start lies before the stop position.
    v = ComputeSplitView(g, working, 100000, true);
    EXPECT_TRUE(v.RegionApplies);
    // Start and stop both count as part of the region, hence the + 1: 34460 values.
    EXPECT_EQ(v.WorkingLength, 100000u - 65541u + 1);
    // Now the start at 65541 lies beyond the 60000 values, so the region is dropped and the full
    // length remains.
    v = ComputeSplitView(g, working, 60000, true);
    EXPECT_FALSE(v.RegionApplies);
    EXPECT_EQ(v.WorkingLength, 60000u);
    g.set = {{gen::endAddrsOffset, -100},
             {gen::sampleModes, 1},
             {gen::overridingRootKey, 61},
             {gen::coarseTune, -3},
             {gen::fineTune, 7}};
    v = ComputeSplitView(g, working, 5000, true);
    EXPECT_TRUE(v.StopShown);
    // The end offset counts back from the length: 5000 - 100 = 4900. With no start offset the
    // region runs from 0 to 4900, which makes 4901 values.
    EXPECT_EQ(v.StopPosition, 4900);
    EXPECT_EQ(v.WorkingLength, 4901u);
    EXPECT_EQ(v.Looped, true);
    EXPECT_EQ(v.RootKey, 61);
    EXPECT_EQ(v.CoarseTune, -3);
    EXPECT_EQ(v.FineTune, 7);
    // Loop offsets show only when they move a loop point.
    g.set = {{gen::startloopAddrsOffset, 0}, {gen::endloopAddrsCoarseOffset, 0}};
    EXPECT_FALSE(ComputeSplitView(g, working, 5000, false).HasSplitLoopOffsets);
    g.set = {
        {gen::startloopAddrsOffset, 4}, {gen::endloopAddrsCoarseOffset, 1}, {gen::sampleModes, 0}};
    v = ComputeSplitView(g, working, 50000, false);
    EXPECT_TRUE(v.HasSplitLoopOffsets);
    // The split's offsets are added to the sample's own loop of 1000 to 3000: 4 fine steps on the
    // start, one coarse step of 32768 on the end.
    EXPECT_EQ(v.SplitLoopStart, 1004);
    EXPECT_EQ(v.SplitLoopEnd, 3000 + 32768);
    EXPECT_EQ(v.Looped, false);
}

// With the loop start at 0 and a length of 1000, the end must lie more than 100 values after the
// start and may not go past 991. Each limit is tested on both sides.
TEST(SfEditWavePageRules, TrimToLoopBounds) {
    EXPECT_FALSE(TrimToLoopAllowed(0, 100, 1000));
    EXPECT_TRUE(TrimToLoopAllowed(0, 101, 1000));
    EXPECT_TRUE(TrimToLoopAllowed(0, 991, 1000));
    EXPECT_FALSE(TrimToLoopAllowed(0, 992, 1000));
}

// Both points have to agree, so an end that is off by one value is enough to fail. A missing
// partner counts as no match.
TEST(SfEditWavePageRules, LinkLoopMatchesOnlyEqualPoints) {
    RSampleData a, b;
    a.Startloop = b.Startloop = 10;
    a.Endloop = b.Endloop = 20;
    EXPECT_TRUE(LinkLoopMatches(a, &b));
    b.Endloop = 21;
    EXPECT_FALSE(LinkLoopMatches(a, &b));
    EXPECT_FALSE(LinkLoopMatches(a, nullptr));
}

} // namespace
} // namespace tv
