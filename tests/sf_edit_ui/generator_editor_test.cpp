// The generator editor on the "Instrument" page of a TimGM6mb copy, worked with the mouse and
// keys: the global split's limits, envelope applies that remove defaults, the loop mode, wave
// data for all samples, key arrows on a stereo pair, the key range suggestion, Reassign, a
// refused apply and a screenshot.
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "banks/zone_queries.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/envelope_preview.h"
#include "editors/soundfont/ui/gen_spin_button.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "tests/sf_edit_ui/gen_editor_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <optional>

namespace tv {
namespace {

// An empty subclass gives these tests their own suite name, while the helpers come from
// GenEditorWindow. Most tests follow one path: OpenAt picks `inst` and shows a split, a control
// changes the form's pending value, and an Apply button writes it to the bank. Gen reads the bank
// and not the form, so it tells pending values from applied ones.
class SfEditGenEditor : public test::GenEditorWindow {};

// Split 0 is the global split. It has no keys or sample of its own, so the range fields, the
// suggestion and the wave page are disabled, while envelope values can still be set.
TEST_F(SfEditGenEditor, GlobalSplitHasNoRangesOrWaveDataButApplies) {
    TIgenEditForm& f = OpenAt(0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.splitnr, 0);
    EXPECT_FALSE(f.spedKeyLo->isEnabled());
    EXPECT_FALSE(f.btnSuggest->isEnabled());
    EXPECT_FALSE(f.PgCtrlSplitData->isTabEnabled(f.PgCtrlSplitData->indexOf(f.WavePage())));
    Page(f, "  Envelopes ");
    Click(f.Spins[gen::attackVolEnv]->Up);
    // One step up from the default of -12000 timecents gives -11000, and 2^(-11000/1200) is about
    // 0.0017 s, shown rounded as 0.002.
    EXPECT_EQ(f.Spins[gen::attackVolEnv]->Text(), " 0.002") << "steps of 1000 far from 0";
    Click(f.btnApplyEnv);
    EXPECT_EQ(Gen(0, gen::attackVolEnv), -11000);
    EXPECT_FALSE(f.btnApplyEnv->isEnabled());
    EXPECT_TRUE(editor->windowTitle().endsWith("*"));
}

TEST_F(SfEditGenEditor, LoadingShowsTheSplitsValuesAndTheTrackBarPicksASplit) {
    TIgenEditForm& f = OpenAt(1);
    // These values go straight into the bank and the form is refreshed once by UpdatePars, whereas
    // the fixture's Set would refresh after each one.
    SetIGENValue(inst, 1, gen::initialAttenuation, 125);
    SetIGENValue(inst, 1, gen::pan, -250);
    SetIGENValue(inst, 1, gen::initialFilterFc, 1000); // below the limits: the default
    SetIGENValue(inst, 1, gen::overridingRootKey, 61);
    // The sample pointer is cleared but the sampleID generator stays, so the form has a number to
    // name in its message. Clearing ui.shown next keeps earlier messages out of the count.
    inst->SplitIGENs[1].Sample = nullptr;
    ui.shown.clear();
    f.UpdatePars();
    EXPECT_EQ(f.edVolume->text().toStdString(), "  12.5");
    EXPECT_EQ(f.tbVolume->value(), 125);
    EXPECT_EQ(f.stPan->text().toStdString(), " -25.0");
    EXPECT_EQ(f.eudFilterFreq->value(), 20000);
    EXPECT_EQ(f.WaveFields[gen::overridingRootKey]->value(), 61);
    // Key 61 is 5 * 12 + 1, one semitone above a C.
    EXPECT_EQ(f.laRootKey->text().toStdString(), "C#");
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "No sample data found for sample # " + std::to_string(*Gen(1, gen::sampleID)) + "!");
    // Moving the attenuation bar marks the text and enables Apply.
    Page(f, "    Basic    ");
    f.tbVolume->setFocus();
    QTest::keyClick(f.tbVolume, Qt::Key_Right);
    EXPECT_EQ(f.edVolume->text().toStdString(), "  12.6");
    EXPECT_TRUE(f.btnApplyVolPan->isEnabled());
    // The key press raised the attenuation from 125 to 126, which is 12.6 dB, and 10^(-12.6/20) is
    // 0.2344.
    EXPECT_EQ(f.tbVolume->toolTip().toStdString(), "23.44 %");
    f.tbSplit->setFocus();
    QTest::keyClick(f.tbSplit, Qt::Key_Up);
    Pump();
    EXPECT_EQ(f.splitnr, 2);
    EXPECT_EQ(f.tbSplit->value(), 2);
}

TEST_F(SfEditGenEditor, EnvelopeValueAtItsDefaultIsRemovedAndTheGlobalOneApplies) {
    TIgenEditForm& f = OpenAt(1);
    SetIGENValue(inst, 0, gen::attackVolEnv, 1200);
    // -11990 is just above the default of -12000, so a single press down reaches the default. The
    // global split gets 1200, a value that cannot be mistaken for it.
    Set(1, gen::attackVolEnv, -11990);
    Page(f, "  Envelopes ");
    EXPECT_TRUE(f.Spins[gen::attackVolEnv]->TextShown());
    Click(f.Spins[gen::attackVolEnv]->Down);
    EXPECT_FALSE(f.Spins[gen::attackVolEnv]->TextShown()) << "the default shows no text";
    Click(f.btnApplyEnv);
    // The apply deletes the generator instead of storing -12000. A stored default would hide the
    // global split's 1200 from the lookup below.
    EXPECT_EQ(Gen(1, gen::attackVolEnv), std::nullopt);
    int16_t amount = 0;
    EXPECT_TRUE(
        GetIGENValueOrGlobal(inst->SplitIGENs[1], gen::attackVolEnv, amount, &inst->SplitIGENs[0]));
    EXPECT_EQ(amount, 1200);
}

TEST_F(SfEditGenEditor, CustomFeaturesWriteTheProgramsOwnGenerators) {
    TIgenEditForm& f = OpenAt(1);
    Page(f, "Custom Features");
    Click(f.Spins[gen::unused1]->Up);
    // This generator starts at 0, where a press moves it by 1; unused2 below starts at -12000 and
    // moves by 1000.
    EXPECT_EQ(f.Spins[gen::unused1]->Amount(), 1) << "fine step near zero";
    EXPECT_TRUE(f.btnApplyEnv->isEnabled()) << "vibrato LFO to volume belongs to the envelopes";
    EXPECT_FALSE(f.btnApplyDls->isEnabled());
    Click(f.Spins[gen::unused2]->Up);
    EXPECT_TRUE(f.btnApplyDls->isEnabled());
    Click(f.btnApplyDls);
    EXPECT_EQ(Gen(1, gen::unused2), -11000);
    // unused1 is stored too although its own button was not clicked: an apply takes along the
    // pending change of the other group. unused3 was not touched and stays unset.
    EXPECT_EQ(Gen(1, gen::unused1), 1);
    EXPECT_EQ(Gen(1, gen::unused3), std::nullopt);
    // The check box writes to the bank at once, without an Apply button, and clearing it removes
    // the generator.
    Click(f.cbPlayToEnd);
    EXPECT_EQ(Gen(1, gen::unused4), 1);
    Click(f.cbPlayToEnd);
    EXPECT_EQ(Gen(1, gen::unused4), std::nullopt) << "0 is the default";
    ui.shown.clear();
    Click(f.btnDlsHelp);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0].substr(0, 71),
              "The Velocity to Attack Time value (AV) is applied using this formula:\n\n");
}

