// Adding samples, splits and instruments without windows: samples copied with their stereo
// partners, splits pasted as left/right pairs, WAV files added into new or existing instruments
// with a preset, and nothing left behind when no file could be read.
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "editors/soundfont/add_samples.h"
#include "editors/soundfont/sample_copy.h"
#include "tests/banks/wav_fixture.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::ModelBank;

// Sets both types and both links, because a pair counts as stereo here only when each side points
// at the other.
void MakePair(RSampleData& left, RSampleData& right) {
    left.SampleType = smpl::Left;
    right.SampleType = smpl::Right;
    left.SampleLink = &right;
    right.SampleLink = &left;
}

// A null on either side or a link in one direction only counts as not linked, so samples of
// unfilled splits can be passed in.
bool Linked(const RSampleData* a, const RSampleData* b) {
    return a && b && a->SampleLink == b && b->SampleLink == a;
}

// A source with a mono sample 0 and a left/right pair 1, 2 (named so that they pair).
struct StereoSource {
    ModelBank m;
    RSampleData& mono = m.AddSample(100);
    RSampleData& left = m.AddSample(120);
    RSampleData& right = m.AddSample(120);
    StereoSource() {
        left.SName = "Pad L";
        right.SName = "Pad R";
        MakePair(left, right);
    }
};

TEST(SfEditNewItemsCopySamples, PartnersComeOnceLinkedAndIdenticalOnesAreSkipped) {
    struct Row {
        const char* what;
        bool listRight, forceCopy, preloadMono;
        int total;
    };
    // Mono and left listed give 3 because the right partner comes along, and listing it as well
    // must not make 4. A mono already present leaves 2, unless the copy is forced.
    const Row rows[] = {
        {"left alone", false, false, false, 3},
        {"left and right listed", true, false, false, 3},
        {"identical mono skipped", false, false, true, 2},
        {"identical mono forced", false, true, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StereoSource src;
        ModelBank target;
        if (row.preloadMono) {
            RSampleData& copy = target.AddSample(100);
            // Together with the equal length of 100, the equal name makes this sample count as
            // identical to the source's mono one.
            copy.SName = src.mono.SName;
        }
        RInstData& inst = target.AddInstrument();
        std::vector<RSampleData*> list{&src.mono, &src.left};
        if (row.listRight) list.push_back(&src.right);
        const size_t before = target.Bank().AllSamples.size();
        EXPECT_EQ(CopySamplesFromFile(target.Bank(), src.m.Bank(), row.forceCopy, &inst, list),
                  row.total);
        auto& samples = target.Bank().AllSamples;
        ASSERT_EQ(samples.size(), before + size_t(row.total));
        // Split 0 is the instrument's global one and exists from the start; every copied sample
        // adds one more.
        EXPECT_EQ(inst.numSplits(), 1 + row.total);
        // The pair is expected at the end of the list, left before right, with or without the
        // preloaded sample in front.
        RSampleData* newLeft = samples[samples.size() - 2].get();
        RSampleData* newRight = samples.back().get();
        EXPECT_EQ(newLeft->SName, "Pad L");
        EXPECT_EQ(newRight->SName, "Pad R");
        EXPECT_TRUE(Linked(newLeft, newRight));
    }
}

TEST(SfEditNewItemsSplits, StereoPairPastedOnceAndLinked) {
    StereoSource src;
    RInstData& from = src.m.AddInstrument();
    ModelBank::AddSplit(from, &src.mono);  // 1
    ModelBank::AddSplit(from, &src.mono);  // 2
    ModelBank::AddSplit(from, &src.left);  // 3
    ModelBank::AddSplit(from, &src.right); // 4
    ModelBank target;
    RInstData& to = target.AddInstrument();
    // The list has one entry per split of the source, index 0 being the global one. Only the
    // stereo pair, 3 and 4, is checked.
    std::vector<bool> checked{false, false, false, true, true};
    // Starts at a value the call would hardly produce, so the 0 below proves that it was written.
    int show = -5;
    ASSERT_TRUE(PasteCheckedSplits(from, to, checked, show));
    EXPECT_EQ(show, 0);
    // The right split was pasted together with the left, and its check is cleared so that it is
    // not pasted again. The target thus has 3 splits, the global one and the pair, instead of 4.
    EXPECT_FALSE(checked[4]);
    ASSERT_EQ(to.numSplits(), 3);
    EXPECT_TRUE(Linked(to.SplitIGENs[1].Sample, to.SplitIGENs[2].Sample));
}

TEST(SfEditNewItemsSplits, ListNotMatchingTheInstrumentPastesNothing) {
    StereoSource src;
    RInstData& from = src.m.AddInstrument();
    ModelBank::AddSplit(from, &src.mono);
    ModelBank target;
    RInstData& to = target.AddInstrument();
    test::ScriptedUi ui;
    // The source has two splits, the global one and one more, so lists of one and of three entries
    // are both wrong. Each attempt must report its own error.
    for (std::vector<bool> checked :
         {std::vector<bool>{true}, std::vector<bool>{true, true, true}}) {
        int show = -5;
        EXPECT_FALSE(PasteCheckedSplits(from, to, checked, show));
    }
    EXPECT_EQ(to.numSplits(), 1);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].type, DlgType::Error);
    EXPECT_EQ(ui.shown[0].text, "There's something wrong with the list of splits to copy.\nCan't "
                                "do the job. Please try again later.");
}

