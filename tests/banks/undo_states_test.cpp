// Undo states of a bank: what each action saves and restores, the preconditions, the references
// rebuilt from generators 41 and 53, the selected objects restored in place, wave edits held in
// memory, a saved position that has gone, and the states going with the bank.
#include "banks/bank_edits.h"
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_writer.h"
#include "banks/undo_states.h"
#include "banks/zone_edits.h"
#include "banks/zone_references.h"
#include "tests/banks/tools/bank_text.h"
#include "tests/banks/writer_fixture.h"
#include "tests/support/fake_bank_host.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tv {
namespace {

using test::ModelBank;
using A = TUndoActions;

// Dumps the whole bank as text, so that two equal dumps stand for two equal banks; a property
// WriteBankText leaves out would go unnoticed in the comparisons below.
std::string Text(const TSf2Riff& bank) {
    std::ostringstream out;
    WriteBankText(out, bank);
    return out.str();
}

// Two samples, two instruments (each playing one), two presets (each playing one).
class Undo : public testing::Test {
public:
    // Besides gtest's own call, EachActionBringsBackWhatItSaved calls this once per table row to
    // refill a fresh bank. The split and the layer added here land at index 1, so numSplits() and
    // numLayers() are 2.
    void SetUp() override {
        // The selection is shared by all tests and holds raw pointers, so it is cleared before new
        // objects are made.
        Selection() = {};
        for (int i = 0; i < 2; ++i) {
            RSampleData& s = m.AddSample(100 + 10 * i);
            RInstData& inst = m.AddInstrument();
            // The index has to equal the position in AllInsts, because the generator added to the
            // preset below names its instrument by that number.
            inst.IIndx = uint16_t(i);
            ModelBank::AddSplit(inst, &s, {{gen::sampleID, i}, {gen::pan, 100 * i}});
            RPresetData& p = m.AddPreset(0, uint8_t(i));
            ModelBank::AddLayer(p, &inst, {{gen::instrument, i}});
        }
    }
    // The selection outlives the fixture, and its pointers would lead into the bank destroyed with
    // m.
    void TearDown() override { Selection() = {}; }
    TSf2Riff& B() { return m.Bank(); }
    // Looks the object up by position on each call, so it also finds the right one after a restore
    // has replaced the list's objects; a reference taken earlier may not.
    RInstData& Inst(int i) { return *B().AllInsts[size_t(i)]; }
    RPresetData& Preset(int i) { return *B().AllPresets[size_t(i)]; }

