// Undo as a whole on a real bank: a copy of TimGM6mb takes 200 seeded random edits, each after
// the undo state its editor command pushes (deleting only what nothing plays, as the editor's
// Delete command does); references stay inside the lists and agree with generators 41 and 53 on
// the way; undoing them all gives the same bank text and wave values as the untouched bank.
#include "banks/bank_edits.h"
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "banks/stereo_links.h"
#include "banks/undo_states.h"
#include "banks/wav_import.h"
#include "banks/zone_edits.h"
#include "tests/banks/peer_tools.h"
#include "tests/banks/tools/bank_text.h"
#include "tests/banks/wav_fixture.h"
#include "tests/banks/writer_fixture.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <unordered_set>

namespace tv {
namespace {

using A = TUndoActions;

// Covers names, numbers, zones and headers but no wave values, which is why the test compares
// WaveHash as well.
std::string Text(const TSf2Riff& bank) {
    std::ostringstream out;
    WriteBankText(out, bank);
    return out.str();
}

// A hash of every sample's 16-bit values as the bank reads them.
uint64_t WaveHash(TSf2Riff& bank) {
    // Each value is XORed in before the multiplication, so the order of the values matters as well
    // as their content.
    uint64_t h = 1469598103934665603ull;
    std::vector<int16_t> buffer;
    for (auto& s : bank.AllSamples) {
        // The span may view the shared buffer, so it is used up before the next sample's values
        // are fetched.
        std::span<const int16_t> values = WaveValues(bank, *s, buffer);
        // The cast keeps the sign from spreading: -1 enters as 65535 and touches the low 16 bits,
        // not all 64.
        for (int16_t v : values)
            h = (h ^ uint16_t(v)) * 1099511628211ull;
        // The length is mixed in to mark where a sample ends. Without it {1,2},{3} and {1},{2,3}
        // would hash alike.
        h = (h ^ values.size()) * 1099511628211ull;
    }
    return h;
}

// Every reference between objects points into the bank's own lists, and a zone that plays an
// object names its position by generator 41 or 53.
void ExpectReferencesInside(const TSf2Riff& bank, int step) {
    // Samples and instruments carry their own position, which must equal their place in the list;
    // empty slots are allowed. An ASSERT leaves just this function, so callers have to test
    // HasFatalFailure afterwards.
    for (size_t i = 0; i < bank.AllSamples.size(); ++i)
        ASSERT_TRUE(!bank.AllSamples[i] || bank.AllSamples[i]->Indx == i) << "step " << step;
    for (size_t i = 0; i < bank.AllInsts.size(); ++i)
        ASSERT_TRUE(!bank.AllInsts[i] || bank.AllInsts[i]->IIndx == i) << "step " << step;
    for (const auto& p : bank.AllPresets)
        for (const RPresetLayersData& l : p->Layers)
            ASSERT_TRUE(!l.Inst || l.Gens[gen::instrument].Amount == l.Inst->IIndx)
                << "step " << step;
    // Split 0, the global one, is left out of the generator check. A null instrument ends the
    // inner loop before it is touched.
    for (const auto& i : bank.AllInsts)
        for (size_t s = 1; i && s < i->SplitIGENs.size(); ++s) {
            const RInstGenList& split = i->SplitIGENs[s];
            ASSERT_TRUE(!split.Sample || split.Gens[gen::sampleID].Amount == split.Sample->Indx)
                << "step " << step << " " << i->IName << " split " << s;
        }
    // A matching index is not enough, because an object no longer in the list could still carry
    // it. The address itself is therefore looked up among the objects the bank owns.
    std::unordered_set<const void*> insts, samples;
    for (const auto& i : bank.AllInsts)
        insts.insert(i.get());
    for (const auto& s : bank.AllSamples)
        samples.insert(s.get());
    // Null goes into both sets so that a zone or sample that refers to nothing passes the same
    // lookup.
    insts.insert(nullptr);
    samples.insert(nullptr);
    for (const auto& p : bank.AllPresets)
        for (const RPresetLayersData& l : p->Layers)
            ASSERT_TRUE(insts.count(l.Inst)) << "step " << step;
    for (const auto& i : bank.AllInsts) {
        if (!i) continue;
        // Here split 0 is included, and the linked sample is checked along with the sample.
        for (const RInstGenList& s : i->SplitIGENs) {
            ASSERT_TRUE(samples.count(s.Sample)) << "step " << step;
            ASSERT_TRUE(samples.count(s.LinkedSample)) << "step " << step;
        }
    }
    for (const auto& s : bank.AllSamples)
        ASSERT_TRUE(!s || samples.count(s->SampleLink)) << "step " << step;
}

// Draws weighted random edits and applies them through the editor's own functions. All draws come
// from one generator, so a seed repeats the same edits on the same build, while adding or removing
// a single Pick shifts everything after it. The bank is held by reference and must outlive this
// object. Prepare and run of an edit communicate through the global selection.
class RandomEdits {
public:
    RandomEdits(TSf2Riff& bank, uint32_t seed, std::string wav)
        : bank_(bank), rng_(seed), wav_(std::move(wav)) {}

