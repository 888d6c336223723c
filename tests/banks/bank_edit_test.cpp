// Editing presets, layers, instruments, splits and generators of an in-memory bank: results,
// the change flags each edit sets, the generator counts, the layers' key and velocity copies,
// the identical-instrument search, split pasting, purging, and the edits a song render refuses.
#include "banks/bank_edits.h"
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/zone_edits.h"
#include "banks/zone_references.h"
#include "core/song.h"
#include "tests/support/fake_bank_host.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <functional>

namespace tv {
namespace {

using test::ModelBank;

// The change marks of the preset, the instrument and the bank, in that order. The defaulted
// comparison lets a test check all three at once, so a mark set by mistake fails as well as a
// missing one.
struct Flags {
    bool p, i, f;
    bool operator==(const Flags&) const = default;
};

// One preset with a global and one instrument layer, one instrument with a global and two
// splits.
class EditBank : public testing::Test {
public:
    // The sampleID and instrument amounts are written by hand and must match the order of the Add
    // calls: s0 is sample 0, s1 is sample 1 and inst is instrument 0. The splits at index 1 and 2
    // divide the keyboard at key 60. The selection is shared by the whole program, so it is
    // emptied before each test.
    void SetUp() override {
        s0 = &m.AddSample(100);
        s1 = &m.AddSample(200);
        inst = &m.AddInstrument();
        ModelBank::AddSplit(*inst, s0, {{gen::keyRange, MakeRange(0, 59)}, {gen::sampleID, 0}});
        ModelBank::AddSplit(*inst, s1, {{gen::keyRange, MakeRange(60, 127)}, {gen::sampleID, 1}});
        preset = &m.AddPreset(0, 0);
        ModelBank::AddLayer(*preset, inst, {{gen::instrument, 0}});
        Selection() = {};
    }
    // The selection may still point into the bank, which dies with the fixture.
    void TearDown() override { Selection() = {}; }
    // Looks only at the fixture's own preset and instrument; marks on objects a test adds must be
    // checked separately.
    Flags Marks() { return {preset->PChanged, inst->IChanged, m.Bank().FChanged}; }
    void ClearMarks() { preset->PChanged = inst->IChanged = m.Bank().FChanged = false; }

