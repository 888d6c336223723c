// The roll's batch commands as the user reaches them: the "Batch edit" page, the quantize
// dialog, the delete-events dialog and the time commands of "Miscellaneous", with their
// enabling rules and undo.
#include "tests/midi_edit_ui/piano_roll_fixture.h"

#include "core/core_hooks.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/batch_edit_page.h"
#include "editors/midi/ui/edit_note_frame.h"
#include "editors/midi/ui/delete_events_dialog.h"
#include "editors/midi/ui/delete_notes_dialog.h"
#include "editors/midi/ui/quantize_dialog.h"
#include "editors/midi/ui/time_transform_panel.h"
#include "platform/ui_host.h"
#include "tests/support/scripted_ui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <functional>

namespace tv::test {
namespace {

// Passes the model's undo depth on to the roll. It keeps a reference to the fixture's pointer and
// not to the roll, because it is constructed while no roll exists yet; as long as the pointer is
// empty, a report is dropped.
class RollUndoViews : public EditViewHost {
public:
    explicit RollUndoViews(std::unique_ptr<TPianoRollForm>& roll) : roll_(roll) {}
    void UndoDepthChanged(int track, int depth) override {
        if (roll_) roll_->ShowUndoDepth(track, depth);
    }

private:
    std::unique_ptr<TPianoRollForm>& roll_;
};

// Joins the roll to a real edit model and to scripted message boxes, so that a click runs the path
// from page to model and back through undo. The order of the members matters: host is filled with
// the address of views, and model is built from host, so views, host and model must stay declared
// in that order.
class PianoRollTransformWindow : public PianoRollTest {
protected:
    // The fixture's song read at 480 ticks a quarter: track 1 holds key 60 at 96 and key 48 at
    // 576 (96 long) and a program change at 480.
    void SetUp() override {
        PianoRollTest::SetUp();
        SetUiHost(&ui);
        ReadSong();
        // Set after the song is read, so that these values stand whatever the song brought. The
        // ticks of the events do not move: a note 96 long is now a fifth of a quarter, a length
        // the quantize test can round.
        Song().MidiIO->PPQN = Song().MidiIO->PPQNorig = 480;
        MakeRoll();
        roll->SetEditModel(&model);
        quantize = new TfQuantize(*roll, roll.get());
        deleteNotes = new TDeleteNotesForm(roll.get());
        // The page opens its dialogs through these callbacks. They look the members up when
        // called, so both dialogs must still exist whenever the page asks for them.
        Page().SetQuantize([this] { quantize->exec(); });
        Page().SetAskWhichNotes([this] { return deleteNotes->Ask(); });
        roll->SongOpened(1, 0, 400);
    }
    void TearDown() override {
        // The hooks and the host pointer are global, while ui ends with this fixture; both are put
        // back so that the next test does not meet them.
        Hooks() = CoreHooks{};
        SetUiHost(nullptr);
        PianoRollTest::TearDown();
    }
    BatchEditPage& Page() { return *roll->BatchPage; }
    TimeTransformPanel& Time() { return *roll->paTimeTransform; }
    TrackInfoRec& T1() { return Song().TrackInfo[1]; }
    // Returns the event inside the track, not a copy: a test can select the note through it, but
    // must not keep the reference across a command that adds or removes events.
    TrackDataRec& NoteOf(int key) {
        for (TrackDataRec& e : T1().Data)
            if (e.Ctrl == kNoteOn && e.Note == key) return e;
        ADD_FAILURE() << "no note " << key;
        // The failure is already recorded, but a reference has to be returned; the first event
        // serves, which supposes that the track holds one.
        return T1().Data.front();
    }
    // Gives tick, key and length in the order the events are stored, so a comparison with a
    // literal list checks that order too.
    std::vector<std::array<int, 3>> Notes() {
        std::vector<std::array<int, 3>> notes;
        for (const TrackDataRec& e : T1().Data)
            if (e.Ctrl == kNoteOn) notes.push_back({e.When, e.Note, e.NLength});
        return notes;
    }
    void ShowPage(int index) {
        // Choosing the page that is already current signals nothing in Qt. A test that wants a
        // page refreshed has to leave it first.
        roll->PRPageControl->setCurrentIndex(index);
        QApplication::processEvents();
    }
    static void Click(QWidget* w) {
        // A failed ASSERT leaves only this helper; the calling test goes on with the click not
        // made.
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // Check boxes and radio buttons react on their mark and text, not on their full width. The
        // centre of a wide one could miss, so the click goes 8 pixels in from the left.
        const bool marked = qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w);
        QTest::mouseClick(w, Qt::LeftButton, {},
                          marked ? QPoint(8, w->height() / 2) : w->rect().center());
    }
    // Under Xvfb with TONVALE_SCREENSHOT_DIR set: the widget, and the screen with it in front.
    static void Picture(QWidget& w, const char* name) {
        const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
        if (!folder) return;
        QTest::qWait(50);
        EXPECT_TRUE(w.grab().save(QString(folder) + "/" + name + ".png"));
        if (QScreen* screen = w.screen())
            screen->grabWindow(0).save(QString(folder) + "/" + name + "_screen.png");
    }
    // The user steps the closed combo to the entry with the arrow keys.
    static void Choose(QComboBox* combo, int index) {
        combo->setFocus();
        // Steps one entry per key, so the entries passed on the way are chosen for a moment too.
        // The index must be one the arrows can reach, or the loop does not end.
        while (combo->currentIndex() != index)
            QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    static void Type(QWidget* field, const QString& text) {
        field->setFocus();
        // Selects the old text so that the typing replaces it; Return then commits the value as a
        // user would.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Runs check on the modal dialog once it shows, while show() opens it.
    template <typename D>
    void WithModal(const std::function<void()>& show, const std::function<void(D&)>& check) {
        bool seen = false;
        // show() does not return while the dialog is open, so the check has to be queued
        // beforehand. The timer fires inside the dialog's own event loop, where the dialog is the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            check(*dialog);
            // A check that leaves the dialog open would block show() for good, so it is closed
            // here. After a check that closed it, nothing is left to do.
            if (dialog->isVisible()) dialog->reject();
        });
        show();
        EXPECT_TRUE(seen);
    }