    // One edit after its undo state; false when its state could not be pushed (nothing done).
    bool Step() {
        // The action tells SaveUndoState what is about to change. Prepare runs before the state is
        // pushed and run after it, so prepare may choose objects but must not alter the bank.
        struct Edit {
            A action;
            int weight;
            std::function<void()> prepare, run;
        };
        const std::function<void()> none = [] {};
        // The weights add up to 80, so a weight of 8 is one edit in ten on average. Positions
        // count: the refill rules further down pick entries 4, 10 and 28 by number, and an entry
        // inserted ahead of them means adjusting those numbers.
        const Edit edits[] = {
            {A::UndoEditLayer, 8, [&] { SelectPreset(); }, [&] { LayerGen(true); }},
            {A::UndoEditLayer, 4, [&] { SelectPreset(); }, [&] { LayerGen(false); }},
            {A::UndoEditSplit, 8, [&] { SelectInstrument(); }, [&] { SplitGen(true); }},
            {A::UndoEditSplit, 4, [&] { SelectInstrument(); }, [&] { SplitGen(false); }},
            {A::UndoNewPreset, 3, none, [&] { AddNewPreset(bank_, "new", Pick(129), Pick(128)); }},
            {A::UndoDelPreset, 3, none, [&] { DeletePreset(Preset()); }},
            {A::UndoEditLayer, 3, [&] { SelectPreset(); },
             [&] { AddLayer(Selection().SelectedPreset, Instrument()); }},
            {A::UndoEditLayer, 3, [&] { SelectPreset(); }, [&] { DeleteLayer(Sel(), Pick(4)); }},
            {A::UndoEditLayer, 2, [&] { SelectPreset(); },
             [&] {
                 // Source and target are drawn independently, so a preset can also be pasted onto
                 // itself.
                 RPresetData* from = Preset();
                 PasteLayerData(from, Sel(), Pick(from->numLayers()), Pick(Sel()->numLayers()));
             }},
            {A::UndoEditLayer, 1, [&] { SelectPreset(); },
             [&] { DelPMOD(Sel()->Layers[size_t(Pick(Sel()->numLayers()))], 0); }},
            {A::UndoNewInstr, 3, none, [&] { CreateInstrument(bank_, "Piano", true); }},
            {A::UndoDelInstr, 3, none, [&] { DeleteInstrument(UnusedInstrument(), Pick(2) == 0); }},
            {A::UndoEditInstr, 2, [&] { SelectInstrument(); },
             [&] { ChangeInstruName("renamed", SelInst()); }},
            {A::UndoEditInstr, 2, [&] { SelectInstrument(); },
             [&] { DelDefIGENValues(SelInst()); }},
            {A::UndoEditSplit, 3, [&] { SelectInstrument(); },
             [&] { CreateNewSplit(SelInst(), Sample()); }},
            {A::UndoEditSplit, 3, [&] { SelectInstrument(); },
             [&] { DeleteSplit(SelInst(), Pick(SelInst()->numSplits())); }},
            {A::UndoEditSplit, 1, [&] { SelectInstrument(); },
             [&] { DelIMOD(SelInst()->SplitIGENs[size_t(Pick(SelInst()->numSplits()))], 0); }},
            {A::UndoPasteInstr, 3, none,
             [&] {
                 // Both instruments are drawn separately and may be the same one. Pick(2) == 0 is
                 // an even coin toss, here and in the other entries.
                 RInstData* from = Instrument();
                 PasteSplit(from, Instrument(), Pick(from->numSplits()), Pick(2) == 0);
             }},
            {A::UndoPasteInstr, 2, none,
             [&] {
                 bool reused = false;
                 CopyInstrument(bank_, Instrument(), Pick(2) == 0, Pick(2) == 0, reused);
             }},
            {A::UndoPurgeUnused, 1, none,
             [&] {
                 int a = 0, b = 0;
                 PurgeUnused(bank_, a, b);
             }},
            {A::UndoNewSamples, 3, none,
             [&] {
                 // The bank is source and destination at once. The new sample's pointer is not
                 // needed afterwards.
                 RSampleData* made = nullptr;
                 PasteSample(bank_, bank_, Sample(), true, Pick(2) == 0, made);
             }},
            {A::UndoDelSample, 3, none, [&] { DeleteSample(bank_, UnusedSample(), Pick(2) == 0); }},
            {A::UndoEditSample, 2, [&] { Selection().SelectedSample = Sample(); },
             [&] { ChangeSampleName(bank_, Selection().SelectedSample, "renamed"); }},
            {A::UndoEditSample, 2, [&] { Selection().SelectedSample = Sample(); },
             [&] {
                 RSampleData* s = Selection().SelectedSample;
                 // These fields are written directly, without an editor function, so the pushed
                 // state alone can bring them back. A sample of 1000 values gets its loop start at
                 // 250.
                 s->Startloop = s->NumSamples / 4;
                 s->OriginalKey = uint8_t(Pick(128));
             }},
            {A::UndoEditSamples, 1, none,
             [&] {
                 int count = 0;
                 FindStereoLink(bank_, nullptr, count, nullptr, nullptr);
             }},
            {A::UndoEditSamples, 2, none, [&] { EditWave(); }},
            {A::UndoEditInfo, 1, none,
             [&] {
                 // The name becomes the same text each time, but the comment grows by one letter
                 // per edit, so repeated edits of this kind need separate old texts to undo.
                 bank_.INAM = "edited";
                 bank_.ICMT += "x";
                 bank_.ifil = {2, 4};
             }},
            {A::UndoEditPreset, 2,
             [&] {
                 // The first preset with the numbers is the one that changes.
                 const RPresetData* p = Preset();
                 // Presets may share bank and program numbers, and ChangePresetNumber receives
                 // numbers instead of a pointer. The selection is moved to the first match before
                 // the undo state is pushed, so state and edit concern the same preset.
                 for (auto& q : bank_.AllPresets)
                     if (q->Bank == p->Bank && q->Preset == p->Preset) {
                         Selection().SelectedPreset = q.get();
                         break;
                     }
             },
             [&] {
                 RPresetData* p = Sel();
                 ChangePresetNumber(bank_, p->Bank, p->Preset, Pick(128), Pick(129));
             }},
            {A::UndoNewSamples, 1, none,
             [&] {
                 RSampleData *l = nullptr, *r = nullptr;
                 ImportWavSample(bank_, wav_, l, r);
             }},
            {A::UndoAll, 1, none,
             [&] {
                 // Three deletions share one undo state. Each candidate is looked up when its turn
                 // comes, so an instrument that the deleted preset was the last to use can be
                 // chosen next.
                 DeletePreset(Preset());
                 DeleteInstrument(UnusedInstrument(), true);
                 DeleteSample(bank_, UnusedSample(), true);
             }},
        };
        int total = 0;
        for (const Edit& e : edits)
            total += e.weight;
        // The roll is reduced by each weight it passes until it falls inside one. With 13: 13 - 8
        // = 5, 5 - 4 = 1, and 1 is below the third weight, so edits[2] is taken.
        int roll = Pick(total);
        const Edit* edit = &edits[0];
        for (const Edit& e : edits) {
            if (roll < e.weight) {
                edit = &e;
                break;
            }
            roll -= e.weight;
        }
        // Lists that ran empty are filled first, so that every edit finds its objects.
        if (Count(bank_.AllSamples) == 0) edit = &edits[28];
        if (Count(bank_.AllInsts) == 0) edit = &edits[10];
        if (bank_.AllPresets.empty()) edit = &edits[4];
        // The order is fixed: choose the objects, save their state, then change them. If the push
        // fails the edit is skipped, so the number of states equals the number of edits run.
        edit->prepare();
        if (!SaveUndoState(bank_, edit->action)) return false;
        edit->run();
        return true;
    }

private:
    // Gives 0 to n-1. For n of 1 or less it returns 0 without a draw, since a distribution from 0
    // to -1 would be invalid.
    int Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // Lists can contain null slots, so size() does not tell how many objects there are.
    template <class T> static int Count(const std::vector<std::unique_ptr<T>>& list) {
        int n = 0;
        for (const auto& p : list)
            n += p != nullptr;
        return n;
    }
    template <class T> T* Any(const std::vector<std::unique_ptr<T>>& list) {
        // This test also guarantees that the loop below ends, because at least one slot is filled.
        // Redrawing on a null slot gives each object the same chance.
        if (Count(list) == 0) return nullptr;
        for (;;)
            if (T* p = list[size_t(Pick(int(list.size())))].get()) return p;
    }
    RPresetData* Preset() { return Any(bank_.AllPresets); }
    RInstData* Instrument() { return Any(bank_.AllInsts); }
    RSampleData* Sample() { return Any(bank_.AllSamples); }
    // Like the editor's Delete command, only objects nothing plays are deleted.
    RInstData* UnusedInstrument() {
        // The result is null when every instrument is in use, and the delete function is then
        // called with null. UnusedSample works the same way.
        std::vector<RInstData*> unused;
        for (auto& i : bank_.AllInsts)
            if (i && !InstrumentInUse(i.get())) unused.push_back(i.get());
        return unused.empty() ? nullptr : unused[size_t(Pick(int(unused.size())))];
    }
    RSampleData* UnusedSample() {
        std::vector<RSampleData*> unused;
        for (auto& s : bank_.AllSamples)
            if (s && !SampleInUse(bank_, s.get())) unused.push_back(s.get());
        return unused.empty() ? nullptr : unused[size_t(Pick(int(unused.size())))];
    }
    // Reads the selection at the moment of the call, so it is meaningful in a run step whose
    // prepare step has selected a preset.
    RPresetData* Sel() { return Selection().SelectedPreset; }
    RInstData* SelInst() { return Selection().SelectedInstrument; }
    void SelectPreset() { Selection().SelectedPreset = Preset(); }
    void SelectInstrument() { Selection().SelectedInstrument = Instrument(); }