    ModelBank m;
    RSampleData* s0 = nullptr;
    RSampleData* s1 = nullptr;
    RInstData* inst = nullptr;
    RPresetData* preset = nullptr;
};

using BankEditGenerators = EditBank;

// A false result does not mean that nothing was marked. An index past the end, a null preset or a
// value that is not set leaves the marks alone, but generator 59 on an existing layer or split is
// refused after the marks are set.
TEST_F(BankEditGenerators, EachEditGivesItsResultAndSetsItsFlags) {
    struct Case {
        const char* what;
        std::function<bool(EditBank&)> edit;
        bool result;
        Flags marks;
    };
    // The rows run in order on the same bank and only the marks are cleared between them, so
    // values stay. Pan (17) is set on split 0, which is why removing it from split 1 still finds
    // nothing. Numbers 41 and 43 are the instrument and key range generators that SetUp put in
    // place, so their removal succeeds.
    const Case cases[] = {
        {"generator 59 on a layer",
         [](EditBank& t) { return SetPGENValue(t.preset, 1, 59, 5); },
         false,
         {true, false, true}},
        {"layer past the end",
         [](EditBank& t) { return SetPGENValue(t.preset, 2, 48, 5); },
         false,
         {false, false, false}},
        {"layer set",
         [](EditBank& t) { return SetPGENValue(t.preset, 1, 48, 5); },
         true,
         {true, false, true}},
        {"nil preset",
         [](EditBank&) { return DelPGENValue(nullptr, 1, 48); },
         false,
         {false, false, false}},
        {"layer value not set",
         [](EditBank& t) { return DelPGENValue(t.preset, 1, gen::pan); },
         false,
         {false, false, false}},
        {"layer value removed",
         [](EditBank& t) { return DelPGENValue(t.preset, 1, 41); },
         true,
         {true, false, true}},
        {"generator 59 on a split",
         [](EditBank& t) { return SetIGENValue(t.inst, 1, 59, 5); },
         false,
         {false, true, true}},
        {"split past the end",
         [](EditBank& t) { return SetIGENValue(t.inst, 3, 17, 5); },
         false,
         {false, false, false}},
        {"split set",
         [](EditBank& t) { return SetIGENValue(t.inst, 0, 17, 5); },
         true,
         {false, true, true}},
        {"split value not set",
         [](EditBank& t) { return DelIGENValue(t.inst, 1, 17); },
         false,
         {false, false, false}},
        {"split value removed",
         [](EditBank& t) { return DelIGENValue(t.inst, 1, 43); },
         true,
         {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditBank& t = *this;
        ClearMarks();
        EXPECT_EQ(c.edit(t), c.result);
        EXPECT_EQ(Marks(), c.marks);
    }
}

// The stored numGens can differ from the slots that are really set, and the functions treat that
// differently: setting and totalling count the slots again, removing trusts the stored number.
TEST_F(BankEditGenerators, CountsFollowWhereTheyAreRecounted) {
    RInstGenList& split = inst->SplitIGENs[1];
    ASSERT_EQ(split.numGens, 2);
    // A set recounts over all slots: a stale count is corrected.
    split.numGens = 7;
    EXPECT_TRUE(SetIgen(split, gen::pan, 100));
    // The stale 7 is not raised to 8: key range, sample and the new pan make 3.
    EXPECT_EQ(split.numGens, 3);
    EXPECT_TRUE(DelIGEN(split, gen::pan));
    EXPECT_EQ(split.numGens, 2);
    // A removal only lowers the count; at 0 it refuses even when a slot is set.
    split.numGens = 0;
    EXPECT_FALSE(DelIGEN(split, gen::keyRange));
    EXPECT_TRUE(split.Gens[gen::keyRange].Set);
    EXPECT_FALSE(DelPGEN(preset->Layers[0], gen::pan));
    // The totals recount and store.
    EXPECT_EQ(GetNumIGENS(inst), 4);
    EXPECT_EQ(split.numGens, 2);
    EXPECT_EQ(GetNumIGENS(nullptr), 0);
    // The layer total repairs the count in the same way: 9 becomes 1, for the instrument generator
    // alone. A preset that does not exist counts 0.
    preset->Layers[1].numGens = 9;
    EXPECT_EQ(GetNumPGENS(m.Bank(), 0), 1);
    EXPECT_EQ(preset->Layers[1].numGens, 1);
    EXPECT_EQ(GetNumPGENS(m.Bank(), 1), 0);
    EXPECT_EQ(GetPresetNumPGENS(m.Bank(), 0, 0), 1);
    EXPECT_EQ(GetPresetNumPGENS(m.Bank(), 0, 1), 0);
}

// Only pan is cleared, because it is set to its default of 0. The full key range, sample 0 and
// root key -1 stay set although they look like defaults too, and the attenuation stays because 10
// is not its default.
TEST_F(BankEditGenerators, DefaultValuesAreClearedButRangesAndSampleStay) {
    RInstGenList& split = inst->SplitIGENs[1];
    test::SetGens(split.Gens, {{gen::pan, 0},
                               {gen::keyRange, MakeRange(0, 127)},
                               {gen::overridingRootKey, -1},
                               {gen::initialAttenuation, 10}});
    test::SetGens(inst->SplitIGENs[0].Gens, {{gen::pan, 0}});
    split.numGens = CountSetGens(split.Gens);
    // Five generators are set here: key range, sample, pan, root key and attenuation. After the
    // call four remain, but the stored count is still 5.
    const uint16_t before = split.numGens;
    DelDefIGENValues(inst);
    EXPECT_FALSE(split.Gens[gen::pan].Set);
    EXPECT_TRUE(split.Gens[gen::keyRange].Set);
    EXPECT_TRUE(split.Gens[gen::sampleID].Set);
    EXPECT_TRUE(split.Gens[gen::overridingRootKey].Set);
    EXPECT_TRUE(split.Gens[gen::initialAttenuation].Set);
    EXPECT_TRUE(inst->SplitIGENs[0].Gens[gen::pan].Set); // the global split stays
    EXPECT_EQ(split.numGens, before);                    // not recounted
    EXPECT_EQ(Marks(), (Flags{false, true, true}));
}

// KeyLo, KeyHi, VelLo and VelHi repeat the layer's range generators, so each edit of a range has
// to update them. Removing the key range puts its copies back to 0 to 127 and leaves the velocity
// copies at 1 to 100.
TEST_F(BankEditGenerators, LayerRangeCopiesFollowTheirGenerators) {
    RPresetLayersData& layer = preset->Layers[1];
    ASSERT_TRUE(SetPGENValue(preset, 1, gen::keyRange, MakeRange(36, 60)));
    ASSERT_TRUE(SetPGENValue(preset, 1, gen::velRange, MakeRange(1, 100)));
    EXPECT_EQ((std::array{layer.KeyLo, layer.KeyHi, layer.VelLo, layer.VelHi}),
              (std::array<uint8_t, 4>{36, 60, 1, 100}));
    ASSERT_TRUE(DelPGENValue(preset, 1, gen::keyRange));
    EXPECT_EQ((std::array{layer.KeyLo, layer.KeyHi, layer.VelLo, layer.VelHi}),
              (std::array<uint8_t, 4>{0, 127, 1, 100}));
    // A pasted layer keeps the target's own key range and its copies agree with it.
    RPresetData& other = m.AddPreset(0, 1);
    ModelBank::AddLayer(other, inst, {{gen::instrument, 0}, {gen::keyRange, MakeRange(10, 20)}});
    // The layer was built directly, so its copies are brought in line with the generators before
    // the paste.
    SyncLayerRanges(other.Layers[1]);
    PasteLayerData(preset, &other, 1, 1);
    EXPECT_EQ((std::array{other.Layers[1].KeyLo, other.Layers[1].KeyHi}),
              (std::array<uint8_t, 2>{10, 20}));
    // The target had no velocity range and takes 1 to 100 from the source, whose own key range was
    // removed above.
    EXPECT_EQ(other.Layers[1].VelLo, 1);
}

// GetIMOD works in two ways. With index -1 it searches for a modulator with the same routing and
// returns its position; with a valid index it copies that modulator into the argument, which is
// why out comes back equal to a.
TEST_F(BankEditGenerators, ModulatorsAreFoundByTheirRoutingAndDeleted) {
    const TCCModulator a{100, 48, 2, 5, 0, 0}, b{50, 6, 129, 0, 0, 0};
    RInstGenList& split = inst->SplitIGENs[1];
    split.Mods = {a, b};
    split.numMods = 2;
    TCCModulator probe = b;
    probe.Amount = -7; // the amount does not take part
    EXPECT_EQ(GetIMOD(split, probe, -1), 1);
    TCCModulator out{};
    EXPECT_EQ(GetIMOD(split, out, 0), 0);
    EXPECT_EQ(out, a);
    // A different Curve2 makes the probe match neither modulator, and 5 is no valid index, so the
    // answer is -1.
    probe.Curve2 = 3;
    EXPECT_EQ(GetIMOD(split, probe, 5), -1);
    EXPECT_FALSE(DelIMOD(split, 2));
    // Removing a moves b down to position 0 and lowers numMods with it; index 2 was past the end
    // and changed nothing.
    EXPECT_TRUE(DelIMOD(split, 0));
    ASSERT_EQ(split.numMods, 1);
    EXPECT_EQ(split.Mods[0], b);
    RPresetLayersData& layer = preset->Layers[1];
    layer.Mods = {a};
    layer.numMods = 1;
    EXPECT_FALSE(DelPMOD(layer, -1));
    EXPECT_TRUE(DelPMOD(layer, 0));
    EXPECT_EQ(layer.numMods, 0);
    EXPECT_TRUE(layer.Mods.empty());
}

using BankEditPresets = EditBank;

// A new preset starts with just its global layer, which has no instrument, and its name is cut to
// 30 characters. Adding marks the bank but not the new preset.
TEST_F(BankEditPresets, AddRenumberAndDeletePresets) {
    const std::string longName(40, 'x');
    RPresetData* added = AddNewPreset(m.Bank(), longName, 0, 0); // no check for 0:0 taken
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->PresetName.size(), 30u);
    EXPECT_EQ(added->numLayers(), 1);
    EXPECT_EQ(added->Layers[0].Inst, nullptr);
    EXPECT_FALSE(added->PChanged);
    EXPECT_TRUE(m.Bank().FChanged);
    EXPECT_EQ(m.Bank().AllPresets.size(), 2u);

    ClearMarks();
    EXPECT_EQ(ChangePresetNumber(m.Bank(), 3, 4, 5, 6), -1);
    EXPECT_EQ(Marks(), (Flags{false, false, false}));
    // The new number is given as program, then bank: 5, 8 becomes bank 8, program 5. Two presets
    // are at 0:0 at this point and the fixture's, which comes first in the list, is the one
    // renumbered. The call above found no preset and returned -1 without a mark.
    EXPECT_EQ(ChangePresetNumber(m.Bank(), 0, 0, 5, 8), 0);
    EXPECT_EQ((std::pair{preset->Bank, preset->Preset}), (std::pair<uint8_t, uint8_t>{8, 5}));
    EXPECT_EQ(Marks(), (Flags{true, false, true}));

    EXPECT_TRUE(PresetDataExists(added));
    EXPECT_FALSE(PresetDataExists(nullptr));
    // The pointer must not be used after this, so the last check asks about the preset that
    // remains.
    DeletePreset(added);
    EXPECT_EQ(m.Bank().AllPresets.size(), 1u);
    EXPECT_TRUE(PresetDataExists(preset));
}

// A track program keeps a pointer to its preset, which must not outlive it. Deleting the preset
// moves the program to another preset with the same numbers, here the twin at 0:0, and to null
// once none is left. The selection is not moved to the twin but emptied.
TEST_F(BankEditPresets, TrackProgramsOfADeletedPresetTakeItsTwinOrNone) {
    RPresetData* twin = AddNewPreset(m.Bank(), "twin", 0, 0);
    TProgsRec& prog = Song().TrackInfo[1].Progs.emplace_back();
    prog.Sf2 = &m.Bank();
    prog.PPreset = preset;
    prog.ArrBank = 0;
    prog.ArrPreset = 0;
    Selection().SelectedPreset = preset;
    DeletePreset(preset);
    EXPECT_EQ(prog.PPreset, twin);
    EXPECT_EQ(Selection().SelectedPreset, nullptr);
    DeletePreset(twin);
    EXPECT_EQ(prog.PPreset, nullptr);
    // The song is shared by all tests, and this entry still points at a bank that dies with the
    // fixture.
    Song().TrackInfo[1].Progs.clear();
}

// AddLayer returns the index of the new layer. Layer 0 is the global one, so 0 can stand for
// failure, and a failed call leaves the marks alone.
TEST_F(BankEditPresets, LayersAreAddedPastedAndDeleted) {
    ClearMarks();
    EXPECT_EQ(AddLayer(nullptr, inst), 0);
    EXPECT_EQ(AddLayer(preset, nullptr), 0);
    EXPECT_EQ(Marks(), (Flags{false, false, false}));
    inst->IIndx = 0;
    const int index = AddLayer(preset, inst);
    ASSERT_EQ(index, 2);
    const RPresetLayersData& layer = preset->Layers[2];
    EXPECT_EQ(layer.numGens, 1);
    EXPECT_EQ(layer.Inst, inst);
    EXPECT_EQ(layer.Gens[gen::instrument], (TGenSlot{0, 1}));
    EXPECT_EQ((std::array{layer.KeyLo, layer.KeyHi, layer.VelLo, layer.VelHi}),
              (std::array<uint8_t, 4>{0, 127, 0, 127}));
    EXPECT_EQ(Marks(), (Flags{true, false, true}));

    // Paste: generators set in the source (not 41) and modulators; no flags.
    RInstData& other = m.AddInstrument();
    RPresetData& target = m.AddPreset(0, 2);
    ModelBank::AddLayer(target, &other, {{gen::instrument, 1}, {gen::pan, 300}});
    preset->Layers[1].Gens[gen::initialAttenuation] = {40, 1};
    preset->Layers[1].Mods = {TCCModulator{1, 2, 3, 4, 5, 6}};
    // The count is deliberately out of step with the list, which holds one modulator. The paste
    // goes by the list, so both layers end up with a count of 1.
    preset->Layers[1].numMods = 0;
    ClearMarks();
    target.PChanged = false;
    PasteLayerData(preset, &target, 1, 1);
    const RPresetLayersData& pasted = target.Layers[1];
    // The target keeps its own instrument, and also its pan of 300, since the source has no pan
    // set. The attenuation of 40 is taken over.
    EXPECT_EQ(pasted.Inst, &other);
    EXPECT_EQ(pasted.Gens[gen::instrument].Amount, 1);
    EXPECT_EQ(pasted.Gens[gen::pan].Amount, 300);
    EXPECT_EQ(pasted.Gens[gen::initialAttenuation].Amount, 40);
    EXPECT_EQ(pasted.Mods.size(), 1u);
    EXPECT_EQ(pasted.numMods, 1);
    EXPECT_EQ(preset->Layers[1].numMods, 1); // the source's count is set too
    EXPECT_FALSE(target.PChanged);
    PasteLayerData(preset, &target, 1, 5); // outside: nothing
    EXPECT_EQ(target.numLayers(), 2);

    // The global layer 0 cannot be deleted and index 3 is past the end, so both calls leave the
    // three layers in place. Deleting layer 1 then moves layer 2 down to its index.
    DeleteLayer(preset, 0);
    DeleteLayer(preset, 3);
    EXPECT_EQ(preset->numLayers(), 3);
    DeleteLayer(preset, 1);
    ASSERT_EQ(preset->numLayers(), 2);
    EXPECT_EQ(preset->Layers[1].Inst, inst);
}

using BankEditInstruments = EditBank;

TEST_F(BankEditInstruments, UniqueNamesTakeTheFirstFreeNumber) {
    struct Case {
        std::string name;
        std::vector<std::string> existing;
        std::string expected;
    };
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    // Names 1 to 9 use 19 letters and a digit, 10 and 11 use 18 letters and two digits, so all are
    // 20 characters long. The numbered name has to shorten its base in the same way to see that
    // they are taken, and arrives at 12.
    std::vector<std::string> eleven;
    for (int n = 1; n <= 11; ++n)
        eleven.push_back(twenty.substr(0, n < 10 ? 19 : 18) + std::to_string(n));
    const Case cases[] = {
        {"Piano", {"Piano1", "Piano2"}, "Piano3"},
        {"Piano", {"Piano"}, "Piano1"}, // the name without number is not tried
        {twenty, eleven, twenty.substr(0, 18) + "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ModelBank fresh;
        for (const std::string& name : c.existing)
            fresh.AddInstrument().IName = name;
        RInstData* made = CreateInstrument(fresh.Bank(), c.name, true);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->IName, c.expected);
        // The new instrument goes to the end of the list, so its index equals the number of
        // instruments before it.
        EXPECT_EQ(made->IIndx, c.existing.size());
        EXPECT_EQ(made->numSplits(), 1);
        EXPECT_FALSE(made->IChanged);
        EXPECT_TRUE(fresh.Bank().FChanged);
    }
    // In a bank without instruments the name is used as it is, without a number.
    ModelBank empty;
    EXPECT_EQ(CreateInstrument(empty.Bank(), "Piano", true)->IName, "Piano");
}

// The pan comes from the sample's side: -500 for left, 500 for right. Splits 0 to 2 exist already,
// so the new ones get 3 to 5. A null sample still gives a split, just without generators, while a
// null instrument gives 0.
TEST_F(BankEditInstruments, SplitsOfStereoSamplesGetTheirPan) {
    RSampleData& left = m.AddSample(50);
    RSampleData& right = m.AddSample(50);
    left.SampleType = smpl::Left;
    right.SampleType = smpl::Right;
    left.SampleLink = &right;
    right.SampleLink = &left;
    ClearMarks();
    EXPECT_EQ(CreateNewSplit(nullptr, &left), 0);
    const int l = CreateNewSplit(inst, &left);
    const int r = CreateNewSplit(inst, &right);
    const int none = CreateNewSplit(inst, nullptr);
    EXPECT_EQ((std::array{l, r, none}), (std::array{3, 4, 5}));
    const RInstGenList& rs = inst->SplitIGENs[4];
    EXPECT_EQ(rs.numGens, 2);
    EXPECT_EQ(rs.Gens[gen::pan], (TGenSlot{500, 1}));
    EXPECT_EQ(rs.Gens[gen::sampleID], (TGenSlot{3, 1}));
    EXPECT_EQ(inst->SplitIGENs[3].Gens[gen::pan].Amount, -500);
    EXPECT_EQ(inst->SplitIGENs[5].numGens, 0);
    EXPECT_EQ(Marks(), (Flags{false, true, true}));
    // Deleting splits marks only the instrument.
    ClearMarks();
    // Split 0 is global and index 6 is past the end, so neither call removes anything. Deleting
    // split 5 leaves five.
    DeleteSplit(inst, 0);
    DeleteSplit(inst, 6);
    EXPECT_EQ(inst->numSplits(), 6);
    DeleteSplit(inst, 5);
    EXPECT_EQ(inst->numSplits(), 5);
    EXPECT_EQ(Marks(), (Flags{false, true, false}));
}

TEST_F(BankEditInstruments, DeletingTheSplitThatPlayedAPairLetsThePartnerPlay) {
    RSampleData& left = m.AddSample(50);
    RSampleData& right = m.AddSample(50);
    left.SName = "pad l";
    right.SName = "pad r";
    left.SampleType = smpl::Left;
    right.SampleType = smpl::Right;
    left.SampleLink = &right;
    right.SampleLink = &left;
    RInstData& pad = m.AddInstrument();
    ModelBank::AddSplit(pad, &left, {{gen::sampleID, 2}});
    ModelBank::AddSplit(pad, &right, {{gen::sampleID, 3}});
    // After linking, split 1 plays both samples of the pair and split 2 is skipped so that the
    // right one does not sound twice. Deleting split 1 must lift that skip, or the right sample
    // would stay silent; it also moves the split to index 1.
    RelinkStereoSplits(pad);
    ASSERT_EQ(pad.SplitIGENs[1].LinkedSample, &right);
    ASSERT_EQ(pad.SplitIGENs[2].Skip, 1);
    DeleteSplit(&pad, 1);
    EXPECT_EQ(pad.SplitIGENs[1].Sample, &right);
    EXPECT_EQ(pad.SplitIGENs[1].Skip, 0);
}

// PasteSplit returns the sample the pasted split plays. Null is therefore not always a failure:
// pasting split 0 changes the target but has no sample to return.
TEST_F(BankEditInstruments, PasteSplitZeroOverwritesTheLastSplit) {
    RInstData& target = m.AddInstrument();
    for (int n = 0; n < 2; ++n)
        ModelBank::AddSplit(target, s1, {{gen::sampleID, 1}});
    ASSERT_EQ(target.numSplits(), 3);
    test::SetGens(inst->SplitIGENs[0].Gens, {{gen::reverbEffectsSend, 200}});
    inst->SplitIGENs[0].numGens = 1;
    // The target has splits 0 to 2. The pasted global split lands on index 2 and replaces the
    // sample there, and the number of splits stays 3.
    EXPECT_EQ(PasteSplit(inst, &target, 0, true), nullptr);
    ASSERT_EQ(target.numSplits(), 3);
    EXPECT_EQ(target.SplitIGENs[2].Gens[gen::reverbEffectsSend].Amount, 200);
    EXPECT_EQ(target.SplitIGENs[2].Sample, nullptr);
    EXPECT_TRUE(target.IChanged);
    // A split above 0 is appended and plays the pasted sample (reused within the bank).
    EXPECT_EQ(PasteSplit(inst, &target, 2, true), s1);
    ASSERT_EQ(target.numSplits(), 4);
    EXPECT_EQ(target.SplitIGENs[3].Gens[gen::sampleID].Amount, 1);
    EXPECT_EQ(PasteSplit(inst, &target, 3, true), nullptr); // no such split
    EXPECT_EQ(PasteSplit(nullptr, &target, 1, true), nullptr);
    // Without reuse the sample is copied and the split plays the copy.
    RSampleData* copy = PasteSplit(inst, &target, 1, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, s0);
    EXPECT_EQ(target.SplitIGENs[4].Gens[gen::sampleID].Amount, copy->Indx);
    // Pasting an instrument's split into itself.
    EXPECT_EQ(PasteSplit(&target, &target, 4, true), copy);
    // Three splits at the start and one for each of the three successful pastes; the two refused
    // calls added none.
    EXPECT_EQ(target.numSplits(), 6);
}

// Instruments count as identical when their splits have the same generators set, the same
// modulators and samples with equal values. The key range amounts differ here, 60 to 127 against 1
// to 2, and the match is still found.
TEST_F(BankEditInstruments, IdenticalInstrumentsAndCopies) {
    // Another bank holds the same instrument over the same sample values.
    ModelBank other;
    RSampleData& t0 = other.AddSample(100);
    RSampleData& t1 = other.AddSample(200);
    RInstData& twin = other.AddInstrument();
    ModelBank::AddSplit(twin, &t0, {{gen::keyRange, MakeRange(0, 59)}, {gen::sampleID, 0}});
    ModelBank::AddSplit(twin, &t1, {{gen::keyRange, MakeRange(1, 2)}, {gen::sampleID, 1}});
    EXPECT_EQ(FindIdenticalInstrument(m.Bank(), &twin), inst); // amounts not compared
    twin.SplitIGENs[1].Mods = {TCCModulator{0, 48, 2, 5, 0, 0}};
    twin.SplitIGENs[1].numMods = 1;
    EXPECT_EQ(FindIdenticalInstrument(m.Bank(), &twin), nullptr);
    twin.SplitIGENs[1].Mods.clear();
    twin.SplitIGENs[1].numMods = 0;
    const_cast<TWaveArr*>(t1.Wave())->at(5) = 7; // different values
    EXPECT_EQ(FindIdenticalInstrument(m.Bank(), &twin), nullptr);

    bool reused = false;
    // Copying an instrument within its own bank finds the instrument itself, so nothing is added
    // and reused reports it.
    EXPECT_EQ(CopyInstrument(m.Bank(), inst, false, true, reused), inst);
    EXPECT_TRUE(reused);
    // The twin no longer matches because one value of t1 was changed. Its first sample still
    // equals s0 and is shared, while t1 is added as a new sample, which brings the bank from two
    // to three.
    RInstData* copy = CopyInstrument(m.Bank(), &twin, false, true, reused);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(reused);
    EXPECT_EQ(copy->IName, twin.IName);
    EXPECT_TRUE(copy->IChanged);
    ASSERT_EQ(copy->numSplits(), 3);
    EXPECT_EQ(copy->SplitIGENs[1].Sample, s0); // identical sample reused
    ASSERT_NE(copy->SplitIGENs[2].Sample, nullptr);
    EXPECT_NE(copy->SplitIGENs[2].Sample, s1); // pasted from the other bank
    EXPECT_EQ(m.Bank().AllSamples.size(), 3u);
}

// A split without a sample is reported to the user but does not stop the paste: the new instrument
// still has its global split and split 1.
TEST_F(BankEditInstruments, PasteInstrumentReportsASplitWithoutSample) {
    test::ScriptedUi ui;
    ModelBank other;
    RInstData& source = other.AddInstrument();
    ModelBank::AddSplit(source, nullptr, {{gen::pan, 1}});
    // Starts as true, so the check below shows that the call writes false.
    bool reused = true;
    RInstData* pasted = PasteInstrument(m.Bank(), &source, false, reused);
    ASSERT_NE(pasted, nullptr);
    EXPECT_FALSE(reused);
    ASSERT_EQ(ui.Texts(),
              std::vector<std::string>{"Could not find sample to paste (for split 1) !"});
    EXPECT_EQ(pasted->numSplits(), 2);
}

// Layers name their instrument by position, so deleting one must keep these numbers right.
// Removing the entry closes the gap: third moves from 2 to 1 and its layer's generator follows.
// Keeping the entry leaves an empty slot, so no other instrument moves.
TEST_F(BankEditInstruments, DeletingAnInstrumentRenumbersOrLeavesASlot) {
    RInstData& second = m.AddInstrument();
    RInstData& third = m.AddInstrument();
    second.IIndx = 1;
    third.IIndx = 2;
    ModelBank::AddLayer(*preset, &third, {{gen::instrument, 2}});
    EXPECT_FALSE(InstrumentInUse(&second));
    EXPECT_TRUE(InstrumentInUse(&third));
    EXPECT_EQ(GetFirstPresetForInstrument(&third), preset);
    EXPECT_EQ(GetFirstInstrument(preset), inst);
    EXPECT_FALSE(DeleteInstrument(nullptr, true));
    ASSERT_TRUE(DeleteInstrument(&second, true));
    ASSERT_EQ(m.Bank().AllInsts.size(), 2u);
    EXPECT_EQ(third.IIndx, 1);
    // The layer that plays it names its new position.
    EXPECT_EQ(preset->Layers[2].Gens[gen::instrument].Amount, 1);
    // Without unlisting the slot stays empty and a layer that played it plays nothing.
    ASSERT_TRUE(DeleteInstrument(&third, false));
    ASSERT_EQ(m.Bank().AllInsts.size(), 2u);
    EXPECT_EQ(m.Bank().AllInsts[1], nullptr);
    EXPECT_EQ(preset->Layers[2].Inst, nullptr);
    EXPECT_FALSE(preset->Layers[2].Gens[gen::instrument].Set); // no later rebuild revives it
    EXPECT_EQ(preset->Layers[2].numGens, 0);
}

// Instruments go before samples are judged by use. The unused instrument plays s1, but s1 stays
// because the fixture's instrument plays it too. Six samples shrink to three while the count says
// 2, as the stereo pair counts once.
TEST_F(BankEditInstruments, PurgeDeletesWhatNothingPlays) {
    RInstData& unused = m.AddInstrument();
    ModelBank::AddSplit(unused, s1, {{gen::sampleID, 1}});
    RSampleData& lonely = m.AddSample(10); // index 2
    RSampleData& left = m.AddSample(10);   // a pair nobody plays: one counted
    RSampleData& right = m.AddSample(10);
    left.SampleType = smpl::Left;
    right.SampleType = smpl::Right;
    left.SampleLink = &right;
    right.SampleLink = &left;
    RSampleData& kept = m.AddSample(10); // played by a third instrument below
    RInstData& player = m.AddInstrument();
    ModelBank::AddSplit(player, &kept, {{gen::sampleID, 5}});
    ModelBank::AddLayer(*preset, &player, {{gen::instrument, 2}});
    player.IIndx = 2;
    (void)lonely;
    int instruments = -1, samples = -1;
    PurgeUnused(m.Bank(), instruments, samples);
    EXPECT_EQ(instruments, 1);
    EXPECT_EQ(samples, 2);
    ASSERT_EQ(m.Bank().AllInsts.size(), 2u);
    EXPECT_EQ(player.IIndx, 1);
    EXPECT_EQ(preset->Layers[2].Gens[gen::instrument].Amount, 1);
    ASSERT_EQ(m.Bank().AllSamples.size(), 3u); // s0, s1 (played) and kept
    // With samples 2, 3 and 4 gone, kept moves from 5 to 2, and the split that plays it has to
    // name the new position.
    EXPECT_EQ(kept.Indx, 2);
    EXPECT_EQ(player.SplitIGENs[1].Gens[gen::sampleID].Amount, 2);
}

// While a song is rendered, edits that add, remove or move objects are refused, each with its
// usual failure value: null, 0 or false. Changing a value in place is still allowed. The bank
// itself is built through ModelBank, which this rule does not hold back.
TEST(BankEditGate, EditsThatFreeOrMoveObjectsWaitForTheSongRender) {
    test::FakePoolHost host;
    host.renderRunning = true;
    Sf2Pool().SetHost(&host);
    ModelBank m;
    RSampleData& s = m.AddSample(10);
    RInstData& inst = m.AddInstrument();
    ModelBank::AddSplit(inst, &s, {{gen::sampleID, 0}}, {TCCModulator{1, 48, 2, 0, 0, 0}});
    RPresetData& p = m.AddPreset();
    ModelBank::AddLayer(p, &inst, {{gen::instrument, 0}});
    int a = -1, b = -1;
    bool reused = false;
    // Starts at a real sample, so the check shows that a refused paste sets it to null.
    RSampleData* pasted = &s;
    EXPECT_EQ(AddNewPreset(m.Bank(), "x", 0, 1), nullptr);
    DeletePreset(&p);
    EXPECT_EQ(AddLayer(&p, &inst), 0);
    DeleteLayer(&p, 1);
    EXPECT_EQ(CreateInstrument(m.Bank(), "x", false), nullptr);
    EXPECT_FALSE(DeleteInstrument(&inst, true));
    EXPECT_EQ(CopyInstrument(m.Bank(), &inst, true, false, reused), nullptr);
    EXPECT_EQ(CreateNewSplit(&inst, &s), 0);
    DeleteSplit(&inst, 1);
    EXPECT_EQ(PasteSplit(&inst, &inst, 1, false), nullptr);
    EXPECT_FALSE(DelIMOD(inst.SplitIGENs[1], 0));
    EXPECT_FALSE(PasteSample(m.Bank(), m.Bank(), &s, true, false, pasted));
    EXPECT_EQ(pasted, nullptr);
    EXPECT_EQ(DeleteSample(m.Bank(), &s, true), 0);
    PurgeUnused(m.Bank(), a, b);
    EXPECT_EQ(a + b, 0);
    // Values change in place.
    EXPECT_TRUE(SetIGENValue(&inst, 1, gen::pan, 10));
    // The counts prove that the calls without a return value, such as DeletePreset and
    // DeleteLayer, did nothing either.
    EXPECT_EQ(m.Bank().AllPresets.size(), 1u);
    EXPECT_EQ(m.Bank().AllInsts.size(), 1u);
    EXPECT_EQ(inst.numSplits(), 2);
    EXPECT_EQ(inst.SplitIGENs[1].numMods, 1);
    EXPECT_EQ(p.numLayers(), 2);
    EXPECT_EQ(m.Bank().AllSamples.size(), 1u);
    // The pool is shared and the host is local to this test, so the pool has to let go of it here.
    Sf2Pool().SetHost(nullptr);
}

} // namespace
} // namespace tv