TEST_F(SfEditGenEditor, LoopModeFollowsLoopAndContinue) {
    TIgenEditForm& f = OpenAt(1);
    Set(1, gen::sampleModes, 1);
    Page(f, "Wave data");
    EXPECT_EQ(f.cbLoop->text(), "Loop on");
    struct Step {
        // The clicks add up: each step starts from the state the step before it left, so the order
        // of the steps matters.
        std::vector<QAbstractButton*> clicks;
        const char* caption;
        std::optional<int> mode;
    };
    // Loop on counts 1 and continue adds 2, so mode 1 becomes 3, and turning the loop off leaves
    // 2. With the loop undefined the generator is removed, even though continue was ticked in the
    // first step.
    const Step steps[] = {
        {{f.cbContinue}, "Loop on", 3},
        {{f.cbLoop, f.cbLoop}, "Loop off", 2},
        {{f.cbLoop, f.cbLoop}, "Loop undef (see Global)", std::nullopt},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caption);
        for (QAbstractButton* b : s.clicks)
            Click(b);
        EXPECT_EQ(f.cbLoop->text(), s.caption);
        Click(f.btnApplySample);
        EXPECT_EQ(Gen(1, gen::sampleModes), s.mode);
    }
}

TEST_F(SfEditGenEditor, ApplyToAllSamplesWritesOnlyTheChangedFineTune) {
    TIgenEditForm& f = OpenAt(1);
    // The slots are copied by value before the edit, so later writes to the instrument cannot
    // change them.
    std::vector<TGenSlots> before;
    for (const RInstGenList& split : inst->SplitIGENs)
        before.push_back(split.Gens);
    Page(f, "Wave data");
    Type(f.WaveFields[gen::fineTune], "7");
    const size_t states = UndoStates();
    Click(f.btnApplyAll);
    EXPECT_EQ(UndoStates(), states + 1) << "one undo state, one commit";
    for (int s = 1; s < inst->numSplits(); ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Gen(s, gen::fineTune), 7);
        TGenSlots rest = inst->SplitIGENs[size_t(s)].Gens;
        // Putting the old fine tune back into the copy lets one comparison cover all other
        // generators of the split.
        rest[gen::fineTune] = before[size_t(s)][gen::fineTune];
        EXPECT_EQ(rest, before[size_t(s)]);
    }
    // The loop above starts at split 1 because the global split must not receive the value.
    EXPECT_EQ(inst->SplitIGENs[0].Gens, before[0]);
    EXPECT_EQ(f.splitnr, 1);
    EXPECT_FALSE(f.btnApplyAll->isEnabled());
}

