// The "Sample" page of a TimGM6mb copy: the questions before pending edits are lost, spin
// buttons writing at once, ROM samples, Undo after an applied wave update, the used-by list and
// the question a Save asks.
#include "banks/generators.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "tests/sf_edit_ui/wave_page_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace tv {
namespace {

// Questions() compares this text as a whole. If the wording in the editor changes, the checks that
// expect a count of 1 fail, but those that expect 0 still pass.
const char* kHeaderQuestion =
    "You have made changes to some audio sample parameters, but not update the SoundFont yet. "
    "Update the SoundFont now [=Yes] or ignore?";
const char* kWaveQuestion =
    "You have made changes to the audio sample itself, but not update the SoundFont yet. Update "
    "the SoundFont now [=Yes] or ignore?";

class SfEditWavePage : public test::WavePageWindow {
protected:
    // Counts the boxes shown so far whose full text equals the given one. The comparison is
    // std::string against a C string, so it looks at characters and not at pointers, and each
    // match adds 1.
    size_t Questions(const char* text) const {
        size_t n = 0;
        for (const std::string& t : ui.Texts())
            n += t == text;
        return n;
    }
    // A working wave as a wave tool would leave it: the sample's data halved.
    void EditWave(TWaveEdit& w) {
        // Works on a copy, so the sample in the bank keeps its own values until an update. Wave()
        // is dereferenced without a check, so a sample must have been loaded by a click first.
        TWaveArr wave(*w.SampleData->Wave());
        // The division is done in int and rounds towards zero, so 7 becomes 3 and -7 becomes -3.
        // The result fits int16_t for any input.
        for (int16_t& v : wave)
            v = int16_t(v / 2);
        // Hands the edited values to the form, where the tests read them back as WaveCopy. The
        // second wave is left empty.
        w.SetWorkingWaves(std::move(wave), {});
    }
};

TEST_F(SfEditWavePage, TreeClickShowsTheSampleOnTheSamplePage) {
    TWaveEdit& w = Open();
    ClickSample(3);
    // A reference to the bank's own sample, taken after the click, so the rows are compared with
    // the values as the load left them.
    const RSampleData& s = *Bank().AllSamples[3];
    EXPECT_EQ(editor->pgSf2Data->currentWidget(), static_cast<QWidget*>(editor->WEScrollBox));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.SampleData, &s);
    EXPECT_EQ(w.paSampleName->text().toStdString(), s.SName);
    EXPECT_EQ(Cell(w, 0), QString::number(s.NumSamples));
    EXPECT_EQ(Cell(w, 1), QString("%1 - %2").arg(s.Startloop).arg(s.Endloop));
    EXPECT_EQ(Cell(w, 2), QString::number(s.SampleRate));
    // Compares just the key number and the opening bracket. The text after it is left open, so a
    // change to that part does not break the test.
    EXPECT_TRUE(Cell(w, 3).startsWith(QString::number(s.OriginalKey) + " ("));
    EXPECT_GT(w.lbUsedBy->count(), 0);
    EXPECT_TRUE(w.lbUsedBy->item(0)->text().contains(": "));
    EXPECT_TRUE(w.WaveArea->isVisible());
}

TEST_F(SfEditWavePage, RootKey255IsStoredAs60AndWrittenByTheUpdate) {
    TWaveEdit& w = Open();
    // Must be set before the click, because loading the sample is what replaces 255 by 60, both in
    // the bank and in the form's header copy.
    Bank().AllSamples[2]->OriginalKey = 255;
    ClickSample(2);
    EXPECT_EQ(Bank().AllSamples[2]->OriginalKey, 60);
    EXPECT_EQ(w.SampleDataX.OriginalKey, 60);
    EXPECT_TRUE(Cell(w, 3).startsWith("60 ("));
}

