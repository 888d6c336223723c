// The key-region editor's rules: the zone list lines and their root-key order, the distribution
// of zones over a key range, the key under the mouse, and the range and root-key writes that
// follow a stereo partner.
#include "banks/generators.h"
#include "banks/sf2_model.h"
#include "banks/zone_edits.h"
#include "banks/zone_queries.h"
#include "editors/soundfont/key_region_distribution.h"
#include "editors/soundfont/key_region_geometry.h"
#include "editors/soundfont/key_region_list.h"
#include "editors/soundfont/key_region_writes.h"

#include <gtest/gtest.h>

#include <deque>

namespace tv {
namespace {

// An instrument whose zones 1.. play the given samples (null: a zone without sample).
struct Instrument {
    std::deque<RSampleData> samples;
    RInstData inst;

    RSampleData& Sample(const std::string& name, uint16_t type, int root) {
        RSampleData& s = samples.emplace_back();
        s.SName = name;
        s.SampleType = type;
        s.OriginalKey = uint8_t(root);
        return s;
    }
    static void Link(RSampleData& l, RSampleData& r) {
        l.SampleLink = &r;
        r.SampleLink = &l;
    }
    int Zone(RSampleData* s) {
        if (inst.SplitIGENs.empty()) inst.SplitIGENs.emplace_back();
        inst.SplitIGENs.emplace_back().Sample = s;
        return inst.numSplits() - 1;
    }
};

TEST(SfEditKeyRegionList, LinesNumberSamplesAndJoinStereoPairs) {
    struct Case {
        const char *left, *right, *line;
    };
    const Case cases[] = {{"Piano L", "Piano R", "01:Piano (Stereo)"},
                          {"Alto G#6(L)", "Alto G#6(R)", "01:Alto G#6(Stereo)"},
                          {"Lx", "Rx", "01:(Stereo)"}};
    for (const Case& c : cases) {
        Instrument t;
        RSampleData& l = t.Sample(c.left, smpl::Left, 60);
        RSampleData& r = t.Sample(c.right, smpl::Right, 60);
        Instrument::Link(l, r);
        t.Zone(&l);
        t.Zone(&r);
        const std::vector<KeyRegionItem> items = KeyRegionItems(t.inst);
        ASSERT_EQ(items.size(), 1u) << c.left;
        EXPECT_EQ(items[0], (KeyRegionItem{c.line, 1}));
    }

    // Right samples and zones without sample are skipped; numbers count the lines.
    Instrument t;
    RSampleData& r = t.Sample("Bass R", smpl::Right, 40);
    t.Zone(&r);
    t.Zone(nullptr);
    RSampleData& left = t.Sample("Lonely L", smpl::Left, 50); // no partner: its own name
    t.Zone(&left);
    t.Zone(&t.Sample("Flute", smpl::Mono, 72));
    EXPECT_EQ(KeyRegionItems(t.inst),
              (std::vector<KeyRegionItem>{{"01:Lonely L", 3}, {"02:Flute", 4}}));
}

TEST(SfEditKeyRegionList, RootSortUsesZoneRootThenSampleRoot) {
    Instrument t;
    t.Zone(&t.Sample("High", smpl::Mono, 90));
    const int low = t.Zone(&t.Sample("Low", smpl::Mono, 90));
    SetIgen(t.inst.SplitIGENs[size_t(low)], gen::overridingRootKey, 5);
    t.Zone(&t.Sample("Mid", smpl::Mono, 60));
    EXPECT_EQ(RootSortKey(5, "02:Low"), "00502:Low");
    EXPECT_EQ(ZoneRootKey(t.inst.SplitIGENs[size_t(low)]), 5);
    EXPECT_EQ(ZoneRootKey(RInstGenList{}), 0);
    const std::vector<KeyRegionItem> sorted = SortedByRootKey(t.inst, KeyRegionItems(t.inst));
    EXPECT_EQ(sorted, (std::vector<KeyRegionItem>{{"02:Low", 2}, {"03:Mid", 3}, {"01:High", 1}}));
}

TEST(SfEditKeyRegionDistribution, RangesFromFromToTop) {
    struct Case {
        int from, to, count;
        bool single;
        std::vector<KeySpan> spans;
    };
    const Case cases[] = {
        {36, 47, 4, false, {{36, 38}, {39, 41}, {42, 44}, {45, 47}}},
        // To not above From: the top is 127, step (127 - 100 + 1) / 3 - 1 = 8.33.
        {100, 90, 3, false, {{100, 108}, {109, 118}, {119, 127}}},
        {36, 47, 3, true, {{36, 36}, {37, 37}, {38, 38}}},
        // step 1.5: positions 0, 2.5, 5, 7.5 round halves to even.
        {0, 9, 4, false, {{0, 2}, {2, 4}, {5, 6}, {8, 9}}},
        // From 127 with To not above it: the step is 0, not an error.
        {127, 0, 2, false, {{127, 127}, {127, 127}}},
    };
    for (const Case& c : cases) {
        const int top = DistributionTop(c.from, c.to);
        const auto spans = DistributeRanges(c.from, top, c.count, c.single);
        ASSERT_TRUE(spans) << c.from << ".." << c.to;
        EXPECT_EQ(*spans, c.spans) << c.from << ".." << c.to;
    }
    EXPECT_EQ(DistributionTop(100, 90), 127);
    EXPECT_FALSE(DistributeRanges(36, 47, 20, false));
    EXPECT_FALSE(DistributeRanges(36, 47, 20, true)); // too many, whatever the key choice
}

TEST(SfEditKeyRegionGeometry, KeyUnderTheMouse) {
    const KeyRegionGeometry g(750, 100, 20); // white keys 10 pixels wide
    EXPECT_EQ(g.KeyBottom(), 80);
    struct Case {
        int x, y, key;
    };
    const Case cases[] = {
        {5, 90, 0},  // lower half: white keys only
        {10, 90, 2}, // on the C#0 boundary, lower half: D
        {10, 10, 1}, // upper half on the boundary: C#
        {13, 10, 1}, // within w/2 - 2 = 3 of it
        {14, 10, 2}, // just outside: the white key D
        {6, 10, 0},  // 4 left of the boundary: C
        {7, 10, 1},  // 3 left of it: C#
        {29, 10, 4}, // E-F has no black key: E, then F
        {30, 10, 5}, {749, 10, 127}, {-3, 90, 0}, {2000, 90, 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.KeyAt(c.x, c.y), c.key) << c.x << "," << c.y;
    EXPECT_EQ(WhiteKeysBelow(60), 35);
    EXPECT_EQ(WhiteKeysBelow(127), 74);
    EXPECT_TRUE(IsRegionBlackKey(61));
    EXPECT_FALSE(IsRegionBlackKey(64));
}

TEST(SfEditKeyRegionWrites, RangesFollowThePartnerZone) {
    Instrument t;
    t.Zone(&t.Sample("Flute", smpl::Mono, 72));
    RSampleData& l = t.Sample("Piano L", smpl::Left, 60);
    RSampleData& r = t.Sample("Piano R", smpl::Right, 60);
    Instrument::Link(l, r);
    const int left = t.Zone(&l);
    const int right = t.Zone(&r);
    const int empty = t.Zone(nullptr);

    EXPECT_EQ(SaveZoneRanges(t.inst, left, {40, 50, 10, 100}), RangeSave::WithPartner);
    for (int zone : {left, right}) {
        int16_t keys = 0, vels = 0;
        ASSERT_TRUE(GetIGENValue(t.inst.SplitIGENs[size_t(zone)], gen::keyRange, keys));
        ASSERT_TRUE(GetIGENValue(t.inst.SplitIGENs[size_t(zone)], gen::velRange, vels));
        EXPECT_EQ(uint16_t(keys), (50 << 8) | 40) << zone;
        EXPECT_EQ(uint16_t(vels), (100 << 8) | 10) << zone;
    }
    EXPECT_TRUE(t.inst.IChanged);
    EXPECT_EQ(SaveZoneRanges(t.inst, 1, {0, 127, 0, 127}), RangeSave::Own);
    EXPECT_EQ(SaveZoneRanges(t.inst, empty, {1, 2, 0, 127}), RangeSave::Nothing);
    EXPECT_FALSE(t.inst.SplitIGENs[size_t(empty)].Gens[gen::keyRange].Set);

    EXPECT_TRUE(SetOwnRootKey(l, 64));
    EXPECT_EQ(l.OriginalKey, 64);
    EXPECT_EQ(r.OriginalKey, 64);
    EXPECT_TRUE(r.Changed);
    EXPECT_FALSE(SetOwnRootKey(l, 128));
    EXPECT_EQ(l.OriginalKey, 64);
}

} // namespace
} // namespace tv