    RollUndoViews views{roll};
    MidiEditHost host = [this] {
        MidiEditHost h;
        h.Views = &views;
        return h;
    }();
    MidiEditModel model{host};
    ScriptedUi ui;
    TfQuantize* quantize = nullptr;
    TDeleteNotesForm* deleteNotes = nullptr;
};

using Notes3 = std::vector<std::array<int, 3>>;

TEST_F(PianoRollTransformWindow, EnablingRulesFollowTheChoices) {
    ShowPage(4);
    EXPECT_TRUE(Page().rbModifyAllNotes->isChecked());
    EXPECT_FALSE(Page().rbModifySelected->isEnabled());
    EXPECT_TRUE(Page().cbApplyToAll->isEnabled());
    EXPECT_DOUBLE_EQ(Page().edVelocity->value(), 1.0);

    // A selected note: "Selected notes only" with the note's velocity, no "Apply to all".
    NoteOf(60).Selected = true; // velocity 100
    // The selection was changed behind the page's back. Going away and returning makes the page
    // read it again.
    ShowPage(0);
    ShowPage(4);
    EXPECT_TRUE(Page().rbModifySelected->isChecked());
    EXPECT_FALSE(Page().cbApplyToAll->isEnabled());
    EXPECT_EQ(Page().laMeanVelocity->text(), "= mean value of 1 selected notes");
    EXPECT_DOUBLE_EQ(Page().edVelocity->value(), 100.0);
    Click(Page().rbModifyAllNotes);
    EXPECT_TRUE(Page().cbApplyToAll->isEnabled());

    ShowPage(6);
    EXPECT_FALSE(Time().cbChangedBPM->isEnabled());
    Click(Time().cbStretchAll);
    EXPECT_TRUE(Time().cbChangedBPM->isEnabled());
    EXPECT_EQ(Time().spedPPQN->value(), 480);

    // The delete-events boxes are enabled and ticked as the copy boxes are enabled.
    CopyKindStates copy;
    copy.Enabled[1] = false; // "Program changes"
    copy.CurrentControllerText = "Volume (coarse)";
    // Replaces the answer about the copy boxes with a fixed one, held by value, so the expected
    // state of each kind is known whatever the track has selected.
    Page().hooks.CopyKinds = [copy] { return copy; };
    WithModal<TfDelEvents>([this] { Page().btnDelSelectedClick(); },
                           [](TfDelEvents& d) {
                               for (size_t i = 0; i < d.cbKinds.size(); ++i) {
                                   EXPECT_EQ(d.cbKinds[i]->isEnabled(), i != 1) << i;
                                   EXPECT_EQ(d.cbKinds[i]->isChecked(), i != 1) << i;
                               }
                               EXPECT_EQ(d.laCurrentController->text(), "Volume (coarse)");
                               EXPECT_TRUE(d.btnDeleteNow->isVisible());
                           });
}

TEST_F(PianoRollTransformWindow, QuantizeDialogSetsTheGridAndApplies) {
    ShowPage(4);
    WithModal<TfQuantize>([this] { Click(Page().btnDoQuantize); },
                          [this](TfQuantize& d) {
                              // The roll's grid (a quarter, 480) is preselected over "1/16".
                              EXPECT_EQ(d.cbResolution->currentText(), "1/4  (480)");
                              // The first click unticks moving, which must grey the resolution and
                              // the snap choices; the second brings them back for the steps that
                              // follow.
                              Click(d.cbMoveNotes);
                              EXPECT_FALSE(d.cbResolution->isEnabled());
                              EXPECT_FALSE(d.findChild<QGroupBox*>("gbMoveToSnap")->isEnabled());
                              Click(d.cbMoveNotes);
                              EXPECT_TRUE(d.cbResolution->isEnabled());
                              EXPECT_TRUE(d.cbMoveOthers->isVisible());
                              // An eighth is 240 ticks here. Key 60 at 96 lies under the halfway
                              // mark of 120 and goes to 0; key 48 at 576 is 96 past 480 and goes
                              // back to it.
                              Choose(d.cbResolution, 5); // "1/8"
                              EXPECT_EQ(roll->tbGrid->value(), 2);
                              Click(d.rbClosest);
                              Click(d.btnApply);
                              // 96 -> 0 and 576 -> 480; 96 ticks become a dotted thirty-second
                              // (90).
                              EXPECT_EQ(Notes(), (Notes3{{0, 60, 90}, {480, 48, 90}}));
                              // Moving and shortening both notes makes a single undo step, so the
                              // one click on Undo after the dialog restores ticks and lengths
                              // together.
                              EXPECT_EQ(T1().UndoData.size(), 1u);
                              // Both notes now lie on the grid with a standard length. A run that
                              // changes nothing must say so and add no undo step.
                              Click(d.btnApply); // nothing left to change
                              EXPECT_EQ(ui.Texts().back(), "No events were changed");
                              EXPECT_EQ(T1().UndoData.size(), 1u);
                              Picture(d, "quantize_dialog");
                              Click(d.btnClose);
                          });
    Click(roll->btnUndo);
    EXPECT_EQ(Notes(), (Notes3{{96, 60, 96}, {576, 48, 96}}));
}

TEST_F(PianoRollTransformWindow, BatchCommandsAndTheirUndo) {
    ShowPage(4);
    Type(Page().edNote, "5");
    Click(Page().btnMoveUpDn);
    EXPECT_EQ(Notes(), (Notes3{{96, 65, 96}, {576, 53, 96}}));
    // 100 - 100 would be 0, but the result is held at 1: in MIDI a note-on with velocity 0 means
    // note off. The box itself returns to 0 once the change is applied.
    Type(Page().edVelAddSub, "-100");
    Click(Page().btnVelAddSub);
    EXPECT_EQ(Page().edVelAddSub->value(), 0);
    EXPECT_EQ(Page().edVelocity->text(), "1.0");
    EXPECT_EQ(NoteOf(65).Vel, 1);

    // Standard lengths: "1/8" dotted 360, "1/24" 120 dotted and 80 plain, "1/3" 640.
    Choose(Page().cbNoteLengths, 5);
    // A whole note is 1920 ticks, so "1/8" is 240 and its dot adds half. The dot stays ticked when
    // "1/24" is chosen next, hence 120 before it is unticked and 80 after.
    Click(Page().cbDot);
    EXPECT_EQ(Page().edLength->value(), 360);
    Choose(Page().cbNoteLengths, 8);
    EXPECT_EQ(Page().edLength->value(), 120);
    Click(Page().cbDot);
    EXPECT_EQ(Page().edLength->value(), 80);
    Choose(Page().cbNoteLengths, 2);
    EXPECT_EQ(Page().edLength->value(), 640);
    Click(Page().btnChangeLength);
    EXPECT_EQ(Notes(), (Notes3{{96, 65, 640}, {576, 53, 640}}));
    EXPECT_EQ(roll->laUndoCount->text(), "3");
    // Transpose, velocity and length made one step each. Three clicks take them back in reverse
    // order, down to the first velocity.
    for (int i = 0; i < 3; ++i)
        Click(roll->btnUndo);
    EXPECT_EQ(Notes(), (Notes3{{96, 60, 96}, {576, 48, 96}}));
    EXPECT_EQ(NoteOf(60).Vel, 100);

    // "Delete ALL or selected notes" from the popup asks which notes; Cancel keeps them, the
    // whole track after the confirmation deletes them.
    QAction* item = roll->findChild<QAction*>("DeleteAllOrSelected1");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    WithModal<TDeleteNotesForm>([item] { item->trigger(); },
                                [](TDeleteNotesForm& d) {
                                    EXPECT_TRUE(d.rbAllNotes->isChecked());
                                    Click(d.findChild<QPushButton*>("btnCancel"));
                                });
    EXPECT_EQ(Notes().size(), 2u);
    // Queued before the dialog opens, because the confirmation is asked and answered while the
    // trigger is still running.
    ui.Answer({mrYes});
    WithModal<TDeleteNotesForm>(
        [item] { item->trigger(); },
        [](TDeleteNotesForm& d) { Click(d.findChild<QPushButton*>("btnOK")); });
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(ui.Texts().back(), "Are you sure you want to delete ALL notes?");
    Click(roll->btnUndo);
    EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(PianoRollTransformWindow, DeleteEventsByKind) {
    Click(roll->btnSelAll);
    WithModal<TfDelEvents>([this] { Page().btnDelSelectedClick(); },
                           [](TfDelEvents& d) {
                               // The boxes follow the copy boxes: kinds with a selected
                               // event are enabled and ticked; only "Program changes" stays.
                               EXPECT_TRUE(d.cbKinds[1]->isChecked());
                               // Disabled boxes are skipped since Click demands an enabled widget.
                               // What remains ticked is kind 1, so the notes survive although they
                               // are selected.
                               for (size_t i = 0; i < d.cbKinds.size(); ++i)
                                   if (i != 1 && d.cbKinds[i]->isEnabled()) Click(d.cbKinds[i]);
                               Click(d.btnDeleteNow);
                           });
    for (const TrackDataRec& e : T1().Data) {
        EXPECT_NE(e.Ctrl, kProgramChange);
        EXPECT_FALSE(e.Selected);
    }
    EXPECT_EQ(Notes().size(), 2u);
    // EventNr is an index into Data. Removing an event shifts the ones behind it, so the old index
    // must not be kept.
    EXPECT_EQ(T1().SelNote.EventNr, -1);
    EXPECT_EQ(T1().UndoData.size(), 1u);
    // Nothing selected now: nothing to delete.
    WithModal<TfDelEvents>([this] { Page().btnDelSelectedClick(); },
                           [](TfDelEvents& d) { Click(d.btnDeleteNow); });
    EXPECT_EQ(ui.Texts().back(), "No events were deleted!");
    EXPECT_EQ(T1().UndoData.size(), 1u);
}

TEST_F(PianoRollTransformWindow, ResolutionAndStretch) {
    double shown = 0;
    Time().ShowTempo = [&shown](double bpm) { shown = bpm; };
    ShowPage(6);
    // Typing the resolution changes PPQN and the labels of the lengths at once; PPQNorig follows
    // only with the button below. The ticks stay as they are, as the stretch shows: it still
    // starts from 96 and 576.
    Type(Time().spedPPQN, "960");
    EXPECT_EQ(Song().MidiIO->PPQN, 960);
    EXPECT_EQ(Page().cbNoteLengths->itemText(3), "1/4  (960)");
    EXPECT_EQ(roll->EditNote->cbNoteLengths->itemText(3), "1/4  (960)"); // the note editor's too
    Click(Time().btnChangeBPM_PPQN);
    EXPECT_EQ(Song().MidiIO->PPQNorig, 960);
    EXPECT_DOUBLE_EQ(shown, 120.0); // the song has no tempo: the default

    // A decimal comma is accepted: the factor is 1.5, so 96 becomes 144, 576 becomes 864 and a
    // length of 96 becomes 144.
    Type(Time().edStretchAmount, "1,5");
    Click(Time().cbStretchAll);
    Click(Time().btnApplyStretch);
    EXPECT_EQ(Notes(), (Notes3{{144, 60, 144}, {864, 48, 144}}));
    // The stretch reaches past the edited track: the marker moves from 700 to 1050, and the notes
    // of track 2 from 192 to 288.
    EXPECT_EQ(Song().Markers[0]->When, 1050);
    for (const TrackDataRec& e : Song().TrackInfo[2].Data)
        EXPECT_TRUE(e.Ctrl != kNoteOn || e.When == 288);

    ShowPage(4);
    Picture(*roll, "piano_roll_batch_page");
    ShowPage(6);
    Picture(*roll, "piano_roll_time_transforms");
}

} // namespace
} // namespace tv::test