TEST_F(SfEditGenEditor, KeyArrowOnAStereoSplitMovesThePartnerToo) {
    TIgenEditForm& f = OpenAt(1);
    RSampleData* left = inst->SplitIGENs[1].Sample;
    RSampleData* right = inst->SplitIGENs[2].Sample;
    ASSERT_TRUE(left && right && left != right);
    // Setting the link here makes the two samples a pair whatever the bank file says. It has to be
    // in place before the arrow key is pressed.
    left->SampleLink = right;
    Set(1, gen::keyRange, MakeRange(40, 50));
    Page(f, "    Basic    ");
    f.spedKeyHi->setFocus();
    QTest::keyClick(f.spedKeyHi, Qt::Key_Up);
    Pump();
    // The arrow writes 51 to the bank at once, with no Apply click, and the partner takes the
    // whole range, low key included.
    EXPECT_EQ(Gen(1, gen::keyRange), MakeRange(40, 51));
    EXPECT_EQ(Gen(2, gen::keyRange), MakeRange(40, 51));
    EXPECT_EQ(f.edKeyHi->text().toStdString(), "D#51");
    // The high key pressed below the low one pulls it down: one undo state.
    const size_t states = UndoStates();
    f.spedKeyLo->setFocus();
    Type(f.spedKeyHi, "30");
    // 30 lies below the low key of 40, so the low key follows it down and the range becomes 30 to
    // 30 and never runs backwards.
    EXPECT_EQ(Gen(1, gen::keyRange), MakeRange(30, 30));
    EXPECT_EQ(UndoStates(), states + 1);
}