TEST_F(SfEditWavePage, TypedValuesFollowTheCommitRules) {
    TWaveEdit& w = Open();
    ClickSample(1);
    // Length and key are remembered before anything is typed. The length gives the expected loop
    // end, the key shows that a refused entry changed nothing.
    const uint32_t length = w.SampleDataX.NumSamples;
    const int oldKey = w.SampleDataX.OriginalKey;
    // Ignored values leave the cells at the previous values and nothing pending.
    TypeInRow(w, 1, "900 - 100");
    // "900 - 100" ends before it starts, so the row is filled again from LoopStart and LoopEnd.
    // The refused entries come first, while nothing else is pending, so that the disabled Save
    // button below proves they left no edit behind.
    EXPECT_EQ(Cell(w, 1), QString("%1 - %2").arg(w.LoopStart).arg(w.LoopEnd));
    TypeInRow(w, 4, "120");
    EXPECT_EQ(Cell(w, 4), QString::number(w.SampleDataX.Correction));
    EXPECT_FALSE(w.btnSave->isEnabled());
    // One above the highest MIDI key, 127, so the old key has to stay.
    TypeInRow(w, 3, "128");
    EXPECT_EQ(w.SampleDataX.OriginalKey, oldKey);
    // An end beyond the sample is not refused but cut to the last index. With 5000 values the loop
    // would become 10 - 4999.
    TypeInRow(w, 1, "10 - 99999999");
    EXPECT_EQ(w.LoopStart, 10);
    EXPECT_EQ(w.LoopEnd, int64_t(length) - 1);
    EXPECT_TRUE(w.btnSave->isEnabled());
    EXPECT_TRUE(w.btnUndo->isEnabled());
    TypeInRow(w, 3, "72");
    EXPECT_EQ(w.SampleDataX.OriginalKey, 72);
    EXPECT_TRUE(Cell(w, 3).startsWith("72 ("));
    // Nothing reaches the sample before the update.
    EXPECT_NE(Bank().AllSamples[1]->OriginalKey, 72);
    // Counted just before the update, so the check for states + 1 shows that the key and the loop
    // go into a single undo state.
    const size_t states = Bank().UndoStates.size();
    Click(w.btnSave);
    EXPECT_EQ(Bank().AllSamples[1]->OriginalKey, 72);
    EXPECT_EQ(Bank().AllSamples[1]->Startloop, 10u);
    EXPECT_EQ(Bank().AllSamples[1]->Endloop, length - 1);
    EXPECT_EQ(Bank().UndoStates.size(), states + 1);
    EXPECT_FALSE(w.btnSave->isEnabled());
    EXPECT_FALSE(w.btnUndo->isEnabled());
}

// A loop edit and a wave edit are pending together, yet one question settles both. Ignoring it
// must leave all three buttons disabled, with no second question about the wave.
TEST_F(SfEditWavePage, IgnoreToTheFirstQuestionDropsBothKindsOfChange) {
    TWaveEdit& w = Open();
    ClickSample(1);
    TypeInRow(w, 1, "10 - 200");
    EditWave(w);
    // Read from the bank after typing. It is still the stored start, as the typed one lives in the
    // form until an update.
    const uint32_t start = Bank().AllSamples[1]->Startloop;
    // The answer has to be in place before CheckSaveState(), since the question comes up inside
    // that call.
    ui.Answer({mrIgnore});
    w.CheckSaveState();
    EXPECT_EQ(Questions(kHeaderQuestion), 1u);
    EXPECT_EQ(Questions(kWaveQuestion), 0u);
    EXPECT_FALSE(w.btnSave->isEnabled());
    EXPECT_FALSE(w.btnSaveNewWave->isEnabled());
    EXPECT_FALSE(w.btnUndo->isEnabled());
    EXPECT_EQ(Bank().AllSamples[1]->Startloop, start);
    EXPECT_FALSE(Bank().AllSamples[1]->wChanged);
}

