// The editor's slot rules: which commands a focused node allows, the slot list's texts, which
// banks the editor holds, how a slot's bank goes back, and the close question.
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/close_question.h"
#include "editors/soundfont/command_states.h"
#include "editors/soundfont/editor_slots.h"
#include "editors/soundfont/key_range_pictures.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

TEST(SfEditWindowRules, EnableItemsFollowsTheFocusedNode) {
    const SlotContent tab{0, true, true, true, true};
    const SlotContent browser{4, true, false, false, true};
    struct Case {
        const char* name;
        SlotContent slot;
        TNodeType type;
        // For splits and layers, index 0 is the global entry, which cannot be deleted, while a
        // higher index can. Nodes without a list position use -1.
        int slIndex;
        bool copy, editName, newSplits, newLayer, del, save;
    };
    const Case cases[] = {
        {"root", tab, nPresets, -1, false, false, false, false, false, true},
        {"sample", tab, nSample, 3, true, true, false, false, true, true},
        {"instrument", tab, nInstrument, -1, true, true, true, false, true, true},
        {"global zone", tab, nSplit, 0, true, false, true, false, false, true},
        {"zone", tab, nSplit, 2, true, false, true, false, true, true},
        {"global layer", tab, nLayer, 0, true, false, false, true, false, true},
        {"layer", tab, nLayer, 1, true, false, false, true, true, true},
        {"browser preset", browser, nPreset, -1, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorCommandStates s = EnableItems(true, c.slot, FocusedNode{c.type, c.slIndex});
        EXPECT_EQ(s.Copy, c.copy);
        EXPECT_EQ(s.EditName, c.editName);
        EXPECT_EQ(s.NewSplits, c.newSplits);
        EXPECT_EQ(s.NewLayer, c.newLayer);
        EXPECT_EQ(s.Delete, c.del);
        EXPECT_EQ(s.Save, c.save);
    }
    // A sample node in this slot allows Copy when the first argument is true, as the table shows,
    // so the commands being off here comes from that argument alone.
    const EditorCommandStates off = EnableItems(false, tab, FocusedNode{nSample, 1});
    EXPECT_FALSE(off.CloseSf2 || off.Copy || off.Save || off.NavPresets || off.NavSamples);
    // This differs from tab in its second flag alone. NavSamples goes off with it, while
    // NavPresets and CloseSf2 stay on.
    const EditorCommandStates noSamples = EnableItems(true, {0, true, false, true, true}, {});
    EXPECT_FALSE(noSamples.NavSamples);
    EXPECT_TRUE(noSamples.NavPresets && noSamples.CloseSf2);
}

TEST(SfEditWindowRules, TreePopupFollowsTheFocusedNodeAndInstrument) {
    // The items enabled beside the new-item ones: S "New Instrument Splits", A "Arrange
    // Instrument Splits", L "New Preset Layers", I "Change Instrument for Layer", K "Check and
    // fix L-R links".
    struct Case {
        const char* name;
        TreePopupFacts facts; // focused, under Presets, samples, instruments, presets, current
                              // instrument, its splits
        std::string enabled;
    };
    // Arranging needs more than two splits: the instrument with three gives "SAK", the split node
    // with two gives "SK". Without samples even the link check is off, although three splits are
    // given.
    const Case cases[] = {
        {"preset", {nPreset, true, true, true, true, true, 3}, "LK"},
        {"preset of an empty list", {nPreset, true, true, true, false, true, 3}, "K"},
        {"layer", {nLayer, false, true, true, true, true, 3}, "IK"},
        {"instrument of three splits", {nInstrument, false, true, true, true, true, 3}, "SAK"},
        {"split of two", {nSplit, false, true, true, true, true, 2}, "SK"},
        {"no current instrument", {nInstrument, false, true, true, true, false, 0}, "K"},
        {"no samples", {nSample, false, false, true, true, true, 3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TreePopupCommandStates s = PopupStatesWithBank(c.facts);
        std::string enabled;
        // Letters are appended in this order, so the expected strings must list them as S, A, L,
        // I, K.
        for (auto [on, letter] :
             {std::pair{s.NewSplits, 'S'}, std::pair{s.ArrangeSplits, 'A'},
              std::pair{s.NewLayers, 'L'}, std::pair{s.ChangeLayerInstrument, 'I'},
              std::pair{s.CheckLRLinks, 'K'}})
            if (on) enabled += letter;
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_TRUE(s.NewPresetAndInstrument);
        // The caption goes with NewLayers rather than with the node type: a preset gets the long
        // text, but a preset node with an empty preset list gets the short one.
        EXPECT_EQ(std::string(s.RenameCaption),
                  s.NewLayers ? "Edit name (and Bank:Preset)" : "Edit name");
    }
}

TEST(SfEditWindowRules, SlotListTexts) {
    TSf2Riff bank;
    bank.FileName = "/banks/Piano Set.sf2";
    // The slot index counts from 0 and the shown number from 1. Folder and extension are dropped
    // from the name.
    EXPECT_EQ(SlotListText(0, &bank), "1: Piano Set");
    bank.FChanged = true;
    EXPECT_EQ(SlotListText(2, &bank), "3: Piano Set [changed]");
    EXPECT_EQ(SlotListText(3, nullptr), "4: empty");
    bank.FileName = "/banks/";
    EXPECT_EQ(SlotListText(1, &bank), "???");
}

TEST(SfEditWindowRules, InUseCountsTheBankTabsOnlyAndReleaseFollowsOwnership) {
    TSoundFontSlots slots;
    TSf2Riff shown, browsed;
    // Sf2File alone is set here, not Own, so the slots refer to these local banks without owning
    // them.
    slots[3].Sf2File = &shown;
    slots[kBrowserSlot].Sf2File = &browsed;
    EXPECT_TRUE(slots.InUse(&shown));
    EXPECT_FALSE(slots.InUse(&browsed));
    // A slot without a bank has a null Sf2File, so a plain pointer comparison would wrongly report
    // null as in use.
    EXPECT_FALSE(slots.InUse(nullptr));

    shown.FileName = "/banks/a.sf2";
    // The "." step is removed before paths are compared, so this finds slot 3, while a different
    // letter case does not match.
    EXPECT_EQ(slots.TabShowing("/banks/./a.sf2"), 3);
    EXPECT_EQ(slots.TabShowing("/banks/A.sf2"), -1); // identity is exact

    // The editor's own bank is freed; the slot empties.
    auto own = std::make_unique<TSf2Riff>();
    // The raw pointer must be taken before the move, which leaves own null.
    slots[1].Sf2File = own.get();
    slots[1].Own = std::move(own);
    TSf2Pool pool;
    slots.Release(1, pool);
    EXPECT_EQ(slots[1].Sf2File, nullptr);
    EXPECT_EQ(slots[1].Own, nullptr);
}

TEST(SfEditWindowRules, CloseQuestionAnswers) {
    TSf2Riff bank;
    bank.FileName = "/banks/a.sf2";
    TSoundFontData slot;
    slot.Sf2File = &bank;
    test::ScriptedUi ui;
    int saves = 0;
    // The callback counts its calls and, through the comma operator, returns the save result,
    // where 0 means success. An unchanged bank may close without a question.
    EXPECT_TRUE(CanCloseFile(slot, [&](TSf2Riff&) { return ++saves, 0; })); // unchanged
    EXPECT_TRUE(ui.shown.empty());

    bank.FChanged = true;
    // These two fields bring the NOTE line into the question checked at the end.
    slot.SnapShotFile = "/banks/a[1].snap";
    slot.SnapShotSaved = true;
    struct Case {
        int answer, saveResult;
        bool expected;
        int saves;
    };
    // Yes is the one answer that runs the save, and then the bank may close only on result 0. No
    // closes without saving, and Cancel keeps the bank open.
    const Case cases[] = {
        {mrNo, 0, true, 0},    {mrCancel, 0, false, 0},
        {mrYes, 0, true, 1},   {mrYes, 5, false, 1}, // failed save keeps the bank
        {mrYes, -1, false, 1},                       // cancelled save too
    };
    for (const Case& c : cases) {
        // The lambda shares this counter between cases, so it starts again from 0 for each.
        saves = 0;
        ui.Answer({c.answer});
        EXPECT_EQ(CanCloseFile(slot, [&](TSf2Riff&) { return ++saves, c.saveResult; }), c.expected);
        EXPECT_EQ(saves, c.saves);
    }
    // Stops the test before shown[0] is read from an empty list.
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].caption, "Save SoundFont?");
    EXPECT_EQ(ui.shown[0].text, "The SoundFont\n\"/banks/a.sf2\"\nhas changed! Do you want to "
                                "save the changes?\nNOTE: A Snapshot was saved recently!");
    EXPECT_EQ(ui.shown[0].buttons, unsigned(mbYes | mbNo | mbCancel));
}

TEST(SfEditWindowRules, KeyRangeBoxesScaleKeysAndVelocities) {
    RInstData inst;
    // Entry 0 acts as the global zone, so the boxes for entries 1 and 2 come back as 0 and 1.
    inst.SplitIGENs.resize(3);
    inst.SplitIGENs[1].Gens[gen::keyRange] = {MakeRange(60, 60), 1};
    inst.SplitIGENs[2].Gens[gen::keyRange] = {MakeRange(0, 63), 1};
    inst.SplitIGENs[2].Gens[gen::velRange] = {MakeRange(64, 127), 1};
    // A width of 256 over 128 keys gives 2 pixels per key. Key 60 starts at 120 and ends where key
    // 61 starts, at 122; keys 0 to 63 end at 128. High velocities are at the top, so 64 to 127
    // covers 0 to 63, and a zone without a velocity range takes the full height.
    const auto boxes = InstrumentKeyRangeBoxes(inst, 256, 127, true);
    ASSERT_EQ(boxes.size(), 2u); // the global zone has no box
    EXPECT_EQ(boxes[0].Left, 120);
    EXPECT_EQ(boxes[0].Right, 122);
    EXPECT_EQ(boxes[0].Top, 0);
    EXPECT_EQ(boxes[0].Bottom, 127);
    EXPECT_EQ(boxes[0].LowName, "C3");
    // A range of one key carries just the low name. The second box, which spans several keys, also
    // names its high key.
    EXPECT_TRUE(boxes[0].HighName.empty());
    EXPECT_EQ(boxes[1].Right, 128);
    EXPECT_EQ(boxes[1].Bottom, 63);
    EXPECT_EQ(boxes[1].HighName, "D#3");
    // The last argument picks the octave numbering: key 60 reads "C3" with true and "C5" with
    // false.
    EXPECT_EQ(InstrumentKeyRangeBoxes(inst, 256, 127, false)[0].LowName, "C5");

    RPresetData preset;
    preset.Layers.resize(3);
    preset.Layers[1].Inst = &inst; // layer 2 has no instrument: no box
    // At width 128 a key is one pixel wide, so the box starts at 64. The upper key is left at its
    // default, and the right edge of 128 shows that it reaches key 127.
    preset.Layers[1].KeyLo = 64;
    const auto layers = PresetKeyRangeBoxes(preset, 128, 127, true);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].Left, 64);
    EXPECT_EQ(layers[0].Right, 128);
}

} // namespace
} // namespace tv
