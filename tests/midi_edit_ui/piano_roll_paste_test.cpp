// The "Copy / Paste" page and the paste dialog as the user works them: copying into a buffer
// or onto the clipboard, the dialog's source and mode, its position following clicks in the
// roll, a paste refused while a song renders, and undo after a paste.
#include "tests/midi_edit_ui/piano_roll_edit_fixture.h"

#include "core/core_hooks.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/track_undo.h"
#include "editors/midi/ui/paste_pos_form.h"
#include "editors/midi/ui/system_clipboard.h"
#include "platform/ui_host.h"
#include "tests/support/scripted_ui.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace tv::test {
namespace {

class PianoRollPasteWindow : public PianoRollEditTest {
protected:
    void SetUp() override {
        PianoRollEditTest::SetUp();
        ReadSong();
        MakeRoll();
        roll->SetEditModel(&model);
        paste = new TPastePosForm(*roll, roll.get());
        roll->SetPasteForm(paste);
        SystemClipboard().SetText("");
        roll->PRPageControl->setCurrentIndex(3); // "Copy / Paste": its buttons laid out
        QApplication::processEvents();
    }
    void TearDown() override {
        Hooks() = CoreHooks{};
        PianoRollEditTest::TearDown();
    }
    QWidget* Viewport() { return roll->pPianoRoll->viewport(); }
    QPoint At(int32_t tick, int note) {
        return QPoint(int(tick * 32 / 96) - roll->HorzPosition(),
                      RowCentre(note, 8) - roll->VertPosition());
    }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    TrackEvents& Data(int t) { return Song().TrackInfo[size_t(t)].Data; }
    int SelectedCount(int t) {
        int n = 0;
        for (const TrackDataRec& e : Data(t))
            n += e.Selected ? 1 : 0;
        return n;
    }
    // Every event of track 1 selected, then only the kinds at the given box indexes ticked.
    void SelectAllTicking(std::initializer_list<int> kinds) {
        Click(roll->btnSelAll);
        for (QCheckBox* box : roll->cbCopyKinds)
            box->setChecked(false);
        for (int k : kinds)
            roll->cbCopyKinds[k]->setChecked(true);
    }
    QRadioButton* Source(const char* name) { return paste->findChild<QRadioButton*>(name); }

