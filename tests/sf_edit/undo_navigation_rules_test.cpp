// The editor's rules without windows: the Undo hint and follow-ups, the changed mark with the
// changes that left no undo state, the zone rotation of a drag, the Go back history, the rename
// rules and the delete plan.
#include "banks/bank_edits.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/changed_mark.h"
#include "editors/soundfont/delete_plan.h"
#include "editors/soundfont/nav_history.h"
#include "editors/soundfont/rename_rules.h"
#include "editors/soundfont/undo_hint.h"
#include "editors/soundfont/zone_rotation.h"
#include "platform/file_util.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using U = TUndoActions;

// The kinds come oldest first and the hint lists them newest first: {UndoEditInfo, UndoAll} gives
// "new preset" above "edit info". An empty list gives an empty hint, without the heading.
TEST(SfEditUndoRules, HintListsSixNewestAndCountsTheRest) {
    const std::vector<U> six(6, U::UndoEditInstr);
    std::vector<U> seven = six;
    // Inserted at the front, the preset deletion is the oldest of seven. It therefore drops out of
    // the six lines and shows up only in "and 1 more...".
    seven.insert(seven.begin(), U::UndoDelPreset);
    std::string sixLines = "Undo actions:";
    for (int i = 0; i < 6; ++i)
        sixLines += "\nedit instrument";
    // UndoEditAllInstr has no line of its own: alone it leaves just the heading, and between two
    // other kinds it is passed over without a blank line.
    const struct {
        std::vector<U> kinds;
        std::string hint;
    } cases[] = {
        {{}, ""},
        {{U::UndoEditPreset}, "Undo actions:\nedit preset"},
        {six, sixLines},
        {seven, sixLines + "\n  and 1 more..."},
        {{U::UndoEditInfo, U::UndoAll}, "Undo actions:\nnew preset\nedit info"},
        {{U::UndoEditAllInstr}, "Undo actions:"},
        {{U::UndoDelSample, U::UndoEditAllInstr, U::UndoEditSplit},
         "Undo actions:\nedit split\ndelete sample"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UndoHintText(c.kinds), c.hint) << c.kinds.size();
}

// Each row gives the complete set of flags for a kind, so a flag that is set by mistake fails as
// well as one that is left out. UndoEditInstr differs from UndoEditSplit only in
// ClearWithoutIndex, and UndoDelSample asks for no follow-up.
TEST(SfEditUndoRules, FollowUpsPerKind) {
    const struct {
        U kind;
        bool gonePreset, instAtIndex, clearWithout, layers, fileInfo;
    } cases[] = {
        {U::UndoPastePreset, true, false, false, false, false},
        {U::UndoPasteInstr, false, true, true, false, false},
        {U::UndoNewInstr, false, true, true, false, false},
        {U::UndoEditSplit, false, true, true, false, false},
        {U::UndoEditInstr, false, true, false, false, false},
        {U::UndoEditPreset, false, false, false, true, false},
        {U::UndoEditLayer, false, false, false, true, false},
        {U::UndoEditInfo, false, false, false, false, true},
        {U::UndoDelSample, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const UndoFollowUp f = FollowUpFor(c.kind);
        EXPECT_EQ(f.DropGonePreset, c.gonePreset) << int(c.kind);
        EXPECT_EQ(f.InstrumentAtIndex, c.instAtIndex) << int(c.kind);
        EXPECT_EQ(f.ClearWithoutIndex, c.clearWithout) << int(c.kind);
        EXPECT_EQ(f.RefreshLayers, c.layers) << int(c.kind);
        EXPECT_EQ(f.ShowFileInfo, c.fileInfo) << int(c.kind);
    }
}

// The star belongs to the path: with a null bank the changed flag leaves no trace in the caption.
// The snapshot part does not depend on a bank and is appended in either case.
TEST(SfEditUndoRules, CaptionShowsChangeAndSnapshot) {
    const std::string file = "/b/Tim.sf2";
    const struct {
        const std::string* bank;
        bool changed;
        std::string snapshot, caption;
    } cases[] = {
        {nullptr, true, "", "Dalmik SoundFont Editor (2.6)"},
        {&file, false, "", "Dalmik SoundFont Editor (2.6) - /b/Tim.sf2"},
        {&file, true, "", "Dalmik SoundFont Editor (2.6) - /b/Tim.sf2*"},
        {&file, true, "s.snap", "Dalmik SoundFont Editor (2.6) - /b/Tim.sf2* (Snapshot: s.snap)"},
        {nullptr, false, "s.snap", "Dalmik SoundFont Editor (2.6) (Snapshot: s.snap)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorCaption("2.6", c.bank, c.changed, c.snapshot), c.caption);
}

// Steps: 'e' an edit with a state, 'x' a change without one, 'u' Undo (state count drops),
// 's' a save (mark cleared).
bool ChangedAfterUndoingAll(const std::string& steps) {
    // "states" stands in for the length of the undo list. Steps must not contain a 'u' without an
    // earlier 'e' still to undo, since the unsigned count would wrap below zero.
    UnrecordedChanges counter;
    size_t states = 0;
    for (char step : steps) {
        // The count is raised before the call, so the counter sees the new state included. A
        // change without a state passes the same count as before, and that is the only difference
        // between the two calls. Undo likewise lowers the count before it reports.
        if (step == 'e') counter.Marked(true, ++states);
        if (step == 'x') counter.Marked(true, states);
        if (step == 'u') counter.Undone(--states);
        if (step == 's') counter.Marked(false, states);
    }
    return counter.StillChanged(states);
}

// In "exu" the calls are Marked(true, 1), Marked(true, 1) and Undone(0). No state is left, yet the
// bank still differs because the second change could not be undone, so the mark stays. In "eu" the
// same end count of 0 means that nothing is left changed.
TEST(SfEditUndoRules, LastUndoKeepsTheMarkAfterAChangeWithoutState) {
    const struct {
        std::string steps;
        bool changed;
    } cases[] = {
        {"eu", false},    // every edit undone
        {"eeuu", false},  //
        {"xeu", true},    // a change without state, an edit, its Undo
        {"exu", true},    // the change came after the edit
        {"xseu", false},  // the save took the earlier change
        {"eue", true},    // one state still there
        {"exxsu", false}, // saved, nothing since
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangedAfterUndoingAll(c.steps), c.changed) << c.steps;
}

// Both indexes refer to positions in the list, and "to" is the position the zone has afterwards:
// moving 1 to 3 turns 0 1 2 3 4 into 0 2 3 1 4. The result says whether the move was valid and not
// whether the order changed, so 2 to 2 returns true. With five zones, index 5 is the first one
// beyond the end.
TEST(SfEditNavigationRules, ZoneRotations) {
    const struct {
        int from, to;
        std::vector<int> zones;
        bool moved;
    } cases[] = {
        {1, 3, {0, 2, 3, 1, 4}, true},  // from < to: the zones between move down
        {3, 1, {0, 3, 1, 2, 4}, true},  // from > to: they move up
        {4, 1, {0, 4, 1, 2, 3}, true},  //
        {2, 2, {0, 1, 2, 3, 4}, true},  // onto itself
        {0, 2, {0, 1, 2, 3, 4}, false}, // the global zone stays first
        {2, 0, {0, 1, 2, 3, 4}, false}, //
        {1, 5, {0, 1, 2, 3, 4}, false}, // beyond the list
        {-1, 2, {0, 1, 2, 3, 4}, false},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh list, so a rotation cannot carry over into the next row,
        // and a refused move can be checked to have left the order untouched.
        std::vector<int> zones{0, 1, 2, 3, 4};
        EXPECT_EQ(RotateZones(zones, c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(zones, c.zones) << c.from << "->" << c.to;
    }
}

// Pushing the same node twice in a row keeps both entries, so 2 comes back twice. Pop asks the
// predicate about entries from the newest down and drops those that fail it: after 4 it passes
// over 3 and delivers 2.
TEST(SfEditNavigationRules, GoBackPopsOncePerPushAndPassesGoneNodes) {
    NavHistory<int> history;
    for (int node : {1, 2, 2, 3, 4})
        history.Push(node);
    auto alive = [](int node) { return node != 3; }; // node 3 was rebuilt away
    std::vector<int> popped;
    // Pop is the loop's condition: it fills "node" and returns false once no live entry is left,
    // so the loop needs no step of its own.
    for (int node = 0; history.Pop(alive, node);)
        popped.push_back(node);
    EXPECT_EQ(popped, (std::vector<int>{4, 2, 2, 1}));
    EXPECT_TRUE(history.Empty());
}

// A stored name holds at most 20 characters, and the outer blanks go before the cut. Cutting first
// would spend two of the 20 places on the leading blanks and leave only "Twenty-five characte"
// without its last two letters. A name of blanks alone becomes empty.
TEST(SfEditNavigationRules, RenameRules) {
    EXPECT_EQ(StoredName("  Twenty-five characters!  "), "Twenty-five characte");
    EXPECT_EQ(StoredName("Piano "), "Piano");
    EXPECT_EQ(StoredName("   "), "");
    // Every row starts from preset 0:0 "Piano" and gives the numbers and name typed for it.
    // Renumber and Rename are decided separately, so 8:0 "Grand" sets both. The typed name is
    // compared after trimming, which is why " Piano " is no rename.
    const struct {
        int bank, program;
        std::string typed;
        bool taken, refused, renumber, rename;
    } cases[] = {
        {0, 0, "Piano", false, false, false, false},
        {0, 0, " Piano ", false, false, false, false},
        {0, 0, "Grand", false, false, false, true},
        {0, 5, "Piano", false, false, true, false},
        {8, 0, "Grand", false, false, true, true},
        {0, 5, "Grand", true, true, false, false}, // in use: asked again, nothing changes
        {0, 0, "Grand", true, false, false, true}, // same numbers: "taken" is itself
    };
    for (const auto& c : cases) {
        const PresetRename r = PlanPresetRename(0, 0, "Piano", c.bank, c.program, c.typed, c.taken);
        EXPECT_EQ(r.Refused, c.refused) << c.bank << ":" << c.program << " " << c.typed;
        EXPECT_EQ(r.Renumber, c.renumber) << c.bank << ":" << c.program << " " << c.typed;
        EXPECT_EQ(r.Rename, c.rename) << c.bank << ":" << c.program << " " << c.typed;
    }
}

// The plan is made against the bank as it stands, with all references still in place. Although the
// preset is itself selected for deletion, its layer still counts as a use of the instrument, and
// the instrument's split as a use of the sample. Both are therefore kept and counted.
TEST(SfEditDeleteRules, UseIsJudgedBeforeDeleting) {
    const std::string tim = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!FileExists(tim)) GTEST_SKIP() << tim << " is not installed";
    auto bank = TSf2Riff::Create(tim, false, false);
    ASSERT_FALSE(bank->AllPresets.empty());
    RPresetData* preset = bank->AllPresets[0].get();
    // Element 1 of the layers, and below of the splits, is read next, so there must be at least
    // two entries. ASSERT stops the test before an index past the end.
    ASSERT_GT(preset->numLayers(), 1);
    RInstData* inst = preset->Layers[1].Inst;
    ASSERT_NE(inst, nullptr);
    ASSERT_GT(inst->numSplits(), 1);
    RSampleData* sample = inst->SplitIGENs[1].Sample;
    // The preset and the instrument it plays: the preset goes, the instrument stays.
    const DeletePlan plan = PlanDelete(*bank, {preset}, {inst}, {sample});
    EXPECT_EQ(plan.Presets, std::vector<RPresetData*>{preset});
    EXPECT_TRUE(plan.Instruments.empty());
    EXPECT_EQ(plan.KeptInstruments, 1);
    EXPECT_TRUE(plan.Samples.empty());
    EXPECT_EQ(plan.KeptSamples, 1);
    EXPECT_FALSE(plan.Empty());
    // With nothing selected the plan is empty. The plan above is not, as it still holds the
    // preset.
    EXPECT_TRUE(PlanDelete(*bank, {}, {}, {}).Empty());
}

} // namespace
} // namespace tv