    int Generator() {
        // Generators 41 and 53 are drawn again because they name the zone's instrument or sample.
        // A random amount there would contradict the pointer and fail ExpectReferencesInside.
        int g;
        do
            g = Pick(kNumGenerators);
        while (g == gen::instrument || g == gen::sampleID);
        return g;
    }
    int16_t Amount(int g) {
        if (g == gen::keyRange || g == gen::velRange) {
            // The upper bound starts at lo, so the range is never reversed: lo 100 allows 100 to
            // 127, and lo 127 leaves just 127.
            const int lo = Pick(128);
            return MakeRange(uint8_t(lo), uint8_t(lo + Pick(128 - lo)));
        }
        // Pick gives 0 to 2000, so the amount lies between -1000 and 1000.
        return int16_t(Pick(2001) - 1000);
    }
    void LayerGen(bool set) {
        RPresetData* p = Sel();
        // Layer 0 can be drawn too, so global zones are edited as well. When deleting, the chosen
        // generator may not be set at all.
        const int layer = Pick(p->numLayers()), g = Generator();
        if (set)
            SetPGENValue(p, layer, g, Amount(g));
        else
            DelPGENValue(p, layer, g);
    }
    void SplitGen(bool set) {
        RInstData* inst = SelInst();
        const int split = Pick(inst->numSplits()), g = Generator();
        if (set)
            SetIGENValue(inst, split, g, Amount(g));
        else
            DelIGENValue(inst, split, g);
    }
    // A wave edit held in memory: a copy of the sample's values with a changed point.
    void EditWave() {
        RSampleData* s = Sample();
        std::vector<int16_t> buffer;
        std::span<const int16_t> values = WaveValues(bank_, *s, buffer);
        // A sample without values is left alone. Its undo state has been pushed by then and still
        // counts.
        if (values.empty()) return;
        // The values are copied before FreeWave, because the span may look into the memory it
        // releases. XOR with a nonzero mask is certain to change the chosen point.
        auto edited = std::make_unique<TWaveArr>(values.begin(), values.end());
        (*edited)[size_t(Pick(int(edited->size())))] ^= 0x5555;
        s->FreeWave();
        s->SetWave(std::move(edited));
        s->wChanged = true;
    }

