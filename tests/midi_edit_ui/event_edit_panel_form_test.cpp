// The event list's edit and search panels as the user meets them: rows clicked, values typed,
// buttons pressed; the new-event dialog and the program pickers.
#include "core/common.h"
#include "core/song.h"
#include "editors/midi/ui/controller_menu.h"
#include "editors/midi/ui/event_list_form.h"
#include "editors/midi/ui/event_list_table.h"
#include "editors/midi/ui/midi_program_pickers.h"
#include "editors/midi/ui/new_event_dialog.h"
#include "editors/midi/ui/replace_event_dialog.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/midi_edit_ui/window_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <tuple>

namespace tv::test {
namespace {

// Puts a track of six events into a TEventsForm, sends mouse clicks and key presses to its
// widgets, and checks both what the widgets show and what the events hold afterwards. Form()
// builds the window at its first call, so a test can still change the track before that. Questions
// in message and text boxes take their answers from ui, which must be filled before the click that
// asks. Modal dialogs and pickers hold up the line that opens them, so their steps are queued on a
// zero timer first.
class EventListEditForm : public MidiEditTest {
protected:
    static void SetUpTestSuite() { EnsureEditorWindowApp(); }
    void SetUp() override {
        MidiEditTest::SetUp();
        Common().IniFileName = ini;
        Tracks({0, 9});
        Io().PPQN = 96;
        Io().BarSize = 4;
        // Row numbers in the tests follow from this order: events 0 to 5 fill rows 0 to 5, and the
        // note's end at 200 + 48 = 248 adds row 6. Tempo is in microseconds a beat. The lower
        // number of a time signature is a power of two, so 4, 2 is 4/4.
        T(1).Data = {TempoEv(0, 600000), TimeSigEv(0, 4, 2),   PcEv(0, 0, 0),
                     PcEv(96, 0, 5),     CcEv(100, 0, 10, 32), NoteEv(200, 0, 60, 100, 48)};
        // Progs has one entry for each program change in Data, at 0 and at 96; deleting a change
        // is expected to shrink both.
        T(1).Progs.resize(2);
        T(1).Progs[1].When = 96;
        T(2).Data = {PcEv(0, 9, 25)};
        T(2).DefPreset = 25;
    }
    void TearDown() override {
        // The form works on the fixture's model, so it goes before the base class clears up.
        form.reset();
        MidiEditTest::TearDown();
    }
    TEventsForm& Form() {
        if (!form) {
            form = std::make_unique<TEventsForm>(model, ini);
            form->resize(1100, 760);
            form->UpdateSelectTrackList();
            form->SetEditCommandsAvailable(true);
            form->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            form->ShowList(1);
        }
        return *form;
    }
    void ClickRow(int row) {
        QTableView* view = Form().lvTrackEvents;
        // A row scrolled out of view has its rectangle outside the viewport, where a click would
        // miss it.
        view->scrollTo(Form().Table().index(row, 2));
        const QRect rect = view->visualRect(Form().Table().index(row, 2));
        // When this fails it leaves the helper, not the test that called it.
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void Click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        // Near the left edge, so that radio buttons and check boxes are hit on their mark and not
        // on the blank space after the text.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void TypeValue(const char* text) {
        Form().edTempo->setFocus();
        // With the old text selected, the typed keys replace it instead of adding to it.
        Form().edTempo->selectAll();
        QTest::keyClicks(Form().edTempo, text);
    }
    // Finds a search kind by its exact caption; gives nullptr if no radio button has it.
    QRadioButton* Kind(const char* caption) {
        for (auto* b : Form().gbSearch->findChildren<QRadioButton*>())
            if (b->text() == caption) return b;
        return nullptr;
    }
    // Clicks the picker's button once it is shown.
    static void ClickInPicker(int button) {
        // Call this before the line that opens the picker: that line blocks, and the timer fires
        // inside the picker's own event loop. If events are processed before a picker is visible,
        // the click is lost.
        QTimer::singleShot(0, [button] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* picker = qobject_cast<ProgramPicker*>(w); picker && picker->isVisible())
                    QTest::mouseClick(picker->Button(button), Qt::LeftButton);
        });
    }