TEST_F(SfEditWavePage, YesToTheFirstQuestionAppliesBoth) {
    TWaveEdit& w = Open();
    ClickSample(1);
    TypeInRow(w, 1, "10 - 200");
    EditWave(w);
    // Copied before the next click, because the form moves on to sample 2 and its working wave no
    // longer tells what was edited.
    const TWaveArr edited = w.WaveCopy;
    ui.Answer({mrYes});
    ClickSample(2); // loading another sample asks first
    EXPECT_EQ(Questions(kHeaderQuestion), 1u);
    EXPECT_EQ(Questions(kWaveQuestion), 0u);
    // The results are read from the bank and not from the form, which shows sample 2 by now.
    const RSampleData& s = *Bank().AllSamples[1];
    EXPECT_EQ(s.Startloop, 10u);
    EXPECT_EQ(s.Endloop, 200u);
    EXPECT_TRUE(s.wChanged);
    ASSERT_TRUE(s.Wave());
    EXPECT_EQ(*s.Wave(), edited);
    EXPECT_EQ(w.SampleData, Bank().AllSamples[2].get());
}

// With no header edit pending, the check goes straight to the wave question. The unset wChanged
// shows that ignoring it wrote nothing to the sample.
TEST_F(SfEditWavePage, WaveQuestionAloneAndIgnoreKeepsTheSample) {
    TWaveEdit& w = Open();
    ClickSample(1);
    EditWave(w);
    ui.Answer({mrIgnore});
    w.CheckSaveState();
    EXPECT_EQ(Questions(kHeaderQuestion), 0u);
    EXPECT_EQ(Questions(kWaveQuestion), 1u);
    EXPECT_FALSE(w.btnSaveNewWave->isEnabled());
    EXPECT_FALSE(Bank().AllSamples[1]->wChanged);
}

TEST_F(SfEditWavePage, SpinButtonsWriteAtOnceWithoutUndoState) {
    TWaveEdit& w = Open();
    ClickSample(1);
    RSampleData& s = *Bank().AllSamples[1];
    const int key = s.OriginalKey, corr = s.Correction;
    // Cleared so that the flag found after the click must come from the spin button and not from
    // opening the bank.
    Bank().FChanged = false;
    const size_t states = Bank().UndoStates.size();
    // A spin click changes the sample itself by one step, without waiting for the update button.
    // Save therefore stays disabled, and no undo state is added, unlike an update through btnSave.
    Click(w.spbtnRootKeyUp);
    EXPECT_EQ(s.OriginalKey, key + 1);
    EXPECT_TRUE(Bank().FChanged);
    Click(w.spbtnFineTuneDown);
    EXPECT_EQ(s.Correction, corr - 1);
    EXPECT_EQ(Cell(w, 4), QString::number(corr - 1));
    EXPECT_TRUE(w.spbtnFineTuneDown->toolTip().endsWith(" Hz"));
    EXPECT_EQ(Bank().UndoStates.size(), states);
    EXPECT_FALSE(w.btnSave->isEnabled());
}

TEST_F(SfEditWavePage, TheFirstRomSampleWarnsTheSecondLoadsSilently) {
    TWaveEdit& w = Open();
    // The link check one timer tick after a load would search for the ROM sample's partner and
    // open the relink dialog when the run is slow.
    w.cbCheckLink->setChecked(false);
    // Both types are changed in the bank before the clicks, because the page reads them when it
    // loads a sample.
    Bank().AllSamples[1]->SampleType = 32770;
    Bank().AllSamples[2]->SampleType = 32769;
    ClickSample(1);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "You cannot edit a sample placed in ROM!");
    // After the warning the first ROM sample leaves all seven rows blank, whereas the second one
    // fills them.
    for (int row = 0; row < 7; ++row)
        EXPECT_TRUE(Cell(w, row).isEmpty()) << row;
    ClickSample(2);
    // Texts() still holds the box of the first click, so a size of 1 means that the second load
    // added none.
    EXPECT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(Cell(w, 6), "ROM, Mono");
    EXPECT_TRUE(w.State().Wave.empty());
    EXPECT_TRUE(w.State().Rom);
}