    TSf2Riff& bank_;
    std::mt19937 rng_;
    std::string wav_;
};

TEST(UndoStatesProperty, TwoHundredEditsUndoneGiveTheBankBack) {
    const std::string source = test::TimGm6mbPath();
    if (source.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    const std::string copy = test::TempPath("TimGM6mb copy.sf2");
    // The edits work on a copy, so the installed bank stays as it is; a copy left by an earlier
    // run is overwritten.
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    test::ScriptedUi ui;
    test::WavSpec spec;
    spec.channels = 2;
    // The cast wraps the bytes: i = 36 gives 252 and i = 37 gives 259 - 256 = 3.
    for (int i = 0; i < 400; ++i)
        spec.data.push_back(uint8_t(i * 7));
    const std::string wav = test::TempPath("Imported C4.wav");
    test::WriteFile(wav, spec.Build());

    // The file is opened twice so that the reference hash can be taken from one bank while the
    // edited one has no wave values in memory yet.
    auto original = test::ReadBack(copy);
    auto bank = test::ReadBack(copy);
    ASSERT_GT(bank->AllSamples.size(), 100u);
    const std::string before = Text(*bank);
    const uint64_t waves = WaveHash(*original);
    for (auto& s : bank->AllSamples) // read from the file again, like the original's
        ASSERT_EQ(s->Wave(), nullptr);

    // The second seed starts from the bank as the first run's undo left it, so it also shows that
    // a fully undone bank can be edited again.
    for (uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        // The selection is global and may still point at objects that the previous run removed.
        Selection() = {};
        RandomEdits edits(*bank, seed, wav);
        int pushed = 0;
        for (int step = 0; step < 200; ++step) {
            pushed += edits.Step();
            ExpectReferencesInside(*bank, step);
            if (HasFatalFailure()) return;
        }
        // Guards against a run that proves little because most states were refused. The next check
        // makes sure that each pushed state is still held.
        EXPECT_GT(pushed, 150);
        EXPECT_EQ(int(bank->UndoStates.size()), pushed);
        while (!bank->UndoStates.empty()) {
            // Read before the restore, which takes the state off the list. Passed on negated, it
            // makes a negative step in a failure message point to an undo instead of an edit.
            const int action = int(bank->UndoStates.back().UndoAction);
            ASSERT_TRUE(RestoreUndoState(*bank)) << bank->UndoStates.size();
            ExpectReferencesInside(*bank, -action);
            if (HasFatalFailure()) return;
        }
        // Compared after the last undo, not after each one: the steps between are covered by the
        // reference checks alone.
        EXPECT_EQ(Text(*bank), before);
        EXPECT_EQ(WaveHash(*bank), waves);
    }
    // The bank is destroyed when the test ends, so the global selection must not keep pointers
    // into it for later tests.
    Selection() = {};
}

} // namespace
} // namespace tv