    std::string ini = (std::filesystem::temp_directory_path() / "Tonvale.ini").string();
    std::unique_ptr<TEventsForm> form;
};

TEST_F(EventListEditForm, AppliesTempoAndTimeSignatureTypedByTheUser) {
    ClickRow(0);
    ASSERT_TRUE(Form().edTempo->isVisible());
    EXPECT_EQ(Form().laNote->text(), "Tempo");
    EXPECT_EQ(Form().edTempo->text(), "100.000000");
    struct Case {
        const char* Typed;
        int32_t Tempo;
        std::vector<std::string> Boxes;
    };
    // The rejected values come first, while the tempo is still the 600000 of SetUp, so a wrongly
    // stored one would show. 120 beats a minute is 60000000 / 120 = 500000 microseconds a beat.
    const Case cases[] = {{"0", 600000, {"Invalid floating point number for the BPM tempo"}},
                          {"fast", 600000, {"Invalid floating point number for the BPM tempo"}},
                          {"120", 500000, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        ui.shown.clear();
        TypeValue(c.Typed);
        Click(Form().btnApply);
        EXPECT_EQ(Data(1)[0].Tempo, c.Tempo);
        EXPECT_EQ(ui.Texts(), c.Boxes);
    }
    ClickRow(1);
    EXPECT_EQ(Form().edTempo->text(), "4/4");
    TypeValue("6/");
    Click(Form().btnApply);
    EXPECT_EQ(ui.Texts().back(), "Invalid values for time signature (should be \"x/y\")");
    TypeValue("6/8");
    // Tab takes the focus away before Apply is pressed; the typed text has to survive that.
    QTest::keyClick(Form().edTempo, Qt::Key_Tab);
    Click(Form().btnApply);
    EXPECT_EQ(Io().BarSize, 6);
    // The upper 16 bits hold the upper number, then the power of two of the lower one: 8 is 2 to
    // the 3rd, so 6/8 is (6 << 8) | 3 = 1539.
    EXPECT_EQ(Data(1)[1].Pointr >> 16, (6u << 8) | 3u);
}

TEST_F(EventListEditForm, ShowsControllerPanAndEditsNoteWithEnter) {
    ClickRow(4); // controller 10, value 32
    EXPECT_TRUE(Form().btnControllers->isVisible());
    EXPECT_FALSE(Form().spedNote->isVisible());
    // Pan is shown relative to the centre 64: 32 - 64 = -32. The label follows the spin box before
    // anything is applied, so 100 gives 100 - 64 = 36 below.
    EXPECT_EQ(Form().laPan->text(), "Pan = -32");
    Form().spedVel->setFocus();
    Form().spedVel->setValue(100);
    EXPECT_EQ(Form().laPan->text(), "Pan = 36");
    ClickRow(5); // the note
    // Octaves are counted from key 0, so key 60 lies in octave 60 / 12 = 5.
    EXPECT_EQ(Form().laNoteValue->text(), "C5");
    // In MIDI a note-on with velocity 0 means note-off, so the lowest velocity offered is 1.
    EXPECT_EQ(Form().spedVel->minimum(), 1);
    EXPECT_EQ(Data(1)[5].Selected, true);
    Form().spedNote->setFocus();
    Form().spedNote->setValue(62);
    EXPECT_EQ(Form().laNoteValue->text(), "D");
    // Return in the spin box stores the new key without a click on Apply.
    QTest::keyClick(Form().spedNote, Qt::Key_Return);
    EXPECT_EQ(Data(1)[5].Note, 62);
    // The note is stored as one event with a length; this row is worked out from its end, so the
    // note is edited through row 5.
    ClickRow(6); // its note-off row: nothing to edit
    EXPECT_FALSE(Form().gbEditEvent->isEnabled());
}

TEST_F(EventListEditForm, DeletingOneOfTwoProgramChangesLeavesTheOtherUndeletable) {
    ClickRow(3);
    EXPECT_TRUE(Form().btnPreset->isVisible());
    EXPECT_EQ(Form().btnPreset->text(), "Electric Piano 2");
    Click(Form().btnDeleteEvent);
    ASSERT_EQ(Data(1).size(), 5u);
    // The program list shrinks together with the events, from 2 entries to 1.
    EXPECT_EQ(T(1).Progs.size(), 1u);
    ClickRow(2);
    EXPECT_EQ(Form().btnPreset->text(), "Acoustic Grand");
    // The button goes off for the program change that is left, so the track keeps one.
    EXPECT_FALSE(Form().btnDeleteEvent->isEnabled());
}

TEST_F(EventListEditForm, FindsNotesAndMarksTheArrangementOnly) {
    Click(Kind("Notes"));
    EXPECT_FALSE(Form().btnReplace->isEnabled());
    Form().spedNoteSR->setValue(60);
    // Unchecked, so the key 60 takes part in the search; the two boxes checked next leave velocity
    // and length out of it.
    Form().cbAnyNote->setChecked(false);
    Form().cbAnyVel->setChecked(true);
    Form().cbAnyLength->setChecked(true);
    Click(Form().btnFindEvents);
    EXPECT_EQ(Form().Rows().Count(), 2); // the note and its note-off
    EXPECT_EQ(ui.status.back(), "Found 2 events");
    EXPECT_TRUE(Form().btnReplace->isEnabled());
    EXPECT_TRUE(Form().btnDeleteAll->isEnabled());
    // Queued before the click that asks. With No the marker goes to the song's arrangement, and
    // the track keeps its 6 events.
    ui.Answer({mrNo});
    Click(Form().btnAddMarker);
    EXPECT_EQ(ui.Texts().back(), "Add marker as Midi data [Yes] or as Arrangement data [No]?");
    EXPECT_EQ(Data(1).size(), 6u);
    // The two rows found are one note, so there is one marker at its start, 200, and none at its
    // end, 248.
    ASSERT_EQ(Song().Markers.size(), 1u);
    EXPECT_EQ(Song().Markers[0]->When, 200);
    Click(Form().btnShowAll);
    EXPECT_EQ(Form().Rows().Count(), 7);
}

TEST_F(EventListEditForm, ReplaceDialogWalksTheFoundNotes) {
    // A second note on the same key gives the search two hits, events 5 and 6.
    T(1).Data.push_back(NoteEv(300, 0, 60, 100, 48));
    Form().ShowList(1);
    Click(Kind("Notes"));
    Form().spedNoteSR->setValue(60);
    Form().cbAnyVel->setChecked(true);
    Form().cbAnyLength->setChecked(true);
    Click(Form().btnFindEvents);
    Click(Form().btnReplace);
    TfReplaceEvent* dialog = Form().findChild<TfReplaceEvent*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Form().gbSearch->isEnabled());
    dialog->activateWindow();
    // A widget gets the keyboard focus only in the active window, so the dialog is activated
    // before setFocus.
    QApplication::setActiveWindow(dialog);
    dialog->spedVelR->setFocus();
    dialog->spedVelR->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(dialog->spedVelR, "0"); // typed 0 unchecks "No change"
    ASSERT_EQ(dialog->spedVelR->value(), 0);
    EXPECT_FALSE(dialog->cbAnyVel->isChecked());
    // One answer for each note found: the first is replaced, and the walk stops at the second,
    // which keeps its velocity of 100.
    ui.Answer({mrYes, mrCancel});
    Click(dialog->btnReplace);
    EXPECT_EQ(Data(1)[5].Vel, 1); // a velocity of 0 would make a note-off
    EXPECT_EQ(Data(1)[6].Vel, 100);
    dialog->close();
    EXPECT_TRUE(Form().gbSearch->isEnabled());
}