    TPastePosForm* paste = nullptr;
};

TEST_F(PianoRollPasteWindow, CopyTakesTheTickedKindsIntoABufferOrOntoTheClipboard) {
    // Track 1: key 60 at 96, a program change at 480, key 48 at 576, plus its meta events.
    SelectAllTicking({0});
    Click(roll->rbCopyTargets[3]);
    Click(roll->btnCopyNow);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Tonvale:Evnts=2|PPQN=96|96,144,60,100,96|576,144,48,90,96|");
    EXPECT_EQ(roll->stClipboard->text(), "2 events");
    EXPECT_EQ(SelectedCount(1), 2); // only the copied notes stay selected
    EXPECT_TRUE(roll->btnPasteNow->isEnabled());

    SelectAllTicking({1});
    Click(roll->rbCopyTargets[1]);
    Click(roll->btnCopyNow);
    EXPECT_EQ(roll->stBuf[1]->text(), "1");
    EXPECT_EQ(roll->stClipboard->text(), "2 events"); // a buffer copy leaves it
    ASSERT_EQ(roll->Copies.Buffer[1].size(), 1u);
    EXPECT_EQ(roll->Copies.Buffer[1][0].Ctrl, kProgramChange);
    EXPECT_EQ(roll->Copies.Ppqn[1], 96);

    Click(roll->btnSelAll); // all, then none: nothing to copy or delete
    Click(roll->btnSelAll);
    ASSERT_EQ(SelectedCount(1), 0);
    EXPECT_FALSE(roll->btnCopyNow->isEnabled());
    EXPECT_FALSE(roll->btnDelSelected->isEnabled());
    SelectAllTicking({}); // selected, but no kind ticked
    Click(roll->btnCopyNow);
    EXPECT_EQ(roll->stClipboard->text(), "0 events");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Nothing to copy!");
    EXPECT_EQ(roll->Copies.Buffer[1].size(), 1u);

    // "Current Controller only:" (enabled by a selected event of the lane's controller) takes
    // the place of "Program changes" and "All Controllers" and shows the "Controllers" page.
    roll->cbCopyKinds[1]->setChecked(true);
    roll->cbCopyKinds[5]->setChecked(true);
    roll->cbCopyKinds[6]->setEnabled(true);
    Click(roll->cbCopyKinds[6]);
    EXPECT_FALSE(roll->cbCopyKinds[1]->isChecked());
    EXPECT_FALSE(roll->cbCopyKinds[5]->isChecked());
    EXPECT_EQ(roll->PRPageControl->currentIndex(), 0);
}

TEST_F(PianoRollPasteWindow, DialogPreselectsItsSourceAndMode) {
    const struct {
        const char* name;
        std::string clipboard;
        const char* checked;
        const char* title;
        const char* ok;
        int count;
    } cases[] = {
        {"empty buffer #2, program text", "Tonvale:Evnts=3|PPQN=480|0,144,60,100,480|",
         "rbClipboard", "Paste notes (Insert or Merge)", "&Paste", 1},
        {"five digits at most", "Tonvale:Evnts=123456|PPQN=96|", "rbClipboard",
         "Paste notes (Insert or Merge)", "&Paste", 0},
        {"empty buffer #2, foreign text", "60,100", "rbNone",
         "Insert empty space (shift events up)", "&Insert", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemClipboard().SetText(c.clipboard);
        paste->hide();
        paste->ClipNotes.clear();
        roll->Copies.BufferNr = 1;
        roll->Paste1Click();
        ASSERT_TRUE(paste->isVisible());
        EXPECT_TRUE(Source(c.checked)->isChecked());
        EXPECT_EQ(paste->windowTitle(), c.title);
        EXPECT_EQ(paste->btnOK->text(), c.ok);
        EXPECT_FALSE(Source("rbBuf2")->isEnabled());
        EXPECT_EQ(roll->Copies.NumNotesClipboard, c.count); // lowered to the whole groups
    }
    // Empty: the insert is forced, one bar to shift, in every track.
    EXPECT_EQ(paste->edShiftAmount->text(), "001 : 001 : 0000");
    EXPECT_EQ(paste->udShiftAmount->value(), 4 * 96);
    EXPECT_TRUE(paste->cbInsert->isChecked());
    EXPECT_FALSE(paste->cbInsert->isEnabled());
    EXPECT_FALSE(paste->spedTrack->isEnabled());
    EXPECT_FALSE(paste->GroupBox3->isVisible());
    // Whole bars: up, up, down.
    Click(paste->cbShiftBars);
    paste->udShiftAmount->stepUp();
    paste->udShiftAmount->stepUp();
    paste->udShiftAmount->stepDown();
    EXPECT_EQ(paste->edShiftAmount->text(), "002 : 000 : 000");
    EXPECT_EQ(paste->udShiftAmount->value(), 2 * 4 * 96);
}

TEST_F(PianoRollPasteWindow, FieldsAndRollClicksShareTheCursor) {
    roll->Paste1Click();
    ASSERT_TRUE(paste->isVisible());
    // Bar 1 is 4/4 (384 ticks), then 3/4: tick 480 is bar 2, beat 2. An empty place of the
    // roll clicked with "Select".
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(480, 72));
    EXPECT_EQ(roll->CursorTick(), 480);
    EXPECT_EQ(paste->spedBar->value(), 2);
    EXPECT_EQ(paste->spedBeat->value(), 2);
    EXPECT_EQ(paste->spedTicks->value(), 0);
    paste->spedBar->setValue(3); // bar 3, beat 2
    EXPECT_EQ(roll->CursorTick(), 384 + 288 + 96);
    paste->spedBar->setValue(1);
    paste->spedBeat->setValue(1);
    paste->spedTicks->setFocus();
    QTest::keyClick(paste->spedTicks, Qt::Key_Down);
    EXPECT_EQ(paste->spedTicks->value(), 0);
    EXPECT_EQ(roll->CursorTick(), 0);
}

TEST_F(PianoRollPasteWindow, PasteIsRefusedWhileRenderingAndUndoneTrackByTrack) {
    SelectAllTicking({0});
    Click(roll->btnCopyNow); // buffer #1: the two notes
    const TrackEvents before1 = Data(1), before2 = Data(2);
    roll->SetCursorPos(672); // the start of bar 3
    Click(roll->btnPasteNow);
    ASSERT_TRUE(paste->isVisible());
    EXPECT_TRUE(Source("rbBuf1")->isChecked());
    EXPECT_EQ(paste->spedBar->value(), 3);
    EXPECT_EQ(paste->edShiftAmount->text(), "002 : 003 : 000"); // 96..672: 576 ticks
    paste->spedTrack->setValue(2);
    Click(paste->cbInsert);

    state.render = true;
    Click(paste->btnOK);
    EXPECT_EQ(Data(1).size(), before1.size());
    EXPECT_EQ(Data(2).size(), before2.size());

    state.render = false;
    Click(paste->btnOK);
    EXPECT_TRUE(paste->isVisible()); // it stays open
    std::vector<int32_t> pasted;
    for (const TrackDataRec& e : Data(2))
        if (e.Ctrl == kNoteOn && e.Note != 62) pasted.push_back(e.When);
    EXPECT_EQ(pasted, (std::vector<int32_t>{672, 672 + 480}));
    EXPECT_EQ(Song().TrackInfo[2].UndoData.size(), 1u);
    EXPECT_EQ(Song().TrackInfo[1].UndoData.size(), 1u); // shifted as well

    Click(roll->btnUndo); // the edited track 1
    ASSERT_TRUE(UndoTrack(model, 2));
    EXPECT_EQ(Data(2).size(), before2.size());
    ASSERT_EQ(Data(1).size(), before1.size());
    for (size_t i = 0; i < before1.size(); ++i)
        EXPECT_EQ(Data(1)[i].When, before1[i].When);
    Click(paste->btnCancel);
    EXPECT_FALSE(paste->isVisible());
}

// With TONVALE_SCREENSHOT_DIR set: the dialog beside the roll, pasting the clipboard.
TEST_F(PianoRollPasteWindow, Screenshot) {
    SystemClipboard().SetText("Tonvale:Evnts=2|PPQN=96|0,144,60,100,96|96,176,7,90,0|");
    roll->SetCursorPos(384);
    roll->Paste1Click();
    QApplication::processEvents();
    ASSERT_TRUE(paste->btnOK->isVisible());
    ASSERT_TRUE(paste->btnAtFirstEvent->isEnabled());
    if (const char* out = std::getenv("TONVALE_SCREENSHOT_DIR")) {
        QImage both(roll->width() + paste->width(), std::max(roll->height(), paste->height()),
                    QImage::Format_RGB32);
        both.fill(Qt::gray);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, roll->grab());
        painter.drawPixmap(roll->width(), 0, paste->grab());
        painter.end();
        both.save(QString(out) + "/paste_dialog_beside_roll.png");
    }
}

} // namespace
} // namespace tv::test
