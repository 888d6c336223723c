// Stereo links: names that pair, identical names played together, one sample's partner found or
// not, and the whole-bank repair with its problem and pair lists.
#include "banks/stereo_links.h"
#include "tests/support/model_bank.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::ModelBank;

// Only name, type and rate vary, the values these tests pair by. Tests keep the returned reference
// while adding more samples, so AddSample must not move earlier ones.
RSampleData& Named(ModelBank& m, const std::string& name, uint16_t type = smpl::Mono,
                   uint32_t rate = 44100) {
    RSampleData& s = m.AddSample(10, 0, 0, 60, rate);
    s.SName = name;
    s.SampleType = type;
    return s;
}

TEST(StereoLinkNames, PairsDifferInOneLetterLOrR) {
    struct Case {
        const char* a;
        const char* b;
        bool pair;
        bool aIsLeft;
    };
    // Letter case is ignored, and the L or R must be the only difference: StrL1 and StrR2 differ
    // in two places, Str LR is longer, and A and B name no side. Equal names alone are not enough
    // when no instrument plays them.
    const Case cases[] = {{"Str L", "Str R", true, true},   {"strr", "STRL", true, false},
                          {"StrL1", "StrR2", false, false}, {"Str L", "Str LR", false, false},
                          {"Str A", "Str B", false, false}, {"Str", "Str", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // A new bank for each case keeps links and types from leaking into the next one.
        ModelBank m;
        RSampleData& a = Named(m, c.a);
        RSampleData& b = Named(m, c.b);
        EXPECT_EQ(CompareNames(m.Bank(), a, b), c.pair);
        if (!c.pair) {
            EXPECT_EQ(a.SampleLink, nullptr);
            continue;
        }
        EXPECT_EQ(a.SampleLink, &b);
        EXPECT_EQ(b.SampleLink, &a);
        // Both samples start as Mono, so the sides come from the letters: strr becomes Right and
        // STRL Left.
        EXPECT_EQ(a.SampleType, c.aIsLeft ? smpl::Left : smpl::Right);
        EXPECT_EQ(b.SampleType, c.aIsLeft ? smpl::Right : smpl::Left);
    }
}

TEST(StereoLinkNames, IdenticalNamesPairWhenPlayedTogetherWithEqualKeyRanges) {
    ModelBank m;
    RSampleData& a = Named(m, "Pad", smpl::Left);
    RSampleData& b = Named(m, "pad");
    RInstData& inst = m.AddInstrument();
    ModelBank::AddSplit(inst, &a, {{gen::keyRange, MakeRange(0, 60)}});
    ModelBank::AddSplit(inst, &b, {{gen::keyRange, MakeRange(0, 61)}});
    EXPECT_FALSE(CompareNames(m.Bank(), a, b));
    // Entry 2 is the split of b. Its range 0-61 becomes 0-60, the same as that of a, and this
    // alone turns the refusal into a pair.
    inst.SplitIGENs[2].Gens[gen::keyRange].Amount = MakeRange(0, 60);
    EXPECT_TRUE(CompareNames(m.Bank(), a, b));
    // The names give no side here, so b takes the one opposite to the Left of a.
    EXPECT_EQ(b.SampleType, smpl::Right);
    EXPECT_EQ(a.SampleLink, &b);
}

TEST(StereoLinkOne, APartnerIsConfirmedFoundOrMissing) {
    ModelBank m;
    RSampleData& mono = Named(m, "Bass");
    RSampleData& l = Named(m, "Str L", smpl::Left);
    Named(m, "Str R", smpl::Right, 22050); // another rate: no partner
    RSampleData& r = Named(m, "Str R", smpl::Right);
    // A start value that no call returns shows that count is overwritten, not added to.
    int count = 9;
    std::vector<std::string> pairs;
    // A mono sample needs no partner, so the result is false with count 0 and no pair is listed.
    EXPECT_FALSE(FindStereoLink(m.Bank(), &mono, count, nullptr, &pairs));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(FindStereoLink(m.Bank(), &l, count, nullptr, &pairs));
    // 1 means a link was newly made; a link that already stood gives true with 0, as the repeated
    // call below shows.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(l.SampleLink, &r);
    EXPECT_EQ(r.SampleLink, &l);
    // One entry proves that neither the mono call nor the 22050 Hz sample of the same name added a
    // pair.
    EXPECT_EQ(pairs, std::vector<std::string>{"Str L - Str R"});
    EXPECT_TRUE(FindStereoLink(m.Bank(), &l, count, nullptr, nullptr)); // confirmed
    EXPECT_EQ(count, 0);
    RSampleData& lost = Named(m, "Lost L", smpl::Left);
    EXPECT_FALSE(FindStereoLink(m.Bank(), &lost, count, nullptr, nullptr));
    // -1 tells a missing partner from the mono case, which also returns false but with 0.
    EXPECT_EQ(count, -1);

    // With a single sample in the bank there is nothing to pair with, so the same Lost L gives
    // true and 0 instead of false and -1.
    ModelBank small;
    RSampleData& only = Named(small, "Lost L", smpl::Left);
    EXPECT_TRUE(FindStereoLink(small.Bank(), &only, count, nullptr, nullptr));
    EXPECT_EQ(count, 0);
}

TEST(StereoLinkAll, SoundPairsStayAndTheOthersArePairedOrListed) {
    ModelBank m;
    RSampleData& a = Named(m, "Piano L", smpl::Left);
    RSampleData& b = Named(m, "Piano R", smpl::Right);
    a.SampleLink = &b;
    b.SampleLink = &a;
    RSampleData& c = Named(m, "Str l", smpl::Left);
    Named(m, "Bass"); // mono: not searched
    // Left as Mono on purpose: such a sample is not searched for itself, but it can still be found
    // as a partner and then gets its side.
    RSampleData& e = Named(m, "Str r");
    RSampleData& f = Named(m, "Horn R", smpl::Right);
    // A pair with unrelated names that an instrument plays with equal key ranges stays.
    RSampleData& g = Named(m, "Up", smpl::Left);
    RSampleData& h = Named(m, "Down", smpl::Right);
    g.SampleLink = &h;
    h.SampleLink = &g;
    RInstData& inst = m.AddInstrument();
    // Neither split has a key range of its own, so the two count as equal.
    ModelBank::AddSplit(inst, &g);
    ModelBank::AddSplit(inst, &h);
    m.Bank().AllSamples[3]->Indx = 77; // renumbered by the pass

    int count = 0;
    std::vector<std::string> problems, pairs;
    // A null sample asks for the pass over the whole bank. It returns false because Horn R stays
    // without a partner.
    EXPECT_FALSE(FindStereoLink(m.Bank(), nullptr, count, &problems, &pairs));
    // Only the new Str link counts; the Piano and Up/Down pairs were sound already.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(c.SampleLink, &e);
    EXPECT_EQ(e.SampleType, smpl::Right);
    EXPECT_EQ(pairs, std::vector<std::string>{"Str l - Str r"});
    // Problem names are listed in lower case, while pair names keep their spelling.
    EXPECT_EQ(problems, std::vector<std::string>{"horn r"});
    EXPECT_EQ(a.SampleLink, &b);
    EXPECT_EQ(g.SampleLink, &h);
    EXPECT_EQ(f.SampleLink, nullptr);
    EXPECT_EQ(m.Bank().AllSamples[3]->Indx, 3);

    // Once repaired, nothing is left to do.
    f.SampleType = smpl::Mono;
    problems.clear();
    EXPECT_TRUE(FindStereoLink(m.Bank(), nullptr, count, &problems, nullptr));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(problems.empty());
}

} // namespace
} // namespace tv
