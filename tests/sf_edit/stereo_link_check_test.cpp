// The stereo link check and relink rules: what the check reports for sound, repaired and
// missing links, and the left/right types a relink or a removed link leaves.
#include "banks/sf2_riff.h"
#include "editors/soundfont/stereo_link_check.h"
#include "platform/file_util.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::ModelBank;

struct Pair {
    RSampleData& left;
    RSampleData& right;
};

// Three samples, so the bank's search runs: "Piano L", "Piano R" and "Organ".
Pair PianoBank(ModelBank& mb) {
    RSampleData& l = mb.AddSample(100);
    RSampleData& r = mb.AddSample(100);
    mb.AddSample(100).SName = "Organ";
    l.SName = "Piano L";
    r.SName = "Piano R";
    return {l, r};
}

TEST(SfEditLinks, CheckReportsSoundRepairedAndMissingLinks) {
    test::ScriptedUi ui;
    {
        ModelBank mb;
        Pair p = PianoBank(mb);
        LinkSamples(p.left, p.right);
        const LinkCheckResult r = CheckStereoLink(mb.Bank(), p.left, false);
        EXPECT_TRUE(r.Ran && r.Found && !r.NewLink);
        EXPECT_EQ(r.Status, "OK");
        EXPECT_EQ(r.Text, "L-R stereo pair link was OK");
    }
    {
        ModelBank mb;
        Pair p = PianoBank(mb);
        p.right.SampleType = smpl::Right; // link missing, the partner found by name
        const LinkCheckResult r = CheckStereoLink(mb.Bank(), p.right, false);
        EXPECT_TRUE(r.Found && r.NewLink);
        EXPECT_EQ(r.Status, "*New link*");
        EXPECT_EQ(p.right.SampleLink, &p.left);
    }
    {
        ModelBank mb;
        Pair p = PianoBank(mb);
        p.left.SName = "Strings";
        p.right.SampleType = smpl::Right;
        const LinkCheckResult r = CheckStereoLink(mb.Bank(), p.right, false);
        EXPECT_FALSE(r.Found);
        EXPECT_EQ(r.Status, "Not found!");
        EXPECT_EQ(r.Text, "Could not find the linked sample!");
    }
    {
        ModelBank mb;
        Pair p = PianoBank(mb);
        EXPECT_FALSE(CheckStereoLink(mb.Bank(), p.left, false).Ran); // mono, quiet: nothing
        EXPECT_TRUE(CheckStereoLink(mb.Bank(), p.left, true).Ran);   // "Find" searches
    }
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(SfEditLinks, RelinkTypeRules) {
    struct Row {
        uint16_t target, chosen, targetAfter, chosenAfter;
    };
    const Row rows[] = {
        {smpl::Mono, smpl::Mono, smpl::Right, smpl::Left},
        {smpl::Mono, smpl::Right, smpl::Left, smpl::Right},
        {smpl::Mono, smpl::Left, smpl::Right, smpl::Left},
        {smpl::Left, smpl::Left, smpl::Left, smpl::Right},
        {smpl::Right, smpl::Mono, smpl::Right, smpl::Left},
        {smpl::Left, smpl::Right, smpl::Left, smpl::Right},
    };
    for (const Row& row : rows) {
        RSampleData t, c;
        t.SampleType = row.target;
        c.SampleType = row.chosen;
        LinkSamples(t, c);
        EXPECT_EQ(t.SampleLink, &c);
        EXPECT_EQ(c.SampleLink, &t);
        EXPECT_EQ(t.SampleType, row.targetAfter);
        EXPECT_EQ(c.SampleType, row.chosenAfter);
    }
    RSampleData l, r;
    l.SampleType = smpl::Left;
    r.SampleType = smpl::Right;
    LinkSamples(l, r);
    RemoveSampleLink(l);
    EXPECT_EQ(l.SampleLink, nullptr);
    EXPECT_EQ(r.SampleLink, nullptr);
    EXPECT_EQ(l.SampleType, smpl::Mono);
    EXPECT_EQ(r.SampleType, smpl::Mono);
}

TEST(SfEditLinks, FluidPairsAreRepairedThenKept) {
    const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!FileExists(fluid)) GTEST_SKIP() << "FluidR3_GM missing";
    test::ScriptedUi ui;
    auto bank = TSf2Riff::Create(fluid, false, false);
    ASSERT_NE(bank->FileType, ftype::Unreadable);
    RSampleData* left = nullptr;
    RSampleData* right = nullptr;
    for (auto& s : bank->AllSamples) {
        if (s->SName == "Alto G#6(L)") left = s.get();
        if (s->SName == "Alto G#6(R)") right = s.get();
    }
    ASSERT_TRUE(left && right);
    // The file names sample 0 as the link of both channels: the check of one repairs the pair
    // by name, that of the other then finds it sound.
    EXPECT_EQ(CheckStereoLink(*bank, *right, false).Status, "*New link*");
    EXPECT_EQ(left->SampleLink, right);
    EXPECT_EQ(right->SampleLink, left);
    EXPECT_EQ(left->SampleType, smpl::Left);
    EXPECT_EQ(right->SampleType, smpl::Right);
    EXPECT_EQ(CheckStereoLink(*bank, *left, false).Status, "OK");
    EXPECT_EQ(CheckStereoLink(*bank, *right, false).Status, "OK");
    EXPECT_TRUE(ui.Texts().empty());
}

} // namespace
} // namespace tv