// The replace dialog in its controller and program modes: the number or preset button stands
// where the note field was, and only the fields the kind has are open.
TEST_F(EventListEditForm, ReplaceDialogShowsControllerAndProgramModes) {
    T(1).Data.push_back(CcEv(300, 0, 7, 90));
    Form().ShowList(1);
    Click(Kind("Controllers"));
    Click(Form().btnControllersSR);
    // Menu entries are looked up by controller number; 10 is the pan in event 4.
    QAbstractButton* pan = Form().pmControllers->Item(10);
    ASSERT_NE(pan, nullptr);
    QTest::mouseClick(pan, Qt::LeftButton);
    Form().pmControllers->close();
    Form().cbAnyVel->setChecked(true);
    Click(Form().btnFindEvents);
    ASSERT_EQ(Form().Rows().Count(), 1); // pan only, not the volume controller
    Click(Form().btnReplace);
    TfReplaceEvent* dialog = Form().findChild<TfReplaceEvent*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->btnControllersR->isVisible());
    EXPECT_FALSE(dialog->spedNoteR->isVisible());
    EXPECT_EQ(dialog->laNoteR->text(), "Type");
    EXPECT_EQ(dialog->laVelR->text(), "Value");
    EXPECT_EQ(dialog->laCtrlType->text(), Form().btnControllersSR->text());
    // A controller has no length, and its number is not open to replacement.
    EXPECT_FALSE(dialog->spedLenR->isEnabled());
    EXPECT_FALSE(dialog->cbAnyNote->isEnabled());
    // While "No change" is checked, the new value would not be used.
    dialog->cbAnyVel->setChecked(false);
    dialog->spedVelR->setValue(64);
    Click(dialog->btnSelected);
    // A controller keeps its number; the row stays selected.
    EXPECT_EQ(std::tie(Data(1)[4].Note, Data(1)[4].Vel), std::make_tuple(10, 64));
    EXPECT_EQ(Data(1)[6], CcEv(300, 0, 7, 90));
    // The dialog outlives its closing: the same pointer is used again below, once Replace has
    // reopened it.
    dialog->close();

    Click(Kind("Program"));
    Form().cbAnyNote->setChecked(true);
    Click(Form().btnFindEvents);
    ASSERT_EQ(Form().Rows().Count(), 2);
    // Among the rows found, row 1 is event 3, the change to program 5 at tick 96.
    Form().SelectAndShowRow(1);
    Click(Form().btnReplace);
    EXPECT_TRUE(dialog->btnPresetR->isVisible());
    EXPECT_FALSE(dialog->spedNoteR->isVisible());
    EXPECT_EQ(dialog->laNoteR->text(), "Preset");
    EXPECT_EQ(dialog->btnPresetR->text(), Form().btnPresetSR->text());
    EXPECT_FALSE(dialog->spedVelR->isEnabled());
    EXPECT_FALSE(dialog->spedLenR->isEnabled());
    // Queued first, as the click on the preset button does not return until the picker closes.
    ClickInPicker(9);
    Click(dialog->btnPresetR); // picking a preset unchecks "No change"
    EXPECT_FALSE(dialog->cbAnyNote->isChecked());
    EXPECT_EQ(dialog->btnPresetR->text(), "Glockenspiel");
    Click(dialog->btnSelected);
    // A program change carries its program in Note, so 5 has become 9. Event 2 was found too but
    // not selected, so it keeps program 0.
    EXPECT_EQ(std::tie(Data(1)[3].Ctrl, Data(1)[3].Note), std::make_tuple(kProgramChange, 9));
    EXPECT_EQ(Data(1)[2], PcEv(0, 0, 0));
    dialog->close();
}

