// Copy and paste between banks without windows: the counting pass and its undo states, each
// kind pasted by its rules (presets with their global layer and reused instruments, forced
// sample copies, splits and layers at the focus), the taken bank:program question, and copy
// items found again by identity in a reopened, edited or unopened bank.
#include "banks/bank_edits.h"
#include "banks/preset_queries.h"
#include "banks/sf2_pool.h"
#include "editors/soundfont/copy_paste_plan.h"
#include "editors/soundfont/copy_paste_run.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace tv {
namespace {

using test::ModelBank;

// Checks how samples, instruments, splits, presets and layers are copied from one bank to another.
// MakeCopyItem turns a tree node into an item that names its bank by path, CountPasteItems drops
// what the focus does not allow, and PasteCopyItems finds each item's source through a lookup of
// open banks and writes it to the target. Counting has to come before pasting. Most tests use the
// small Source bank; one uses a copy of an installed bank, because its items must be found again
// after the bank was reopened, edited or closed.
const std::string kTim = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Banks open in the editor's slots, by normalised path.
struct OpenBanks {
    // Only refers to the banks; whoever frees one must replace or remove its entry before the next
    // lookup.
    std::map<std::string, TSf2Riff*> byPath;
    void Open(TSf2Riff& bank, const std::string& path) {
        // Sets the bank's own name as well, so that the path stored in a copy item and the key
        // used here come from the same text. Opening another bank under the same path replaces the
        // entry.
        bank.FileName = path;
        byPath[PoolPath(path)] = &bank;
    }
    OpenBankLookup Lookup() {
        // Captures this, so the lookup sees later changes to byPath and must not outlive the
        // struct. A null result means the bank is not open.
        return [this](const std::string& path) -> TSf2Riff* {
            const auto it = byPath.find(path);
            return it == byPath.end() ? nullptr : it->second;
        };
    }
};

// Runs each write at once in the caller, so a test can look at the bank as soon as the paste
// returns.
const BankWrite kDirect = [](const std::function<void()>& write) { write(); };

// Index is the split or layer number and stays -1 for the other node types.
TTreeData Node(TNodeType type, RPresetData* p, RInstData* i = nullptr, RSampleData* s = nullptr,
               int index = -1) {
    TTreeData d;
    d.iType = type;
    d.Prst = p;
    d.Inst = i;
    d.SD = s;
    d.SLIndex = index;
    return d;
}

CopyItem ItemOf(const TSf2Riff& bank, const TTreeData& node) {
    std::optional<CopyItem> item = MakeCopyItem(bank, node);
    // Uses EXPECT, since ASSERT cannot be used in a function that returns a value. The empty item
    // returned on failure avoids reading an unset optional.
    EXPECT_TRUE(item.has_value());
    return item.value_or(CopyItem{});
}

// A source bank: samples S0 (mono) and S1/S2 (a left/right pair); instrument I0 playing S0,
// I1 playing the pair; preset 0:0 plays I0 with a global volume, 0:5 plays I1 twice.
struct Source {
    // Must stay the first member: the references below are bound to objects added to it, in the
    // order they are declared. That order also gives the samples the indexes 0, 1 and 2 that the
    // sampleID generators use.
    ModelBank m;
    RSampleData& mono = m.AddSample(100);
    RSampleData& left = m.AddSample(120);
    RSampleData& right = m.AddSample(120);
    RInstData& piano = m.AddInstrument();
    RInstData& pad = m.AddInstrument({{gen::pan, 10}});
    RPresetData& p0 = m.AddPreset(0, 0, {{gen::initialAttenuation, 120}});
    RPresetData& p5 = m.AddPreset(0, 5, {{gen::coarseTune, 2}});
    Source() {
        // No file has to exist under this name, as the tests find the bank through the lookup.
        m.Bank().FileName = "/tmp/copy-src.sf2";
        left.SName = "Pad L";
        right.SName = "Pad R";
        left.SampleType = smpl::Left;
        right.SampleType = smpl::Right;
        // Each sample of the pair points to the other, which is how the partner is found when only
        // one is pasted.
        left.SampleLink = &right;
        right.SampleLink = &left;
        ModelBank::AddSplit(piano, &mono, {{gen::sampleID, 0}});
        // The pan values differ in sign, so a pasted split shows which of the two it came from.
        ModelBank::AddSplit(pad, &left, {{gen::sampleID, 1}, {gen::pan, -500}});
        ModelBank::AddSplit(pad, &right, {{gen::sampleID, 2}, {gen::pan, 500}});
        // The low byte is the lowest key and the high byte the highest, so 0x7f00 spans keys 0 to
        // 127.
        ModelBank::AddLayer(p0, &piano, {{gen::keyRange, 0x7f00}});
        // Both layers play the same instrument and differ only in fine tuning, which tells them
        // apart after a paste.
        ModelBank::AddLayer(p5, &pad, {{gen::fineTune, 7}});
        ModelBank::AddLayer(p5, &pad, {{gen::fineTune, -7}});
    }
};

// Counts and pastes items of src (open in a slot) into target, the target tree focused on focus.
PasteOutcome Paste(Source& src, CopyList& items, const PasteTarget& target,
                   TNodeType focus = nNone) {
    OpenBanks open;
    open.Open(src.m.Bank(), src.m.Bank().FileName);
    // Must run before the paste, as it marks the items the focus rules out.
    CountPasteItems(items, focus);
    return PasteCopyItems(items, target, open.Lookup(), kDirect);
}

// Splits are pasted only at an instrument's nodes and layers only at a preset's, while the other
// kinds do not depend on the focus. Each kind present calls for one undo state, however many items
// it has.
TEST(SfEditPasteCounting, SplitsAndLayersNeedTheirFocusAndStatesFollowTheKinds) {
    struct Row {
        const char* what;
        std::vector<TNodeType> kinds;
        TNodeType focus;
        int total;
        std::vector<TUndoActions> states;
    };
    using U = TUndoActions;
    // With the focus on a split, "every kind" loses its layer and keeps 4 of 5 items. The states
    // come in a fixed order that does not follow the items.
    const Row rows[] = {
        {"presets and an instrument",
         {nPreset, nPreset, nInstrument},
         nPreset,
         3,
         {U::UndoPasteInstr, U::UndoPastePreset}},
        {"every kind",
         {nLayer, nSplit, nPreset, nInstrument, nSample},
         nSplit,
         4,
         {U::UndoNewSamples, U::UndoPasteInstr, U::UndoPastePreset, U::UndoEditInstr}},
        {"a split at a preset", {nSplit}, nPreset, 0, {}},
        {"a layer at an instrument", {nLayer}, nInstrument, 0, {}},
        {"a layer at a layer", {nLayer}, nLayer, 1, {U::UndoEditPreset}},
        {"branch nodes", {nPresets, nNone}, nPreset, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CopyList items;
        for (TNodeType kind : row.kinds)
            items.emplace_back().Kind = kind;
        const PasteCounts counts = CountPasteItems(items, row.focus);
        EXPECT_EQ(counts.Total(), row.total);
        EXPECT_EQ(PasteUndoStates(counts), row.states);
        // Rejected items stay in the list and only have their kind set to nNone, so the remaining
        // kinds must add up to the total.
        EXPECT_EQ(std::count_if(items.begin(), items.end(),
                                [](const CopyItem& item) { return item.Kind != nNone; }),
                  row.total);
    }
}

TEST(SfEditPasteKinds, PresetsKeepTheirGlobalLayerAndAnInstrumentIsAlwaysNew) {
    test::ScriptedUi ui;
    Source src;
    ModelBank target;
    OpenBanks open;
    open.Open(src.m.Bank(), src.m.Bank().FileName);
    open.Open(target.Bank(), "/tmp/copy-target.sf2");
    // The piano instrument is asked for twice, once through preset 0:0 and once as an item of its
    // own.
    CopyList items{ItemOf(src.m.Bank(), Node(nPreset, &src.p0)),
                   ItemOf(src.m.Bank(), Node(nPreset, &src.p5)),
                   ItemOf(src.m.Bank(), Node(nInstrument, nullptr, &src.piano))};
    ASSERT_EQ(CountPasteItems(items, nNone).Total(), 3);
    const PasteOutcome out =
        PasteCopyItems(items, PasteTarget{&target.Bank()}, open.Lookup(), kDirect);
    // The paste uses up the list.
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(out.Pasted, 3);
    TSf2Riff& t = target.Bank();
    ASSERT_EQ(t.AllPresets.size(), 2u);
    for (const RPresetData* from : {&src.p0, &src.p5}) {
        const RPresetData* made = PresetByNumber(t, from->Bank, from->Preset);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->PresetName, from->PresetName);
        EXPECT_EQ(made->Layers[0].Gens, from->Layers[0].Gens);
        ASSERT_EQ(made->numLayers(), from->numLayers());
        // Starts at layer 1, since the global layer has no instrument to compare.
        for (int l = 1; l < made->numLayers(); ++l) {
            EXPECT_EQ(made->Layers[size_t(l)].Gens[gen::fineTune],
                      from->Layers[size_t(l)].Gens[gen::fineTune]);
            EXPECT_EQ(made->Layers[size_t(l)].Inst->IName, from->Layers[size_t(l)].Inst->IName);
            // The copied layer must play an instrument of the target; a pointer into the source
            // bank would dangle once that bank is closed.
            EXPECT_EQ(made->Layers[size_t(l)].Inst->Sf2, &t);
        }
    }
    // The instrument item is a copy of its own beside the one preset 0:0 plays.
    ASSERT_NE(out.Instrument, nullptr);
    EXPECT_EQ(out.Instrument, t.AllInsts.back().get());
    EXPECT_EQ(out.Instrument->IName, src.piano.IName);
    EXPECT_NE(PresetByNumber(t, 0, 0)->Layers[1].Inst, out.Instrument);
    // The streamed part is evaluated only on failure, when there is at least one text, so front()
    // is not called on an empty list.
    EXPECT_TRUE(ui.shown.empty()) << ui.Texts().front();
}

// Preset 0:0 exists in both banks, so each paste runs into a taken slot. On yes the preset moves
// to the next free program, here 1; on cancel or in a full bank nothing is added.
TEST(SfEditPasteKinds, ATakenBankProgramAsksForTheNextFreeSlot) {
    struct Row {
        const char* what;
        int answer;
        bool full;
        int madeProgram; // -1: nothing made
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {"yes", mrYes, false, 1, {"Pick next free slot?"}},
        {"cancel", mrCancel, false, -1, {"Pick next free slot?"}},
        {"yes without a free slot",
         mrYes,
         true,
         -1,
         {"Pick next free slot?", "No empty slot found!"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::ScriptedUi ui;
        ui.Answer({row.answer});
        Source src;
        ModelBank target;
        target.AddPreset(0, 0);
        // Fills banks 0 to 127, leaving out 0:0, which was added above.
        if (row.full)
            for (int b = 0; b < 128; ++b)
                for (int p = 0; p < 128; ++p)
                    if (b || p) target.AddPreset(uint8_t(b), uint8_t(p));
        // Taken before the paste, because the number to compare with is 1 or 16384 depending on
        // the row.
        const size_t presets = target.Bank().AllPresets.size();
        CopyList items{ItemOf(src.m.Bank(), Node(nPreset, &src.p0))};
        const PasteOutcome out = Paste(src, items, PasteTarget{&target.Bank()});
        EXPECT_EQ(ui.Texts(), row.texts);
        ASSERT_FALSE(ui.shown.empty());
        EXPECT_EQ(ui.shown[0].caption, "Bank:Preset already exists.");
        EXPECT_EQ(ui.shown[0].type, DlgType::Warning);
        EXPECT_EQ(ui.shown[0].buttons, unsigned(mbYes | mbCancel));
        EXPECT_EQ(out.PresetProgram, row.madeProgram);
        EXPECT_EQ(target.Bank().AllPresets.size(), presets + (row.madeProgram >= 0 ? 1 : 0));
        // A refused preset must not leave its instrument or samples behind, so these have to be
        // copied only after the slot is settled, or be removed again.
        if (row.madeProgram < 0) {
            EXPECT_TRUE(target.Bank().AllInsts.empty());
            EXPECT_TRUE(target.Bank().AllSamples.empty());
        }
    }
}

// Source and target are the same bank, where an identical sample always exists. It is not reused:
// pasting a sample makes a new one.
TEST(SfEditPasteKinds, ASampleIntoItsOwnBankIsCopiedWithItsPartnerLinked) {
    test::ScriptedUi ui;
    Source src;
    CopyList items{ItemOf(src.m.Bank(), Node(nSample, nullptr, nullptr, &src.left, 1))};
    const PasteOutcome out = Paste(src, items, PasteTarget{&src.m.Bank()}, nSample);
    // The partner comes along but does not count as a pasted item.
    EXPECT_EQ(out.Pasted, 1);
    auto& samples = src.m.Bank().AllSamples;
    ASSERT_EQ(samples.size(), 5u);
    // The three original samples keep their places, so the copies are at 3 and 4.
    RSampleData* newLeft = samples[3].get();
    RSampleData* newRight = samples[4].get();
    EXPECT_EQ(newLeft->SName, "Pad L");
    EXPECT_EQ(newRight->SName, "Pad R");
    // The copies are linked to each other and not to the originals, whose own link stays as it
    // was.
    EXPECT_EQ(newLeft->SampleLink, newRight);
    EXPECT_EQ(newRight->SampleLink, newLeft);
    EXPECT_EQ(src.left.SampleLink, &src.right);
}

TEST(SfEditPasteKinds, APresetReusesAnInstrumentTheTargetHoldsIdentically) {
    test::ScriptedUi ui;
    Source src;
    ModelBank target;
    RSampleData& mono = target.AddSample(100);
    RInstData& same = target.AddInstrument();
    // Gives the target an instrument with the same name, split and sample data as the source's
    // piano, which is what lets the paste recognise it.
    same.IName = src.piano.IName;
    ModelBank::AddSplit(same, &mono, {{gen::sampleID, 0}});
    CopyList items{ItemOf(src.m.Bank(), Node(nPreset, &src.p0))};
    const PasteOutcome out = Paste(src, items, PasteTarget{&target.Bank()});
    ASSERT_NE(out.Preset, nullptr);
    EXPECT_EQ(target.Bank().AllInsts.size(), 1u);
    EXPECT_EQ(target.Bank().AllSamples.size(), 1u);
    ASSERT_EQ(out.Preset->numLayers(), 2);
    // Compares addresses: the new layer has to play the existing instrument itself and not a
    // second one like it.
    EXPECT_EQ(out.Preset->Layers[1].Inst, &same);
}

// A split goes into the instrument and a layer into the preset that the paste target names.
// Samples and instruments they need are brought into the target bank.
TEST(SfEditPasteKinds, SplitsAndLayersGoToTheFocus) {
    test::ScriptedUi ui;
    Source src;
    ModelBank target;
    RInstData& inst = target.AddInstrument();
    RPresetData& preset = target.AddPreset(0, 9);
    CopyList splits{ItemOf(src.m.Bank(), Node(nSplit, nullptr, &src.pad, nullptr, 0)),
                    ItemOf(src.m.Bank(), Node(nSplit, nullptr, &src.pad, nullptr, 2))};
    const PasteTarget at{&target.Bank(), &inst, &preset};
    EXPECT_EQ(Paste(src, splits, at, nSplit).Pasted, 1); // the global split is not pasted
    // Two splits are the instrument's own global one and the pasted one.
    ASSERT_EQ(inst.numSplits(), 2);
    // Split 2 has pan 500 and split 1 has -500, so this also proves that the right split was
    // taken.
    EXPECT_EQ(inst.SplitIGENs[1].Gens[gen::pan], src.pad.SplitIGENs[2].Gens[gen::pan]);
    EXPECT_EQ(inst.SplitIGENs[1].Sample->SName, "Pad R");
    CopyList layers{ItemOf(src.m.Bank(), Node(nLayer, &src.p5, &src.pad, nullptr, 2))};
    EXPECT_EQ(Paste(src, layers, at, nPreset).Pasted, 1);
    ASSERT_EQ(preset.numLayers(), 2);
    // Layer 2 is the one tuned -7; picking the first layer by its instrument alone would give 7.
    EXPECT_EQ(preset.Layers[1].Gens[gen::fineTune], src.p5.Layers[2].Gens[gen::fineTune]);
    ASSERT_NE(preset.Layers[1].Inst, nullptr);
    EXPECT_EQ(preset.Layers[1].Inst->Sf2, &target.Bank());
    EXPECT_EQ(preset.Layers[1].Inst->IName, src.pad.IName);
    EXPECT_TRUE(ui.shown.empty());
}

// A copy of TimGM6mb in the test's folder.
std::string TimCopy(const std::string& name) {
    const std::string path = test::TempPath(name);
    // Every row of the table below copies to the same name, and copy_file fails on an existing
    // file without this option.
    std::filesystem::copy_file(kTim, path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

// The items are made while the bank is open, then the bank changes before the paste. An item must
// be found by path, position and name, as pointers kept from the old objects could be dangling by
// then.
TEST(SfEditPasteIdentities, ItemsAreFoundAgainOrDroppedWithoutReadingFreedObjects) {
    if (!std::filesystem::exists(kTim)) GTEST_SKIP() << kTim << " is not installed";
    enum class Then { Reopen, DeletePreset, RenamePreset, NotOpen, FileGone };
    struct Row {
        const char* what;
        Then then;
        bool pasted;
    };
    const Row rows[] = {
        {"saved and reopened as a new object", Then::Reopen, true},
        {"preset deleted", Then::DeletePreset, false},
        {"preset renamed", Then::RenamePreset, false},
        {"bank closed: read from the file", Then::NotOpen, true},
        {"file gone", Then::FileGone, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::ScriptedUi ui;
        const std::string path = TimCopy("copy-identity.sf2");
        std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(path, false, false);
        ASSERT_FALSE(bank->AllPresets.empty());
        RPresetData* piano = PresetByNumber(*bank, 0, 0);
        ASSERT_NE(piano, nullptr);
        CopyList items{ItemOf(*bank, Node(nPreset, piano))};
        OpenBanks open;
        open.Open(*bank, path);
        switch (row.then) {
        case Then::Reopen:
            // The new bank is loaded before the assignment frees the old one, so for a moment the
            // lookup still holds the old pointer; the next line replaces it.
            bank = TSf2Riff::Create(path, false, false); // the old objects are freed
            open.Open(*bank, path);
            break;
        case Then::DeletePreset:
            DeletePreset(piano);
            break;
        case Then::RenamePreset:
            // Number 0:0 is still there, but the name no longer matches, so the item is dropped
            // and the wrong preset is not pasted.
            piano->PresetName = "Renamed";
            break;
        case Then::NotOpen:
            // Clears the lookup before the bank is freed, so it never holds a pointer to a dead
            // bank. The paste then has to load the source from the file.
            open.byPath.clear();
            bank.reset();
            break;
        case Then::FileGone:
            open.byPath.clear();
            bank.reset();
            // With neither an open bank nor a file there is nothing to read, and the item is
            // dropped.
            std::filesystem::remove(path);
            break;
        }
        ModelBank target;
        CountPasteItems(items, nNone);
        const PasteOutcome out =
            PasteCopyItems(items, PasteTarget{&target.Bank()}, open.Lookup(), kDirect);
        // Dropped items leave the list too, and they do so without a message.
        EXPECT_TRUE(items.empty());
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_EQ(out.Pasted, row.pasted ? 1 : 0);
        EXPECT_EQ(target.Bank().AllPresets.size(), row.pasted ? 1u : 0u);
        if (row.pasted) {
            ASSERT_NE(out.Preset, nullptr);
            EXPECT_EQ(out.Preset->numLayers(), 2);
            // A pasted preset must bring its samples, including when they were read from the
            // closed bank's file.
            EXPECT_FALSE(target.Bank().AllSamples.empty());
        }
    }
}

// Makes an item from each kind of node and resolves it in the same bank, which must lead back to
// the very same objects. For a layer this includes the instrument it plays.
TEST(SfEditPasteIdentities, EveryKindKeepsItsPositionAndName) {
    Source src;
    src.m.Bank().FileName = "/tmp/copy-src.sf2";
    const TTreeData nodes[] = {
        Node(nSample, nullptr, nullptr, &src.right, 2), Node(nInstrument, nullptr, &src.pad),
        Node(nSplit, nullptr, &src.pad, nullptr, 2),    Node(nPreset, &src.p5),
        Node(nLayer, &src.p5, &src.pad, nullptr, 1),
    };
    for (const TTreeData& node : nodes) {
        SCOPED_TRACE(int(node.iType));
        const CopyItem item = ItemOf(src.m.Bank(), node);
        EXPECT_EQ(item.Path, PoolPath("/tmp/copy-src.sf2"));
        const std::optional<CopySource> found = ResolveCopyItem(src.m.Bank(), item);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->Sample, node.SD);
        EXPECT_EQ(found->Instrument, node.Inst);
        EXPECT_EQ(found->Preset, node.Prst);
        // Only splits and layers carry a number; the other kinds report -1.
        EXPECT_EQ(found->Number, node.iType == nSplit || node.iType == nLayer ? node.SLIndex : -1);
    }
    // Branch nodes and objects of another bank give no item.
    ModelBank other;
    // Belongs to another bank, so an item made from it would name a bank that does not hold it.
    RInstData& foreign = other.AddInstrument();
    EXPECT_FALSE(MakeCopyItem(src.m.Bank(), Node(nPresets, nullptr)).has_value());
    EXPECT_FALSE(MakeCopyItem(src.m.Bank(), Node(nInstrument, nullptr, &foreign)).has_value());
    // The browser's item for a preset of a file.
    const CopyItem browsed = PresetCopyItem("/tmp/copy-src.sf2", 0, 5, src.p5.PresetName);
    // This item was made from path, bank, program and name alone, without an object, and still
    // resolves to the same preset.
    EXPECT_EQ(ResolveCopyItem(src.m.Bank(), browsed)->Preset, &src.p5);
}

} // namespace
} // namespace tv
