// Where the navigation bar's buttons go from the editor's current sample, instrument and preset.
#include "banks/sf2_riff.h"
#include "editors/soundfont/browser_nav.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// A bank with a preset whose first layer plays "full" (global split + two splits on samples
// s1, s2), a preset on "globalOnly" (only its global split), and "unused" that no preset plays.
struct NavBank {
    // Owns everything the pointers below refer to. The objects sit behind unique_ptr, so the
    // pointers stay valid while the bank's vectors grow.
    TSf2Riff bank;
    RSampleData *s1, *s2;
    RInstData *full, *globalOnly, *unused;
    RPresetData *fullPreset, *globalPreset, *emptyPreset;

    // Goes from samples to instruments to presets, as each step needs the pointers made by the one
    // before.
    NavBank() {
        s1 = AddSample();
        s2 = AddSample();
        full = AddInst({nullptr, s1, s2});
        globalOnly = AddInst({nullptr});
        // Has a playable sample but no preset, so it can only be reached when it is itself the
        // current instrument.
        unused = AddInst({nullptr, s1});
        fullPreset = AddPreset(full);
        globalPreset = AddPreset(globalOnly);
        emptyPreset = AddPreset(nullptr);
    }
    RSampleData* AddSample() {
        bank.AllSamples.push_back(std::make_unique<RSampleData>());
        return bank.AllSamples.back().get();
    }
    // Each list entry becomes one split in order; the leading nullptr leaves split 0 without a
    // sample, which makes it the global one.
    RInstData* AddInst(std::initializer_list<RSampleData*> splits) {
        auto inst = std::make_unique<RInstData>();
        inst->Sf2 = &bank;
        inst->SplitIGENs = std::vector<RInstGenList>(splits.size());
        size_t i = 0;
        for (RSampleData* s : splits)
            inst->SplitIGENs[i++].Sample = s;
        bank.AllInsts.push_back(std::move(inst));
        return bank.AllInsts.back().get();
    }
    RPresetData* AddPreset(RInstData* inst) {
        auto preset = std::make_unique<RPresetData>();
        preset->Sf2 = &bank;
        // Layer 0 is the global layer and has no instrument, so a preset made with nullptr offers
        // no layer that leads to an instrument.
        preset->Layers.resize(inst ? 2 : 1);
        if (inst) preset->Layers[1].Inst = inst;
        bank.AllPresets.push_back(std::move(preset));
        return bank.AllPresets.back().get();
    }
};

TEST(SfEditBrowserNav, SamplesButtonTargets) {
    NavBank b;
    struct Case {
        const char* name;
        bool hasBank;
        RSampleData* sample;
        RInstData* inst;
        RPresetData* preset;
        // What the callback returns as the grid's selected split. It indexes SplitIGENs, where 0
        // is the global split, so 2 in "full" means s2.
        int gridSplit;
        SamplesNavKind kind;
        // The instrument the choice should name. It can be set while target is null, as with an
        // instrument that has only its global split.
        RInstData* instrument;
        RSampleData* target;
    };
    // A current sample wins over everything, then the current instrument, then the preset's first
    // one. A split number of 0 is raised to 1, but 7 in an instrument whose last split is 2 gives
    // None and not the samples branch.
    const Case cases[] = {
        {"no bank", false, b.s1, b.full, b.fullPreset, 1, SamplesNavKind::None, nullptr, nullptr},
        {"current sample", true, b.s2, b.full, nullptr, 1, SamplesNavKind::Sample, nullptr, b.s2},
        {"preset only: its first instrument's selected split", true, nullptr, nullptr, b.fullPreset,
         2, SamplesNavKind::Sample, b.full, b.s2},
        {"grid split below 1 counts as 1", true, nullptr, b.full, nullptr, 0,
         SamplesNavKind::Sample, b.full, b.s1},
        {"only a global split", true, nullptr, nullptr, b.globalPreset, 1,
         SamplesNavKind::SamplesBranch, b.globalOnly, nullptr},
        {"nothing current", true, nullptr, nullptr, nullptr, 1, SamplesNavKind::SamplesBranch,
         nullptr, nullptr},
        {"preset without instrument", true, nullptr, nullptr, b.emptyPreset, 1,
         SamplesNavKind::SamplesBranch, nullptr, nullptr},
        {"grid split past the end", true, nullptr, b.full, nullptr, 7, SamplesNavKind::None, b.full,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays null when the choice is made without asking the grid, as for a current sample.
        RInstData* asked = nullptr;
        const SamplesNavChoice got =
            ChooseSamplesTarget(c.hasBank, c.sample, c.inst, c.preset, [&](RInstData* inst) {
                asked = inst;
                return c.gridSplit;
            });
        EXPECT_EQ(got.Kind, c.kind);
        EXPECT_EQ(got.Instrument, c.instrument);
        EXPECT_EQ(got.Sample, c.target);
        // The grid is asked only about the instrument it is to show.
        if (asked) EXPECT_EQ(asked, c.instrument);
    }
}

// The current object always wins, and the link is followed only when there is none. An instrument
// is looked up through the preset's layers, a preset by searching for one that plays the
// instrument.
TEST(SfEditBrowserNav, InstrumentAndPresetButtonsFallBackToLinkedObjects) {
    NavBank b;
    EXPECT_EQ(ChooseInstrumentTarget(nullptr, b.fullPreset), b.full);
    EXPECT_EQ(ChooseInstrumentTarget(b.unused, b.fullPreset), b.unused);
    EXPECT_EQ(ChooseInstrumentTarget(nullptr, b.emptyPreset), nullptr);
    EXPECT_EQ(ChoosePresetTarget(nullptr, b.globalOnly), b.globalPreset);
    // emptyPreset does not play "full", yet it is kept: the current preset is not checked against
    // the instrument.
    EXPECT_EQ(ChoosePresetTarget(b.emptyPreset, b.full), b.emptyPreset);
    EXPECT_EQ(ChoosePresetTarget(nullptr, b.unused), nullptr);
}

// Focus on the presets branch, a preset or a layer is kept, even when no preset node exists, as
// the last row shows. From any other focus the first preset is taken, or the branch itself if
// there is none.
TEST(SfEditBrowserNav, PresetsButtonWithoutPresetPicksANode) {
    struct Case {
        TNodeType focused;
        bool hasPresetNode;
        PresetsNavNode expected;
    };
    const Case cases[] = {
        {nPresets, true, PresetsNavNode::Focused},  {nPreset, true, PresetsNavNode::Focused},
        {nLayer, true, PresetsNavNode::Focused},    {nSample, true, PresetsNavNode::FirstPreset},
        {nNone, true, PresetsNavNode::FirstPreset}, {nSplit, false, PresetsNavNode::PresetsBranch},
        {nPresets, false, PresetsNavNode::Focused},
    };
    // Streams the focused type, so that a failure tells which row it came from.
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePresetsNode(c.focused, c.hasPresetNode), c.expected) << int(c.focused);
}

} // namespace
} // namespace tv