TEST_F(EventListEditForm, NewEventDialogAddsAMarkerAndKeepsItselfOpenOnCancel) {
    ClickRow(5);
    // The dialog is modal: the user's steps run inside it.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TNewEventFrm* dialog = Form().findChild<TNewEventFrm*>();
        ASSERT_NE(dialog, nullptr);
        // A failed ASSERT leaves just the lambda, so this flag tells the test whether the steps
        // were reached at all.
        ran = true;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->gbTrackOne->isEnabled());
        EXPECT_EQ(dialog->spedTempo->value(), 100); // from the tempo before the position
        dialog->pages->setCurrentIndex(4);
        QTest::mouseClick(dialog->rbMarker, Qt::LeftButton, {}, QPoint(6, 6));
        // No text is queued yet, so nothing is added and the dialog stays open for another try.
        dialog->AddClick(); // the text box is cancelled
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Data(1).size(), 6u);
        ui.Type({"Verse"});
        dialog->AddClick();
        // The dialog's event loop has to end, or the click that opened it would never return.
        if (dialog->isVisible()) dialog->reject();
    });
    Click(Form().btnNewEvent);
    ASSERT_TRUE(ran);
    ASSERT_EQ(Data(1).size(), 7u);
    EXPECT_EQ(Io().GetMessage(Data(1)[6].Pointr), "Verse");
    // A marker added here is kept twice: as the track's seventh event and in the song's marker
    // list, where its type tells that it came from a meta event.
    ASSERT_EQ(Song().Markers.size(), 1u);
    EXPECT_EQ(Song().Markers[0]->TypeOf, mrtMetaEvent);
    EXPECT_EQ(ui.inputPrompts.back(), "New META message|Text|?");
}