TEST(SfEditNewItemsChecks, CheckRangeFillsBetweenTheFirstTwoChecked) {
    struct Row {
        std::vector<bool> in, out;
    };
    // In the first row the checks at 2 and 6 are the first two, so 3 to 5 are filled, while the
    // gap at 7 before the third check stays open. Fewer than two checks change nothing.
    const Row rows[] = {
        {{0, 0, 1, 0, 0, 0, 1, 0, 1}, {0, 0, 1, 1, 1, 1, 1, 0, 1}},
        {{0, 1, 0, 0}, {0, 1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    // Each row is copied because CheckRange edits the list in place and the table is const.
    for (Row row : rows) {
        CheckRange(row.in);
        EXPECT_EQ(row.in, row.out);
    }
}

// WAV files in the test folder: a mono "Piano C3.wav" and a stereo "Strings.wav".
struct WavFiles {
    std::string folder = test::TempPath("");
    WavFiles() {
        test::WavSpec mono;
        mono.data.assign(2000, 7);
        test::WriteFile(folder + "Piano C3.wav", mono.Build());
        test::WavSpec stereo;
        stereo.channels = 2;
        // The channels are interleaved, so 4000 values are 2000 for each side.
        stereo.data.assign(4000, 9);
        test::WriteFile(folder + "Strings.wav", stereo.Build());
        // Three bytes are too few even for a RIFF header, so reading this file has to fail.
        test::WriteFile(folder + "broken.wav", {1, 2, 3});
    }
};

TEST(SfEditNewItemsAddSamples, IntoNewOrExistingInstrumentWithPreset) {
    WavFiles wav;
    {
        SCOPED_TRACE("stereo file into a new instrument and preset");
        ModelBank m;
        test::ScriptedUi ui;
        AddSamplesChoice c{wav.folder, {"Strings.wav"}, true, "Str", true, "Str Preset"};
        AddSamplesResult r = AddSamples(m.Bank(), c, BankEditSteps::Direct(m.Bank()));
        EXPECT_EQ(r.Total, 2);
        ASSERT_NE(r.Instrument, nullptr);
        EXPECT_EQ(r.Instrument->IName, "Str");
        ASSERT_EQ(r.Instrument->numSplits(), 3);
        EXPECT_TRUE(Linked(r.Instrument->SplitIGENs[1].Sample, r.Instrument->SplitIGENs[2].Sample));
        ASSERT_NE(r.Preset, nullptr);
        // Like split 0 of an instrument, layer 0 of a preset is the global one; layer 1 refers to
        // the new instrument.
        EXPECT_EQ(r.Preset->numLayers(), 2);
        EXPECT_EQ(r.Preset->Layers[1].Inst, r.Instrument);
        EXPECT_EQ(Selection().SelectedInstrument, r.Instrument);
        EXPECT_EQ(m.Bank().UndoStates.size(), 4u);
    }
    {
        SCOPED_TRACE("existing instrument answered Yes, preset of that name exists");
        ModelBank m;
        RInstData& piano = m.AddInstrument();
        piano.IName = "Piano";
        // Differs only in case from the preset name asked for below, which must be enough to stop
        // a second preset from being made.
        m.AddPreset(0, 0).PresetName = "piano";
        test::ScriptedUi ui;
        // The answer has to be queued before the call, because the question is asked while
        // AddSamples runs.
        ui.Answer({mrYes});
        AddSamplesChoice c{wav.folder, {"Piano C3.wav", "broken.wav"}, true, "PIANO", true,
                           "Piano"};
        AddSamplesResult r = AddSamples(m.Bank(), c, BankEditSteps::Direct(m.Bank()));
        // The unreadable file is left out of the total and does not undo the good one.
        EXPECT_EQ(r.Total, 1);
        EXPECT_EQ(r.Instrument, &piano);
        EXPECT_EQ(r.Preset, nullptr);
        EXPECT_EQ(m.Bank().AllPresets.size(), 1u);
        EXPECT_EQ(m.Bank().AllInsts.size(), 1u);
        ASSERT_EQ(piano.numSplits(), 2);
        // The root key is taken from the file name, where C3 stands for key 60.
        EXPECT_EQ(piano.SplitIGENs[1].Sample->OriginalKey, 60);
        ASSERT_FALSE(ui.shown.empty());
        // The question shows the name as it was typed, while the instrument found keeps its own
        // spelling, "Piano".
        EXPECT_EQ(ui.shown[0].text, "The instrument PIANO exists. Create a new split?");
        EXPECT_EQ(ui.shown[0].type, DlgType::Confirmation);
    }
}

TEST(SfEditNewItemsAddSamples, NothingImportedLeavesBankAndUndoListAsBefore) {
    WavFiles wav;
    ModelBank m;
    m.AddSample(50);
    m.AddInstrument();
    test::ScriptedUi ui;
    // One file cannot be parsed and the other does not exist, so both kinds of failure are covered
    // although an instrument and a preset were asked for.
    AddSamplesChoice c{wav.folder, {"broken.wav", "missing.wav"}, true, "New", true, "New"};
    AddSamplesResult r = AddSamples(m.Bank(), c, BankEditSteps::Direct(m.Bank()));
    EXPECT_EQ(r.Total, 0);
    EXPECT_EQ(r.Instrument, nullptr);
    EXPECT_EQ(m.Bank().AllInsts.size(), 1u);
    EXPECT_EQ(m.Bank().AllSamples.size(), 1u);
    // An undo step left over here would let the user undo a change that never took place.
    EXPECT_TRUE(m.Bank().UndoStates.empty());
    EXPECT_TRUE(m.Bank().AllPresets.empty());
}

} // namespace
} // namespace tv