    ModelBank m;
    test::ScriptedUi ui;
};

// Runs SaveUndoState once per row: an action on a selected object needs one that belongs to this
// very bank, while UndoAll needs no selection.
TEST_F(Undo, StatesOfSelectedObjectsNeedTheSelection) {
    struct Case {
        A action;
        std::function<void(Undo&)> select;
        bool pushed;
    };
    // Its objects are valid and not null but belong to another bank, which has to be refused just
    // like an empty selection.
    ModelBank other;
    RPresetData& foreign = other.AddPreset();
    const Case cases[] = {
        {A::UndoEditSample, [](Undo&) {}, false},
        {A::UndoEditSample, [&](Undo&) { Selection().SelectedSample = &other.AddSample(3); },
         false},
        {A::UndoEditSample, [](Undo& t) { Selection().SelectedSample = t.B().AllSamples[1].get(); },
         true},
        {A::UndoEditPreset, [](Undo&) {}, false},
        {A::UndoEditLayer, [&](Undo&) { Selection().SelectedPreset = &foreign; }, false},
        {A::UndoEditLayer, [](Undo& t) { Selection().SelectedPreset = &t.Preset(1); }, true},
        {A::UndoEditInstr, [](Undo&) {}, false},
        {A::UndoEditSplit, [](Undo& t) { Selection().SelectedInstrument = &t.Inst(0); }, true},
        {A::UndoAll, [](Undo&) {}, true},
        {static_cast<A>(40), [](Undo&) {}, true}, // saves nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        // Without this, the object chosen by one row would still be selected in the next and hide
        // a missing precondition.
        Selection() = {};
        c.select(*this);
        // States pile up over the rows, so the size is compared with the one just before the call
        // and not with a fixed number.
        const size_t before = B().UndoStates.size();
        EXPECT_EQ(SaveUndoState(B(), c.action), c.pushed);
        EXPECT_EQ(B().UndoStates.size(), before + (c.pushed ? 1 : 0));
    }
    // A refused save is reported by the return value alone, without a message box.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Undo, AnEmptyStackDoesNothing) {
    const std::string before = Text(B());
    EXPECT_FALSE(RestoreUndoState(B()));
    EXPECT_FALSE(DeleteLastUndoState(B()));
    EXPECT_EQ(Text(B()), before);
}

// Each row runs prepare, takes a text dump, saves a state, edits and restores; the dump afterwards
// must equal the first.
TEST_F(Undo, EachActionBringsBackWhatItSaved) {
    struct Case {
        const char* what;
        A action;
        std::function<void(Undo&)> edit;
        // Runs before the dump and before the save, so its changes belong to the state that must
        // come back. It removes what still plays the object the row deletes.
        std::function<void(Undo&)> prepare = [](Undo&) {};
    };
    // Like the editor, only what nothing plays is deleted: the first preset goes first.
    const auto unplayFirst = [](Undo& t) { DeletePreset(&t.Preset(0)); };
    const Case cases[] = {
        {"new preset", A::UndoNewPreset, [](Undo& t) { AddNewPreset(t.B(), "new", 1, 1); }},
        {"deleted preset", A::UndoDelPreset, [](Undo& t) { DeletePreset(&t.Preset(0)); }},
        {"new instrument", A::UndoNewInstr, [](Undo& t) { CreateInstrument(t.B(), "new", true); }},
        {"deleted instrument", A::UndoDelInstr, [](Undo& t) { DeleteInstrument(&t.Inst(0), true); },
         unplayFirst},
        {"new sample", A::UndoNewSamples,
         [](Undo& t) {
             RSampleData* made = nullptr;
             PasteSample(t.B(), t.B(), t.B().AllSamples[0].get(), true, false, made);
         }},
        {"deleted sample", A::UndoDelSample,
         [](Undo& t) { DeleteSample(t.B(), t.B().AllSamples[0].get(), true); },
         [](Undo& t) { DeleteInstrument(&t.Inst(0), true); }},
        {"pasted instrument", A::UndoPasteInstr,
         [](Undo& t) {
             bool reused = false;
             CopyInstrument(t.B(), &t.Inst(1), true, false, reused);
         }},
        {"all", A::UndoAll,
         [](Undo& t) {
             DeleteSample(t.B(), t.B().AllSamples[1].get(), true);
             DeleteInstrument(&t.Inst(0), true);
             DeletePreset(&t.Preset(1));
         }},
        {"info", A::UndoEditInfo,
         [](Undo& t) {
             t.B().INAM = "renamed";
             t.B().ICMT = "comment";
             t.B().ifil = {2, 4};
         }},
        {"all samples", A::UndoEditSamples,
         [](Undo& t) {
             for (auto& s : t.B().AllSamples)
                 s->SName += "x";
         }},
        {"all instruments", A::UndoEditAllInstr,
         [](Undo& t) { SetIGENValue(&t.Inst(1), 1, gen::pan, -300); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest calls SetUp only once for the whole test, so each row replaces the bank and fills
        // it again by hand.
        m = ModelBank();
        SetUp();
        c.prepare(*this);
        const std::string before = Text(B());
        ASSERT_TRUE(SaveUndoState(B(), c.action));
        c.edit(*this);
        // An edit that changed nothing would let the comparison after the restore pass without
        // proving anything.
        ASSERT_NE(Text(B()), before);
        EXPECT_TRUE(RestoreUndoState(B()));
        EXPECT_EQ(Text(B()), before);
        // A successful restore also takes its state off the stack.
        EXPECT_TRUE(B().UndoStates.empty());
    }
}

// The spare sample is moved to the front so that the purge shifts the positions of the samples
// that stay, and the undo has to put those numbers back too.
TEST_F(Undo, APurgeIsUndoneWithTheInstrumentsAndSamplesItDeleted) {
    RSampleData& spare = m.AddSample(30);
    RInstData& unused = m.AddInstrument();
    unused.IIndx = 2;
    ModelBank::AddSplit(unused, &spare, {{gen::sampleID, 2}});
    std::swap(B().AllSamples[0], B().AllSamples[2]); // the unused sample first
    for (size_t i = 0; i < 3; ++i)
        B().AllSamples[i]->Indx = uint16_t(i);
    // Writes the new positions into the splits' generators after the swap; they would otherwise
    // still name the old order.
    StoreSamplePositions(B());
    const std::string before = Text(B());
    ASSERT_TRUE(SaveUndoState(B(), A::UndoPurgeUnused));
    int instruments = 0, samples = 0;
    PurgeUnused(B(), instruments, samples);
    // One instrument and its one sample: the other two of each are played.
    ASSERT_EQ(instruments + samples, 2);
    ASSERT_TRUE(RestoreUndoState(B()));
    EXPECT_EQ(Text(B()), before);
}

// Preset, instrument and sample take turns, each restored before the next is saved. The object
// keeps its address, so pointers to it held elsewhere stay valid.
TEST_F(Undo, SelectedObjectsAreRestoredInPlace) {
    RPresetData& p = Preset(1);
    Selection().SelectedPreset = &p;
    ASSERT_TRUE(SaveUndoState(B(), A::UndoEditLayer));
    p.PresetName = "changed";
    AddLayer(&p, &Inst(0));
    // Changes a range that the layer also holds as KeyHi; the check for 127 below shows that the
    // derived field comes back with the generator.
    SetPGENValue(&p, 1, gen::keyRange, MakeRange(10, 20));
    ASSERT_TRUE(RestoreUndoState(B()));
    EXPECT_EQ(&Preset(1), &p);
    EXPECT_EQ(p.PresetName, "P1");
    ASSERT_EQ(p.numLayers(), 2);
    EXPECT_EQ(p.Layers[1].Inst, &Inst(1));
    EXPECT_EQ(p.Layers[1].KeyHi, 127);

    RInstData& inst = Inst(0);
    Selection().SelectedInstrument = &inst;
    ASSERT_TRUE(SaveUndoState(B(), A::UndoEditSplit));
    CreateNewSplit(&inst, B().AllSamples[1].get());
    ChangeInstruName("renamed", &inst);
    ASSERT_TRUE(RestoreUndoState(B()));
    EXPECT_EQ(inst.IName, "I0");
    // The new split had made it three.
    ASSERT_EQ(inst.numSplits(), 2);
    EXPECT_EQ(inst.SplitIGENs[1].Sample, B().AllSamples[0].get()); // found through generator 53

    RSampleData& s = *B().AllSamples[1];
    Selection().SelectedSample = &s;
    ASSERT_TRUE(SaveUndoState(B(), A::UndoEditSample));
    s.Startloop = 5;
    ChangeSampleName(B(), &s, "other");
    ASSERT_TRUE(RestoreUndoState(B()));
    EXPECT_EQ(s.SName, "S1");
    EXPECT_EQ(s.Startloop, 0u);
    EXPECT_NE(s.Wave(), nullptr); // its data in memory are not touched
}

// Only the generator is changed here, while the layer still points to its instrument. After the
// restore that pointer is null, since position 9 does not exist in a list of two: the link is
// rebuilt from the number, not from the saved pointer.
TEST_F(Undo, ARestoredPresetListPlaysTheInstrumentsItsGeneratorsName) {
    Preset(1).Layers[1].Gens[gen::instrument].Amount = 9; // beyond the list
    ASSERT_TRUE(SaveUndoState(B(), A::UndoNewPreset));
    AddNewPreset(B(), "new", 1, 1);
    ASSERT_TRUE(RestoreUndoState(B()));
    ASSERT_EQ(B().AllPresets.size(), 2u);
    EXPECT_EQ(Preset(0).Layers[1].Inst, &Inst(0));
    EXPECT_EQ(Preset(1).Layers[1].Inst, nullptr);
}

TEST_F(Undo, ADeletedSampleIsFoundAgainByItsSplits) {
    RSampleData& unused = m.AddSample(5);
    // The order is now the unused sample, S1, S0, so deleting the first one moves S0 from 2 to 1,
    // and the restore must move it back to 2.
    std::swap(B().AllSamples[0], B().AllSamples[2]); // nothing plays the first sample
    for (size_t i = 0; i < 3; ++i)
        B().AllSamples[i]->Indx = uint16_t(i);
    StoreSamplePositions(B());
    ASSERT_TRUE(SaveUndoState(B(), A::UndoDelSample));
    ASSERT_EQ(DeleteSample(B(), &unused, true), 1);
    EXPECT_EQ(Inst(0).SplitIGENs[1].Gens[gen::sampleID].Amount, 1); // renumbered
    ASSERT_TRUE(RestoreUndoState(B()));
    ASSERT_EQ(B().AllSamples.size(), 3u);
    EXPECT_EQ(B().AllSamples[0]->NumSamples, 5u);
    // The splits must point to the samples now in the list, reached through the restored numbers 2
    // and 1.
    EXPECT_EQ(Inst(0).SplitIGENs[1].Sample, B().AllSamples[2].get());
    EXPECT_EQ(Inst(1).SplitIGENs[1].Sample, B().AllSamples[1].get());
    EXPECT_EQ(Inst(0).SplitIGENs[1].Gens[gen::sampleID].Amount, 2);
    EXPECT_EQ(B().AllSamples[2]->SName, "S0");
}

TEST_F(Undo, AReorderedInstrumentListRefusesTheSelectedInstrument) {
    Selection().SelectedInstrument = &Inst(0);
    ASSERT_TRUE(SaveUndoState(B(), A::UndoEditInstr));
    ChangeInstruName("edited", &Inst(0));
    // Position 0 now holds another instrument than the one saved. The restore must refuse it and
    // not write I0's content over I1.
    std::swap(B().AllInsts[0], B().AllInsts[1]);
    EXPECT_FALSE(RestoreUndoState(B()));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Error in RestoreSelInstr"});
    EXPECT_EQ(Inst(0).IName, "I1");
    EXPECT_EQ(Inst(1).IName, "edited");
    // Unlike a saved position that has gone, this failure uses up the state.
    EXPECT_TRUE(B().UndoStates.empty());
}

// When nothing is left at the saved position, the restore fails but keeps its state, which then
// has to be dropped by DeleteLastUndoState.
TEST_F(Undo, AVanishedSavedPositionKeepsTheState) {
    Selection().SelectedPreset = &Preset(1);
    ASSERT_TRUE(SaveUndoState(B(), A::UndoEditPreset));
    // The selection still holds the destroyed preset's address, so nothing below may read through
    // it.
    B().AllPresets.pop_back(); // gone without a state of its own
    EXPECT_FALSE(RestoreUndoState(B()));
    EXPECT_EQ(B().UndoStates.size(), 1u);
    EXPECT_TRUE(DeleteLastUndoState(B()));
    EXPECT_TRUE(B().UndoStates.empty());

    Selection().SelectedSample = B().AllSamples[1].get();
    ASSERT_TRUE(SaveUndoState(B(), A::UndoEditSample));
    // Leaves an empty slot: position 1 is still within the list but holds no sample, which counts
    // as gone as well.
    B().AllSamples[1].reset();
    EXPECT_FALSE(RestoreUndoState(B()));
    EXPECT_EQ(B().UndoStates.size(), 1u);
}

TEST_F(Undo, WaveEditsHeldInMemorySurviveAnUndoOfTheSampleList) {
    RSampleData& s = *B().AllSamples[1];
    // Edits a copy and hands it over, with wChanged marking that the values now differ from the
    // stored ones.
    auto edited = std::make_unique<TWaveArr>(*s.Wave());
    (*edited)[3] = -1234;
    s.FreeWave();
    s.SetWave(std::move(edited));
    s.wChanged = true;
    ASSERT_TRUE(SaveUndoState(B(), A::UndoNewSamples));
    RSampleData* made = nullptr;
    ASSERT_TRUE(PasteSample(B(), B(), B().AllSamples[0].get(), true, false, made));
    ASSERT_TRUE(RestoreUndoState(B()));
    ASSERT_EQ(B().AllSamples.size(), 2u);
    RSampleData& back = *B().AllSamples[1];
    // The list comes back with new objects, so the edited wave and its flag must have been carried
    // over; s is used here for its address only.
    EXPECT_NE(&back, &s);
    ASSERT_NE(back.Wave(), nullptr);
    EXPECT_EQ((*back.Wave())[3], -1234);
    EXPECT_TRUE(back.wChanged);
    // Unedited samples read their data again from where they lie.
    EXPECT_EQ(B().AllSamples[0]->Wave(), nullptr);
}

// The selected pointer is set to whatever stands at the same position, 1, after the list is
// restored.
TEST_F(Undo, RestoredInstrumentsKeepTheSelectionByPosition) {
    Selection().SelectedInstrument = &Inst(1);
    ASSERT_TRUE(SaveUndoState(B(), A::UndoNewInstr));
    CreateInstrument(B(), "new", false);
    ASSERT_TRUE(RestoreUndoState(B()));
    EXPECT_EQ(Selection().SelectedInstrument, &Inst(1));
    EXPECT_EQ(Inst(1).IName, "I1");
}

TEST_F(Undo, APurgeBetweenTwoStatesLeavesLayersOnTheirInstruments) {
    RInstData& unused = m.AddInstrument();
    unused.IIndx = 2;
    // The order becomes unused, I1, I0, and the presets' generators become 2 and 1. The purge must
    // lower them to 1 and 0: with the old numbers, the later restore would find no instrument for
    // the first preset and I0 for the second.
    std::swap(B().AllInsts[0], B().AllInsts[2]); // the unused one first
    for (size_t i = 0; i < 3; ++i)
        B().AllInsts[i]->IIndx = uint16_t(i);
    StoreInstrumentPositions(B());
    int a = 0, b = 0;
    PurgeUnused(B(), a, b); // no state: kept
    ASSERT_EQ(a, 1);
    const std::string purged = Text(B());
    ASSERT_TRUE(SaveUndoState(B(), A::UndoNewPreset));
    AddNewPreset(B(), "new", 2, 2);
    ASSERT_TRUE(RestoreUndoState(B()));
    EXPECT_EQ(Text(B()), purged);
    EXPECT_EQ(Preset(0).Layers[1].Inst->IName, "I0");
    EXPECT_EQ(Preset(1).Layers[1].Inst->IName, "I1");
}

TEST_F(Undo, StatesGoWithTheBank) {
    ASSERT_TRUE(SaveUndoState(B(), A::UndoAll));
    ClearBank(B());
    EXPECT_TRUE(B().UndoStates.empty());
}

// Uses a real file, since Reload reads the bank again from its path; states saved from the earlier
// reading must not be applied to the new one.
TEST(UndoStatesOfAFile, AReloadDropsTheStates) {
    test::ScriptedUi ui;
    const std::string path = test::TempPath("reload.sf2");
    std::string name = path;
    bool snapshot = false;
    ASSERT_EQ(SaveSoundFont(*test::MemoryBank(path, {100, 200}), name, false, true, false, false,
                            snapshot),
              0);
    auto bank = TSf2Riff::Create(path, false, false);
    ASSERT_EQ(bank->FileType, ftype::Sf2);
    ASSERT_TRUE(SaveUndoState(*bank, A::UndoAll));
    bank->Reload();
    EXPECT_TRUE(bank->UndoStates.empty());
    EXPECT_EQ(bank->AllSamples.size(), 2u);
}

// While a render runs, both calls that would free objects return false and leave the state on the
// stack for a later try.
TEST_F(Undo, RestoringOrDroppingWaitsForTheSongRender) {
    ASSERT_TRUE(SaveUndoState(B(), A::UndoNewPreset));
    test::FakePoolHost host;
    host.renderRunning = true;
    Sf2Pool().SetHost(&host);
    EXPECT_FALSE(RestoreUndoState(B()));
    EXPECT_FALSE(DeleteLastUndoState(B()));
    EXPECT_EQ(B().UndoStates.size(), 1u);
    EXPECT_TRUE(SaveUndoState(B(), A::UndoAll)); // copying frees nothing
    // The host is a local object, so the pool must let go of it before the test ends. The checks
    // since SetHost are EXPECTs, because a failing ASSERT would return before this line.
    Sf2Pool().SetHost(nullptr);
}

} // namespace
} // namespace tv