TEST_F(EventListEditForm, PickersShowTheirNumbersAndReturnThePrograms) {
    TEventsForm& list = Form(); // shown before the pickers' timers start
    // Waiting for the window processes events, which would fire a picker's zero timer too early.
    ClickInPicker(0);
    // 5 goes in and 0 comes back, so the result comes from the click. The last argument numbers
    // the buttons from 1 when true and from 0 when false.
    EXPECT_EQ(ChooseMidiProgram(&list, 5, true), 0);
    auto* programs = list.findChild<TfMidiProgs*>();
    ASSERT_NE(programs, nullptr);
    EXPECT_EQ(programs->Button(0)->text(), "001 Acoustic Grand");
    // Qt::Tool consists of several bits that other window types share, so the whole mask is
    // compared.
    EXPECT_EQ(programs->windowFlags() & Qt::Tool, Qt::Tool);
    EXPECT_TRUE(programs->windowFlags() & Qt::WindowStaysOnTopHint);
    ClickInPicker(0);
    EXPECT_EQ(ChooseMidiProgram(&list, 5, false), 0);
    EXPECT_EQ(programs->Button(0)->text(), "000 Acoustic Grand"); // rebuilt for the option
    // A percussion track's kit 25 opens on "TR-909"; "Jazz" gives 32.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* kits = qobject_cast<TfMidiPercs*>(w); kits && kits->isVisible()) {
                // Buttons are counted by their place, not by kit number: place 6 is kit 25 and
                // place 8 is kit 32.
                EXPECT_TRUE(kits->Button(6)->isChecked());
                EXPECT_EQ(kits->Button(6)->text(), "025=TR-909");
                QTest::mouseClick(kits->Button(8), Qt::LeftButton);
            }
    });
    EXPECT_EQ(ChooseMidiPercussion(&list, 25, false), 32);
    // A key closes unchanged.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* picker = qobject_cast<ProgramPicker*>(w); picker && picker->isVisible())
                QTest::keyClick(picker, Qt::Key_Escape);
    });
    // Program 0 is a real choice, so a cancelled picker has to answer nullopt and not a number.
    EXPECT_EQ(ChooseMidiProgram(&list, 5, false), std::nullopt);
}

// The panel with a tempo event and the new-event dialog, saved where TONVALE_SCREENSHOT_DIR
// says; both show their controls whole.
TEST_F(EventListEditForm, Screenshots) {
    ClickRow(0);
    EXPECT_TRUE(Form().edTempo->isVisible());
    // Without the variable the checks still run; just the pictures are left out.
    const char* out = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (out) Form().grab().save(QString(out) + "/event_list_panel.png");
    ClickRow(5);
    TNewEventFrm* dialog = Form().NewEventDialog();
    dialog->LoadDefaults();
    // Unlike the button for a new event, show() does not block, so the dialog can be checked,
    // grabbed and hidden in line.
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_TRUE(dialog->btnAdd->isVisible());
    if (out) dialog->grab().save(QString(out) + "/new_event_dialog.png");
    dialog->hide();
}

} // namespace
} // namespace tv::test
