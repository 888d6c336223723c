// The wave page's "Tools" buttons and stereo link panel clicked on a TimGM6mb copy: the dialogs
// they open, the working wave and the "Size" and "Loop S-E" rows they leave, the exported file,
// and the link status, relink and "Go to".
#include "banks/sample_ops.h"
#include "editors/soundfont/loop_tools.h"
#include "editors/soundfont/stereo_link_check.h"
#include "editors/soundfont/ui/add_silence_dialog.h"
#include "editors/soundfont/ui/assign_audio_form.h"
#include "editors/soundfont/ui/delete_silence_dialog.h"
#include "tests/sf_edit_ui/wave_page_fixture.h"
#include "tests/support/temp_files.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>

namespace tv {
namespace {

// Helpers for working the page as a user does: load a suitable sample, click and type in real
// widgets, and build the texts and waves to compare with.
class SfEditLoopToolsButtons : public test::WavePageWindow {
protected:
    // Opens the bank with the link check off (its timer would open boxes) and loads a looped
    // sample that trims, whose loop starts after 60 values.
    TWaveEdit& OpenLooped() {
        TWaveEdit& w = Open();
        w.cbCheckLink->setChecked(false);
        for (size_t i = 0; i < Bank().AllSamples.size(); ++i) {
            const RSampleData& s = *Bank().AllSamples[i];
            // A start above 60 lets the silence test delete 60 values without reaching the loop.
            // The loop must also be longer than 100 values and have more than 8 values after its
            // last index.
            if (s.Startloop > 60 && s.Endloop - s.Startloop > 100 && s.Endloop + 8 < s.NumSamples) {
                ClickSample(i);
                break;
            }
        }
        // A function that returns a value cannot use a fatal ASSERT, so a bank without a fitting
        // sample is reported by this EXPECT.
        EXPECT_TRUE(w.SampleData);
        return w;
    }
    void Click(QWidget* b) {
        // The tools sit in a scroll area, so the widget is brought into view first. A mouse event
        // sent to a hidden or disabled button would do nothing, and the two checks turn that into
        // a clear failure.
        editor->WEScrollBox->ensureWidgetVisible(b);
        ASSERT_FALSE(b->visibleRegion().isEmpty()) << b->objectName().toStdString();
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // Eight pixels from the left edge hits the box of a check box, where the middle of a wide
        // widget could be empty space. The same point works for push buttons.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        Pump();
    }
    void Type(QSpinBox* box, int value) {
        box->setFocus();
        // Selecting the old text makes the typed digits replace it instead of being added to it.
        // The Tab then leaves the box, which ends the edit.
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // Samples 2 and 3 become the pair "Pair L" (left) and "Pair R" (right).
    std::pair<RSampleData*, RSampleData*> LinkPair() {
        RSampleData* l = Bank().AllSamples[2].get();
        RSampleData* r = Bank().AllSamples[3].get();
        l->SName = "Pair L";
        r->SName = "Pair R";
        // The types are set after the linking, so Left and Right are what the tests start from,
        // whatever type the samples had before.
        LinkSamples(*l, *r);
        l->SampleType = smpl::Left;
        r->SampleType = smpl::Right;
        return {l, r};
    }
    // Builds the text of the "Loop S-E" row, so Loop(160, 400) gives "160 - 400".
    static QString Loop(int64_t start, int64_t end) {
        return QString("%1 - %2").arg(start).arg(end);
    }
    std::span<const int16_t> OwnWave(const TWaveEdit& w) {
        // Cuts the stored wave to NumSamples values. The span is a view into the sample's memory,
        // so it must not be kept after that wave is replaced, and the wave must hold at least
        // NumSamples values.
        return std::span<const int16_t>(*w.SampleData->Wave()).first(w.SampleData->NumSamples);
    }
};

// One press of a silence button and its effect. A negative lengthChange stands for deleting, and
// when adding, a loopChange of 0 means that the silence goes to the end.
struct SilenceCase {
    const char* name;
    QPushButton* TWaveEdit::*button;
    int lengthChange;
    int loopChange;
};

TEST_F(SfEditLoopToolsButtons, SilenceButtonsChangeTheSizeAndLoopRows) {
    TWaveEdit& w = OpenLooped();
    const RSampleData& s = *w.SampleData;
    // Signed 64-bit copies, so that the negative changes of the delete case can be added without
    // unsigned wraparound.
    const int64_t count = s.NumSamples, start = s.Startloop, end = s.Endloop;
    const SilenceCase cases[] = {
        {"100 at the beginning, towards end", &TWaveEdit::btnAddSilence, 100, 100},
        {"50 at the end, loop kept", &TWaveEdit::btnAddSilence, 50, 0},
        {"60 deleted from the beginning", &TWaveEdit::btnDeleteSilence, -60, -60},
    };
    // The button's dialog, filled by clicks and typing as the user would.
    auto fill = [this](const SilenceCase& c, QDialog& d) {
        // The hook replaces the dialog's own run, so the dialog has to be shown here to receive
        // clicks and keys, and hidden again before the result is returned.
        d.show();
        Pump();
        if (auto* add = qobject_cast<TAddSilenceDlg*>(&d)) {
            // Derives the choices from the expected loop shift: 100 picks "beginning" and "towards
            // end", 0 picks "end" and "no move".
            const bool beginning = c.loopChange != 0;
            QTest::mouseClick(beginning ? add->rbBeginning : add->rbEnd, Qt::LeftButton, {},
                              QPoint(8, 8));
            QTest::mouseClick(beginning ? add->rbTowardsEnd : add->rbNoMove, Qt::LeftButton, {},
                              QPoint(8, 8));
            Type(add->edNumSamples, c.lengthChange);
        } else if (auto* del = qobject_cast<TfDeleteSilence*>(&d)) {
            // The dialog takes a positive count, so a lengthChange of -60 is typed as 60.
            Type(del->spedNumSamples, -c.lengthChange);
        } else {
            ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
        }
        d.hide();
        return int(QDialog::Accepted);
    };
    // Each case starts from the stored sample because Undo ends the one before. With 1000 stored
    // values the sizes are 1100, 1050 and 940, not a running total.
    for (const SilenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Editor().ExecDialog = [&](QDialog& d) { return fill(c, d); };
        // The member pointer picks the button of this case. The dot binds tighter than the .*
        // operator, so c.button needs no brackets.
        Click(w.*c.button);
        EXPECT_EQ(Cell(w, 0), QString::number(count + c.lengthChange));
        EXPECT_EQ(Cell(w, 1), Loop(start + c.loopChange, end + c.loopChange));
        EXPECT_EQ(int64_t(w.WaveCopy.size()), count + c.lengthChange);
        EXPECT_TRUE(w.btnSave->isEnabled());
        EXPECT_TRUE(w.btnSaveNewWave->isEnabled());
        // Undo drops the working copies and shows the stored sample again.
        Click(w.btnUndo);
        EXPECT_EQ(Cell(w, 0), QString::number(count));
        EXPECT_TRUE(w.WaveCopy.empty());
    }
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(SfEditLoopToolsButtons, SmoothingBarBlendsFromTheSamplesOwnWave) {
    TWaveEdit& w = OpenLooped();
    const int64_t count = w.SampleData->NumSamples;
    ASSERT_EQ(w.sbSmoothLoop->value(), 5);
    ASSERT_TRUE(w.sbSmoothLoop->isEnabled());
    w.sbSmoothLoop->setFocus();
    // End moves the bar to its maximum of 1000 and Home, further down, to its minimum of 5. Both
    // keys need the focus set above.
    QTest::keyClick(w.sbSmoothLoop, Qt::Key_End);
    Pump();
    EXPECT_EQ(w.sbSmoothLoop->value(), 1000);
    // The expected wave is worked out from the sample's own values with the form's current loop,
    // so smoothing that had been applied to an earlier result would show up as a difference.
    EXPECT_EQ(w.WaveCopy, SmoothLoop(OwnWave(w), w.LoopStart, w.LoopEnd, 1000));
    // Back to 5: the same as 5 at once, not 5 on top of 1000.
    QTest::keyClick(w.sbSmoothLoop, Qt::Key_Home);
    Pump();
    const auto five = SmoothLoop(OwnWave(w), w.LoopStart, w.LoopEnd, 5);
    ASSERT_TRUE(five);
    EXPECT_EQ(w.WaveCopy, *five);
    // Smoothing leaves the value at the loop end equal to the one at the loop start, which is what
    // lets the jump back pass without a step.
    EXPECT_EQ(w.WaveCopy[size_t(w.LoopEnd)], w.WaveCopy[size_t(w.LoopStart)]);
    // Guards against a smoothing that does nothing, which the comparison of two equal results
    // could not reveal.
    EXPECT_NE(w.WaveCopy, std::vector<int16_t>(OwnWave(w).begin(), OwnWave(w).end()));
    // Emptied so that the match after the click must come from the button and not from the wave
    // the bar left behind.
    w.WaveCopy.clear();
    Click(w.btnSmoothLoop); // the button applies the position shown
    EXPECT_EQ(w.WaveCopy, *five);
    EXPECT_EQ(Cell(w, 0), QString::number(count));
    EXPECT_TRUE(w.btnSaveNewWave->isEnabled());
}

TEST_F(SfEditLoopToolsButtons, TrimButtonShowsTheNewSize) {
    TWaveEdit& w = OpenLooped();
    RSampleData* s = w.SampleData;
    const uint32_t count = s->NumSamples;
    // With these modes the trim goes ahead without a warning. The 0 used further down makes it
    // refuse.
    SetModes(s, 1, std::nullopt);
    Click(w.btnTrimToLoop);
    // The trimmed size is the loop end plus 10, so a loop ending at 400 leaves 410 values. That is
    // the working length, and the sample in the bank keeps its count until an update.
    EXPECT_EQ(Cell(w, 0), QString::number(w.LoopEnd + 10));
    EXPECT_EQ(w.SampleDataX.NumSamples, uint32_t(w.LoopEnd + 10));
    EXPECT_EQ(s->NumSamples, count);
    EXPECT_TRUE(w.btnSave->isEnabled());
    // An unlooped split warns and the size stays.
    Click(w.btnUndo);
    // Undo has brought back the full size, so the unchanged row after this second attempt shows
    // that nothing was cut.
    SetModes(s, 0, std::nullopt);
    Click(w.btnTrimToLoop);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(Cell(w, 0), QString::number(count));
}

TEST_F(SfEditLoopToolsButtons, ExportButtonWritesMonoOrThePair) {
    TWaveEdit& w = Open();
    w.cbCheckLink->setChecked(false);
    auto [l, r] = LinkPair();
    const std::string out = test::TempPath("wave_tools_buttons.wav");
    std::string proposed;
    // Stands in for the file dialog: it records the name the tool proposes and sends the output to
    // a temporary path.
    editor->FileDialogs.ExportWav = [&](QWidget*, const std::string&, const std::string& name) {
        proposed = name;
        return std::optional<std::string>(out);
    };
    // A null proposal means that the sample's own name is expected. The case that unticks the pair
    // box comes last, because its click toggles the box and would affect a later pair export.
    struct {
        const char* name;
        size_t sample;
        bool untickPair;
        int channels;
        const char* proposal;
    } const cases[] = {
        {"mono", 1, false, 1, nullptr},
        {"right of a pair", 3, false, 2, "Pair "},
        {"pair box unticked", 3, true, 1, "Pair R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickSample(c.sample);
        RSampleData& s = *Bank().AllSamples[c.sample];
        if (c.untickPair) Click(w.cbSavePair);
        Click(w.btnExportWav);
        EXPECT_EQ(proposed, c.proposal ? std::string(c.proposal) : s.SName);
        const std::vector<uint8_t> bytes = test::ReadBytes(out);
        // 104 bytes come before the sample values, which take two bytes per channel. For 1000
        // values that makes 2104 bytes in mono and 4104 for a pair.
        ASSERT_EQ(bytes.size(), 104u + 2u * c.channels * s.NumSamples);
        // In a WAV file with the usual leading format chunk, byte 22 is the low byte of the
        // channel count.
        EXPECT_EQ(bytes[22], c.channels);
        if (c.channels == 2) { // the left sample's first value goes first
            ASSERT_TRUE(Bank().GetRSampleDataWav(l) && l->Wave());
            // Joins two little-endian bytes, and the cast restores the sign: FE FF gives 65534,
            // which becomes -2.
            EXPECT_EQ(int16_t(bytes[104] | bytes[105] << 8), (*l->Wave())[0]);
        }
        // Removed after each case so that a failed export cannot pass by reading the file of the
        // previous one.
        std::filesystem::remove(out);
    }
}

TEST_F(SfEditLoopToolsButtons, LinkPanelFindsRelinksAndGoesToThePartner) {
    TWaveEdit& w = Open();
    w.cbCheckLink->setChecked(false);
    auto [l, r] = LinkPair();
    ClickSample(2);
    EXPECT_EQ(w.paLinkStatus->text(), "OK");
    EXPECT_TRUE(w.btnGotoLink->isEnabled());
    // Pressing "Find" on a sound link reports the result in a box, so an answer is prepared for
    // it.
    ui.Answer({mrOk});
    Click(w.btnFindLink);
    EXPECT_EQ(w.paLinkStatus->text(), "OK");
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "L-R stereo pair link was OK");

    // "Go to" shows the partner.
    Click(w.btnGotoLink);
    EXPECT_EQ(w.SampleData, r);
    EXPECT_EQ(Cell(w, 5).toStdString(), l->SName);

    // The relink button's "Remove link" makes both mono and clears the link row.
    bool removeShown = false;
    // Returning mrAbort is how the relink dialog reports "Remove link". The hook also notes
    // whether that button was offered for a linked sample.
    Editor().ExecDialog = [&](QDialog& d) {
        auto* f = qobject_cast<TAssignAudioForm*>(&d);
        if (f) removeShown = f->btnRemoveLink->isVisibleTo(f);
        return int(mrAbort);
    };
    Click(w.btnRemoveLink);
    EXPECT_TRUE(removeShown);
    EXPECT_EQ(r->SampleLink, nullptr);
    // The page shows the right sample, but the left one has to lose its role too, or half a pair
    // would remain.
    EXPECT_EQ(l->SampleType, smpl::Mono);
    EXPECT_TRUE(Cell(w, 5).isEmpty());
    EXPECT_EQ(Cell(w, 6), "Mono");
    EXPECT_EQ(w.SampleDataX.SampleType, smpl::Mono);
    EXPECT_FALSE(w.btnGotoLink->isEnabled());

    // "Find" on the mono sample searches; nothing found opens the relink dialog.
    int opened = 0;
    // "Pair R" could still be matched to "Pair L" by name, so the sample gets a name that has no
    // counterpart.
    r->SName = "Qzx unique";
    Editor().ExecDialog = [&](QDialog& d) {
        opened += qobject_cast<TAssignAudioForm*>(&d) != nullptr;
        return int(mrCancel);
    };
    Click(w.btnFindLink);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w.paLinkStatus->text(), "????");

    // Ticking "Always check stereo link" checks at once; unticking leaves the status unknown.
    Click(w.cbCheckLink);
    // The count goes from 1 to 2, because ticking the box runs the search again without waiting
    // for another load.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(w.paLinkStatus->text(), "????");
    Click(w.cbCheckLink);
    EXPECT_EQ(w.paLinkStatus->text(), "Unknown");
    // A timer still running here would start one more check after the box was unticked.
    EXPECT_FALSE(w.Timer1->isActive());
}

TEST_F(SfEditLoopToolsButtons, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    // Writing pictures is optional, so without the variable the test is skipped and not failed.
    // The folder has to exist, as save() does not create it.
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    OpenLooped();
    Pump();
    EXPECT_TRUE(editor->grab().save(QString("%1/wave_page_tools.png").arg(shots)));
}

} // namespace
} // namespace tv
