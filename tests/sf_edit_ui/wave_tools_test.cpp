// The wave editor's silence dialogs and tools on the offscreen platform: the choices the user
// clicks, the count a typed threshold proposes, the working wave and header an edit leaves, and
// the WAV file the export writes.
#include "banks/generators.h"
#include "banks/sample_ops.h"
#include "editors/soundfont/ui/add_silence_dialog.h"
#include "editors/soundfont/ui/assign_audio_form.h"
#include "editors/soundfont/ui/delete_silence_dialog.h"
#include "editors/soundfont/ui/wave_edit_tools.h"
#include "editors/soundfont/ui/wave_link_tools.h"
#include "tests/sf_edit_ui/gen_editor_fixture.h"
#include "tests/sf_edit_ui/wave_page_fixture.h"
#include "tests/support/temp_files.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>

namespace tv {
namespace {

using SfEditLoopToolsWindow = test::WavePageWindow;

// The click lands near the left edge, on the round mark. A failed ASSERT leaves this helper but
// not the calling test, which goes on to its own checks.
void ClickRadio(QRadioButton* b) {
    ASSERT_TRUE(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

// Takes text and not a number, so that a test can also type something the box does not accept,
// such as 0 for a minimum of 1.
void TypeInto(QSpinBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

TEST_F(SfEditLoopToolsWindow, AddSilenceChoicesFollowWhere) {
    TAddSilenceDlg d;
    d.show();
    Pump();
    // Checked before any click, so this is the choice the dialog opens with.
    EXPECT_EQ(d.Where(), SilenceWhere::Beginning);
    EXPECT_TRUE(d.rbTowardsEnd->isEnabled());
    ClickRadio(d.rbEnd);
    EXPECT_EQ(d.Where(), SilenceWhere::End);
    // "Towards end" is offered for silence at the beginning but not at the end, where "to silence"
    // stays available. Choosing the loop region disables both "to silence" and the count.
    EXPECT_FALSE(d.rbTowardsEnd->isEnabled());
    EXPECT_TRUE(d.rbToSilence->isEnabled());
    ClickRadio(d.rbLoopRegion);
    EXPECT_FALSE(d.edNumSamples->isEnabled());
    EXPECT_FALSE(d.rbToSilence->isEnabled());
    // The beginning is chosen again first, because "towards end" must be enabled to take the next
    // click.
    ClickRadio(d.rbBeginning);
    ClickRadio(d.rbTowardsEnd);
    TypeInto(d.edNumSamples, "250");
    EXPECT_EQ(d.Length(), 250u);
    EXPECT_EQ(d.Move(), SilenceLoopMove::TowardsEnd);
    TypeInto(d.edNumSamples, "0"); // minimum 1
    // Does not fix the value the box falls back to, just that a length of 0 cannot come out of the
    // dialog.
    EXPECT_GE(d.Length(), 1u);
}

TEST_F(SfEditLoopToolsWindow, DeleteSilenceThresholdProposesACount) {
    // Two silent waves with one peak each, at index 50 and at index 30, so the expected counts can
    // be read straight from the positions.
    std::vector<int16_t> wave(400, 0), partner(400, 0);
    wave[50] = 500;
    partner[30] = 300;
    TfDeleteSilence d({wave, 400}, std::nullopt, 200);
    d.show();
    Pump();
    EXPECT_EQ(d.stNumSamples->text(), "0 samples will be deleted.");
    TypeInto(d.spedThreshold, "100");
    // At a threshold of 100 the first louder value is the 500 at index 50, so the 50 values from 0
    // to 49 count as silence.
    EXPECT_EQ(d.Count(), 50u);
    EXPECT_EQ(d.stNumSamples->text(), "50 samples will be deleted.");
    // A count typed by hand replaces the proposed one, and the label follows it.
    TypeInto(d.spedNumSamples, "20");
    EXPECT_EQ(d.stNumSamples->text(), "20 samples will be deleted.");

    TfDeleteSilence both({wave, 400}, TfDeleteSilence::Values(partner, 400), 200);
    both.show();
    TypeInto(both.spedThreshold, "100");
    // A linked pair is shortened together, so the smaller run decides: 50 in the wave, 30 in the
    // partner, hence 30. Taking 50 would cut off the partner's peak.
    EXPECT_EQ(both.Count(), 30u);
    EXPECT_EQ(both.stNumSamples->text(),
              "30 samples will be deleted.\nNOTE: Also the linked sample will be shortened!");

    // Without any values there is nothing to delete, so the dialog must not let the user apply.
    TfDeleteSilence empty({{}, 0}, std::nullopt, 0);
    EXPECT_FALSE(empty.btnApply->isEnabled());
}

TEST_F(SfEditLoopToolsWindow, AddSilenceToolGrowsTheWorkingWave) {
    TWaveEdit& w = Open();
    ClickSample(1);
    ASSERT_TRUE(w.SampleData);
    const uint32_t count = w.SampleData->NumSamples;
    const int64_t start = w.LoopStart, end = w.LoopEnd;
    TAddSilenceDlg dialog(&w);
    // The tool gets the dialog from the caller, so the hook can set the fields of that object and
    // ignore its argument. No widget needs to be shown for this.
    Editor().ExecDialog = [&](QDialog&) {
        dialog.edNumSamples->setValue(100);
        dialog.rbTowardsEnd->setChecked(true);
        return int(QDialog::Accepted);
    };
    AddSilenceTool(Editor(), w, dialog, false);
    // An ASSERT, because the lines below index the wave at 99 and 100.
    ASSERT_EQ(w.WaveCopy.size(), count + 100u);
    EXPECT_EQ(w.SampleDataX.NumSamples, count + 100u);
    EXPECT_EQ(w.WaveCopy[99], 0);
    // Indexes 0 to 99 are the new silence, so the sample's first value moves to 100. The loop
    // shifts by the same 100, for example from 500 - 900 to 600 - 1000.
    EXPECT_EQ(w.WaveCopy[100], (*w.SampleData->Wave())[0]);
    EXPECT_EQ(w.LoopStart, start + 100);
    EXPECT_EQ(w.LoopEnd, end + 100);
    EXPECT_TRUE(w.btnSaveNewWave->isEnabled());
    EXPECT_TRUE(Bank().FChanged);
}

// Silence added and deleted again leaves the sample's values, cut in the working wave's memory.
TEST_F(SfEditLoopToolsWindow, DeleteSilenceCutsTheWorkingWaveItself) {
    TWaveEdit& w = Open();
    ClickSample(1);
    ASSERT_TRUE(w.SampleData);
    // A copy of the stored values, to be matched after the round trip of adding 100 values and
    // deleting 100.
    const TWaveArr own = *w.SampleData->Wave();
    ASSERT_GT(w.SampleData->Startloop, 100u);
    TAddSilenceDlg add(&w);
    Editor().ExecDialog = [&](QDialog&) {
        add.edNumSamples->setValue(100);
        add.rbTowardsEnd->setChecked(true);
        return int(QDialog::Accepted);
    };
    AddSilenceTool(Editor(), w, add, false);
    // Taken after the silence was added. If the deletion built a new wave instead of shrinking
    // this one, the address compared below would differ. The pointer is compared and not read.
    const int16_t* memory = w.WaveCopy.data();
    // The delete tool makes its own dialog, so the hook has to find it by type. Another kind of
    // dialog is rejected, which would leave the 100 extra values in place and fail the test.
    Editor().ExecDialog = [&](QDialog& d) {
        auto* dialog = qobject_cast<TfDeleteSilence*>(&d);
        if (!dialog) return int(QDialog::Rejected);
        dialog->spedNumSamples->setValue(100);
        return int(QDialog::Accepted);
    };
    DeleteSilenceTool(Editor(), w);
    EXPECT_EQ(w.WaveCopy, own);
    EXPECT_EQ(w.WaveCopy.data(), memory);
    EXPECT_EQ(w.SampleDataX.NumSamples, own.size());
}

TEST_F(SfEditLoopToolsWindow, ExportWritesTheShownLoop) {
    TWaveEdit& w = Open();
    ClickSample(1);
    ASSERT_TRUE(w.SampleData);
    const std::string out = test::TempPath("wave_tools_export.wav");
    std::string proposed, folder;
    // The tool receives the file question as a function. This one records the proposed folder and
    // name and returns the path to write to.
    ExportWavTool(Editor(), w, false,
                  [&](QWidget*, const std::string& dir, const std::string& name) {
                      folder = dir;
                      proposed = name;
                      return std::optional<std::string>(out);
                  });
    EXPECT_EQ(proposed, w.SampleData->SName);
    // The proposed folder is the one that holds the open bank.
    EXPECT_EQ(folder, std::filesystem::path(tim).parent_path().string());
    const std::vector<uint8_t> bytes = test::ReadBytes(out);
    ASSERT_EQ(bytes.size(), 104u + 2u * w.SampleData->NumSamples);
    // Reads the loop start from three little-endian bytes, so 10 27 00 gives 10000. This covers
    // starts below 16777216. The value compared is the loop shown in the form.
    EXPECT_EQ(bytes[68] | bytes[69] << 8 | bytes[70] << 16, w.LoopStart);
    std::filesystem::remove(out);
}

TEST_F(SfEditLoopToolsWindow, TrimToLoopFollowsTheSplitModes) {
    TWaveEdit& w = Open();
    ClickSample(1);
    ASSERT_TRUE(w.SampleData);
    RSampleData* s = w.SampleData;
    const uint32_t count = w.SampleDataX.NumSamples;
    // The modes decide whether the part after the loop may be cut. This pair and the next lead to
    // a warning and leave the length alone, and the last call lets the trim go through.
    SetModes(s, 1, 0);
    TrimToLoopTool(Editor(), w, false);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_TRUE(ui.Texts()[0].ends_with("without looping!!\nRemoving the trailing part is not a "
                                        "good idea afterall."));
    EXPECT_EQ(w.SampleDataX.NumSamples, count);
    SetModes(s, 3, std::nullopt);
    TrimToLoopTool(Editor(), w, false);
    // Texts() keeps the earlier boxes, so the count rises to 2 here and must stay at 2 after the
    // trim that succeeds.
    ASSERT_EQ(ui.Texts().size(), 2u);
    EXPECT_NE(ui.Texts()[1].find("continue to end after key up"), std::string::npos);
    SetModes(s, 1, std::nullopt);
    TrimToLoopTool(Editor(), w, false);
    EXPECT_EQ(ui.Texts().size(), 2u);
    EXPECT_EQ(w.SampleDataX.NumSamples, uint32_t(w.LoopEnd + 10));
    EXPECT_EQ(s->NumSamples, count); // only the working length changes
    EXPECT_TRUE(w.btnSave->isEnabled());
}

TEST_F(SfEditLoopToolsWindow, LinkCheckOpensTheRelinkDialogWhenNothingIsFound) {
    TWaveEdit& w = Open();
    ClickSample(1);
    ASSERT_TRUE(w.SampleData);
    RSampleData* s = w.SampleData;
    // A right sample without a link, under a name that fits no other sample: the search has to
    // come back empty and the tool falls back to the relink dialog.
    s->SampleType = smpl::Right;
    s->SName = "Qzx unique";
    s->SampleLink = nullptr;
    bool warned = false;
    QString prompt;
    Editor().ExecDialog = [&](QDialog& d) {
        auto* f = qobject_cast<TAssignAudioForm*>(&d);
        if (!f) return int(mrCancel);
        // isVisibleTo() tells whether the label would be visible if the dialog were shown. The
        // hook never shows it, so isVisible() would be false in any case.
        warned = f->laBadLink->isVisibleTo(f);
        prompt = f->Label1->text();
        return int(mrCancel);
    };
    const LinkCheckResult r = CheckLinkTool(Editor(), w, false);
    EXPECT_TRUE(warned);
    EXPECT_EQ(prompt, "Select audio sample to link to");
    EXPECT_EQ(r.Status, "????");
    EXPECT_TRUE(ui.Texts().empty()); // quiet

    // "Remove link" from the dialog makes both samples mono; linking two mono samples makes the
    // target right and the chosen one left.
    RSampleData* other = Bank().AllSamples[2].get();
    // Picks the sample in the dialog as a user would and confirms. The hook reads "other" when it
    // is called.
    Editor().ExecDialog = [&](QDialog& d) {
        auto* f = qobject_cast<TAssignAudioForm*>(&d);
        f->LocateSample(other);
        return int(mrOk);
    };
    // Both samples start as mono and the chosen one has no link, so the right and left types found
    // below come from the relinking itself.
    s->SampleType = smpl::Mono;
    other->SampleType = smpl::Mono;
    other->SampleLink = nullptr;
    RelinkSample(Editor(), s, &w);
    EXPECT_EQ(s->SampleLink, other);
    EXPECT_EQ(s->SampleType, smpl::Right);
    EXPECT_EQ(other->SampleType, smpl::Left);
    // The form was passed along, so its header copy has to follow the sample. Otherwise a later
    // update could write the old type back.
    EXPECT_EQ(w.SampleDataX.SampleType, smpl::Right);
    EXPECT_TRUE(Bank().FChanged);
    Editor().ExecDialog = [](QDialog&) { return int(mrAbort); };
    // Called for the other end of the pair and without a form. The link must still be removed from
    // both samples.
    RelinkSample(Editor(), other, nullptr);
    EXPECT_EQ(s->SampleLink, nullptr);
    EXPECT_EQ(other->SampleType, smpl::Mono);
    EXPECT_EQ(s->SampleType, smpl::Mono);
    // A null sample is answered with a message instead of a dialog.
    RelinkSample(Editor(), nullptr, nullptr);
    EXPECT_EQ(ui.Texts().back(), "Cannot perform action.");
}

TEST_F(SfEditLoopToolsWindow, CheckOnTimerTickAfterALoad) {
    TWaveEdit& w = Open();
    // The timed check depends on this box, which is ticked when the window opens. Other tests
    // untick it to keep the dialog away.
    ASSERT_TRUE(w.cbCheckLink->isChecked());
    // A right sample whose link is missing: the relink dialog opens by itself with its warning.
    RSampleData* s = Bank().AllSamples[1].get();
    // The sample is changed before it is clicked, because the load starts the timer and the check
    // judges what it finds at the tick.
    s->SampleType = smpl::Right;
    s->SName = "Qzx unique";
    s->SampleLink = nullptr;
    int opened = 0;
    bool warned = false;
    Editor().ExecDialog = [&](QDialog& d) {
        if (auto* f = qobject_cast<TAssignAudioForm*>(&d)) warned = f->laBadLink->isVisibleTo(f);
        ++opened;
        return int(mrCancel);
    };
    ClickSample(1);
    // qWait() keeps the event loop running, so the timer can fire. The extra 200 ms leave room for
    // a late tick, and the count of 1 shows that the dialog did not open twice.
    QTest::qWait(w.Timer1->interval() + 200);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(ui.Texts().empty());
    // A left sample with a sound partner: no dialog, no box.
    RSampleData* l = Bank().AllSamples[2].get();
    RSampleData* r = Bank().AllSamples[3].get();
    l->SName = "Pair L";
    r->SName = "Pair R";
    LinkSamples(*l, *r);
    ClickSample(2);
    QTest::qWait(w.Timer1->interval() + 200);
    // The counter carries on from the first part, so 1 means that the sound pair opened no dialog.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(l->SampleLink, r);
}

using SfEditLinksGenEditor = test::GenEditorWindow;

TEST_F(SfEditLinksGenEditor, ReassignLinkRemovesTheLinkWithoutUndo) {
    // The wave editor's own link check would open its relink box on a timer, racing this test's.
    Editor().WaveEdit->cbCheckLink->setChecked(false);
    TIgenEditForm& f = OpenAt(1);
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    RSampleData* sample = inst->SplitIGENs[1].Sample;
    // The last sample of the bank serves as partner. The ASSERT below makes sure that it is not
    // the split's own sample, which would link a sample to itself.
    RSampleData* other = bank.AllSamples.back().get();
    ASSERT_TRUE(sample && sample != other);
    LinkSamples(*sample, *other);
    // The link was made directly in the bank after the editor had opened, so the split is clicked
    // again to make the form show it.
    ClickSplit(1);
    Page(f, "Wave data");
    ASSERT_TRUE(f.btnReassignLink->isEnabled());
    EXPECT_EQ(f.edLinkedSample->text().toStdString(), other->SName);
    bool removeShown = false;
    editor->ExecDialog = [&](QDialog& d) {
        if (auto* a = qobject_cast<TAssignAudioForm*>(&d))
            removeShown = a->btnRemoveLink->isVisibleTo(a);
        return int(mrAbort);
    };
    // Compared after the click: removing a link adds no undo state, although the star in the
    // window title shows the bank as changed.
    const size_t states = bank.UndoStates.size();
    Click(f.btnReassignLink);
    // The hook has seen the button offered, and its mrAbort then clears the link and the type on
    // both samples.
    EXPECT_TRUE(removeShown);
    EXPECT_EQ(sample->SampleLink, nullptr);
    EXPECT_EQ(other->SampleLink, nullptr);
    EXPECT_EQ(sample->SampleType, smpl::Mono);
    EXPECT_EQ(other->SampleType, smpl::Mono);
    EXPECT_TRUE(f.edLinkedSample->text().isEmpty());
    EXPECT_EQ(bank.UndoStates.size(), states);
    EXPECT_TRUE(editor->windowTitle().endsWith("*"));
}

TEST_F(SfEditLoopToolsWindow, Screenshots) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    TAddSilenceDlg add;
    add.show();
    Pump();
    EXPECT_TRUE(add.grab().save(QString("%1/add_silence_dialog.png").arg(shots)));
    std::vector<int16_t> wave(400, 0);
    wave[50] = 500;
    // The same wave is passed as its own partner, so the picture shows the dialog as it looks for
    // a linked pair.
    TfDeleteSilence del({wave, 400}, TfDeleteSilence::Values(wave, 400), 200);
    del.show();
    Pump();
    EXPECT_TRUE(del.grab().save(QString("%1/delete_silence_dialog.png").arg(shots)));
}

} // namespace
} // namespace tv