TEST_F(SfEditWavePage, UndoAfterAnAppliedWaveUpdateKeepsThatWave) {
    TWaveEdit& w = Open();
    ClickSample(1);
    EditWave(w);
    const TWaveArr edited = w.WaveCopy;
    Click(w.btnSaveNewWave);
    RSampleData& s = *Bank().AllSamples[1];
    ASSERT_TRUE(s.Wave());
    EXPECT_EQ(*s.Wave(), edited);
    // A header edit after the applied wave gives Undo something to drop. The undo must return to
    // the stored sample, which by now includes the new wave, and not to the state before that
    // update.
    TypeInRow(w, 1, "10 - 200");
    Click(w.btnUndo);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(*s.Wave(), edited);
    EXPECT_TRUE(w.WaveCopy.empty());
    EXPECT_EQ(w.LoopStart, int64_t(s.Startloop));
    EXPECT_FALSE(w.btnUndo->isEnabled());
}

TEST_F(SfEditWavePage, UsedByDoubleClickGoesToTheInstrumentAndItsSplit) {
    TWaveEdit& w = Open();
    ClickSample(1);
    ASSERT_GT(w.lbUsedBy->count(), 0);
    QListWidgetItem* item = w.lbUsedBy->item(0);
    // The list item carries its instrument as a void pointer under Qt::UserRole. It is read before
    // the clicks, since they move the editor to another node.
    auto* inst = static_cast<RInstData*>(item->data(Qt::UserRole).value<void*>());
    // visualItemRect() gives viewport coordinates, so the clicks below are sent to the viewport
    // and not to the list widget.
    const QRect at = w.lbUsedBy->visualItemRect(item);
    QTest::mouseClick(w.lbUsedBy->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseClick(w.lbUsedBy->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(w.lbUsedBy->viewport(), Qt::LeftButton, {}, at.center());
    Pump();
    const TreeNode* node = editor->TreeModel(0)->NodeAt(editor->Tree(0)->currentIndex());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->Data.iType, nSplit);
    EXPECT_EQ(node->Data.Inst, inst);
    // SLIndex is the split's place in the instrument's list. Checking the sample there proves that
    // the jump reached a split using sample 1 and not just the right instrument.
    EXPECT_EQ(inst->SplitIGENs[size_t(node->Data.SLIndex)].Sample, Bank().AllSamples[1].get());
}

TEST_F(SfEditWavePage, SaveWithAPendingHeaderEditAsksFirst) {
    TWaveEdit& w = Open();
    ClickSample(1);
    TypeInRow(w, 4, "5");
    ASSERT_TRUE(w.btnSave->isEnabled());
    // The first answer is for the header question. The second is there for a box that may follow
    // it, and the test looks at the first text alone.
    ui.Answer({mrIgnore, mrNo});
    editor->Save1Click();
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts()[0], kHeaderQuestion);
}

TEST_F(SfEditWavePage, SplitClickShowsTheSplitValues) {
    TWaveEdit& w = Open();
    RInstData* inst = nullptr;
    // The loop has no break. The !inst test makes the first instrument with two or more splits the
    // one used, and later nodes are passed over.
    for (const auto& node : editor->TreeModel(0)->Root(1)->Children)
        if (!inst && node->Data.Inst && node->Data.Inst->numSplits() >= 2) {
            inst = node->Data.Inst;
            // Set before the click so that the page finds it when it shows the split. The value
            // then appears in column 1 of the root key row.
            SetIGENValue(inst, 1, gen::overridingRootKey, 61);
            // Children counts from 0, so this is the second split, which matches the Split_nr of 1
            // expected below.
            ClickNode(node->Children[1].get());
        }
    ASSERT_TRUE(inst);
    EXPECT_EQ(w.Split_nr, 1);
    EXPECT_EQ(w.pcParameters->currentIndex(), 1);
    EXPECT_EQ(w.SampleData, inst->SplitIGENs[1].Sample);
    EXPECT_TRUE(w.sgSampleDataCorr->item(3, 1)->text().startsWith("61 ("));
}

} // namespace
} // namespace tv