TEST_F(SfEditGenEditor, SuggestedRangeIsAppliedLikeAnArrow) {
    TIgenEditForm& f = OpenAt(2);
    for (int s = 1; s < inst->numSplits(); ++s) {
        DelIGENValue(inst, s, gen::keyRange);
        // Splits 1, 2 and 3 get the roots 48, 60 and 72. Their old key ranges are deleted first,
        // leaving the roots to decide the suggestion.
        SetIGENValue(inst, s, gen::overridingRootKey, int16_t(36 + 12 * s));
    }
    f.UpdatePars();
    Page(f, "    Basic    ");
    Click(f.btnSuggest);
    // The borders lie midway between neighbouring roots: 54 between 48 and 60, and 66 between 60
    // and 72. Key 66 goes to the upper split, so this one ends at 65.
    EXPECT_EQ(Gen(2, gen::keyRange), MakeRange(54, 65)) << "roots 48, 60, 72";
}

TEST_F(SfEditGenEditor, ReassignedSampleCountsAsAChangeWithoutUndo) {
    TIgenEditForm& f = OpenAt(1);
    RSampleData* other = editor->Slots()[0].Sf2File->AllSamples.back().get();
    IgenEditLinks links;
    // The link stands in for the user's choice and returns the bank's last sample.
    links.ChooseSample = [other](TSf2Riff&, RSampleData*) { return other; };
    f.SetLinks(links);
    Page(f, "Wave data");
    const size_t states = UndoStates();
    Click(f.btnReassign);
    EXPECT_EQ(inst->SplitIGENs[1].Sample, other);
    EXPECT_EQ(Gen(1, gen::sampleID), other->Indx);
    EXPECT_EQ(f.edSample->text().toStdString(), other->SName);
    EXPECT_EQ(UndoStates(), states);
    EXPECT_TRUE(editor->windowTitle().endsWith("*"));
    // A later apply and its undo leave the bank marked changed.
    ClickSplit(1);
    Page(f, "  Envelopes ");
    Click(f.Spins[gen::holdVolEnv]->Up);
    Click(f.btnApplyEnv);
    editor->Undo1Click();
    Pump();
    // Undo takes back only the envelope change. The reassignment has no undo state, so the bank
    // must still count as changed.
    EXPECT_TRUE(editor->windowTitle().endsWith("*"));
}

TEST_F(SfEditGenEditor, AnApplyWithoutUndoStateChangesNothing) {
    TIgenEditForm& f = OpenAt(1);
    Page(f, "  Envelopes ");
    Click(f.Spins[gen::decayVolEnv]->Up);
    const TGenSlots before = inst->SplitIGENs[1].Gens;
    // The selected slot holds no bank: no undo state, no instrument.
    editor->SelectTab(1);
    Pump();
    // click() is called directly because the fixture's Click insists on a visible button, which an
    // empty tab need not offer.
    f.btnApplyEnv->click();
    EXPECT_TRUE(editor->Slots()[0].Sf2File->UndoStates.empty());
    EXPECT_EQ(inst->SplitIGENs[1].Gens, before);
}

TEST_F(SfEditGenEditor, Screenshot) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    TIgenEditForm& f = OpenAt(1);
    // The times are in timecents, so 0 is 1 s and 1200 is 2 s; a sustain of 500 is 50 dB below the
    // peak. This gives the envelope picture a visible shape.
    Set(1, gen::attackVolEnv, 0);
    Set(1, gen::decayVolEnv, 1200);
    Set(1, gen::sustainVolEnv, 500);
    Set(1, gen::releaseVolEnv, 0);
    const char* pages[][2] = {{"  Envelopes ", "generator_editor"},
                              {"    Basic    ", "generator_basic"},
                              {"Wave data", "generator_wave"},
                              {"Custom Features", "generator_custom"}};
    for (const auto& [page, name] : pages) {
        // Page compares captions exactly, leading and trailing spaces included. A caption that
        // matches no tab leaves the page unchanged, and the picture would show the wrong one.
        Page(f, page);
        editor->grab().save(QString("%1/%2.png").arg(folder, name));
    }
}

} // namespace
} // namespace tv
