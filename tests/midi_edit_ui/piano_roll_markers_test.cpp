// The roll's markers as the user meets them: the list following every add, the edit dialog
// moving a marker live, OK marking the right document changed, a renamed marker event in the
// written file, "Delete mark", drag and drop, the ruler's presses, the dragged range marks
// and the help that closes itself.
#include "tests/midi_edit_ui/piano_roll_fixture.h"

#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/markers.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/marker_form.h"
#include "editors/midi/ui/markers_help_form.h"
#include "editors/midi/ui/piano_roll_markers.h"
#include "platform/ui_host.h"
#include "player/play_range.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/tool_run.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace tv::test {
namespace {

// Counts the calls that mark the arrangement as changed, so a test can tell one edit from two and
// an arrangement change from a MIDI change, which midiChanged collects.
class Flags : public EditFlagsHost {
public:
    void ArrHasChanged() override { ++arrChanged; }
    int arrChanged = 0;
};

// Stands in for a running render: false by default, and switched on by a test after the song is
// open to see that an edit of a marker event is then refused.
class FakeRender : public EditStateHost {
public:
    bool RenderExists() override { return render; }
    bool render = false;
};

// The rack's range as the roll sees it: a real PlayRange whose song range follows its edits.
class FakeRack : public PianoRollRangeHost {
public:
    // Members are built in declaration order, so table has to stay declared above range, whose
    // constructor takes it here.
    FakeRack() : range(Song(), table) {}
    PlayRange& Range() override { return range; }
    void SwitchToBarBeat() override {
        range.MarkerMode = false;
        ++switched;
    }
    // Turns the bar and beat edits into the song's tick range, which is why the tests can check
    // Song().PlayRangeStart straight after a press. The count shows how many times the roll
    // reported an edit.
    void EditsChanged() override {
        range.SetStartStopFromBarsBeatsTicks();
        ++handlerRuns;
    }
    // The assignment's value is returned, so the drag is granted each time and the flag stays set
    // until DragEnd clears it.
    bool DragStart() override { return dragging = true; }
    void DragEnd(bool) override { dragging = false; }
    void PlayFrom(int marker, int32_t tick) override { played = {marker, tick}; }

    BeatTimeTable table;
    PlayRange range;
    int switched = 0, handlerRuns = 0;
    bool dragging = false;
    // -1 is a real answer here, meaning that no marker is selected, so -2 is the value that shows
    // PlayFrom has not run yet.
    std::pair<int, int32_t> played{-2, -2};
};

class PianoRollMarkers : public PianoRollTest {
protected:
    // The hook captures this, so it must not outlive the fixture; TearDown replaces the whole hook
    // set for that reason. Sorting is switched on here because the tests expect markers in tick
    // order unless they turn it off themselves.
    void SetUp() override {
        PianoRollTest::SetUp();
        Options().SortMarkersAutomatically = true;
        form = std::make_unique<TMarkerForm>();
        help = std::make_unique<TfMarkersHelp>();
        Hooks().Document.MidiHasChanged = [this](bool c) { midiChanged.push_back(c); };
    }
    // The roll goes first because Bind gave it plain pointers to the form and the help. The hooks
    // are emptied afterwards, which also drops lambdas that captured the fixture or a test's
    // locals.
    void TearDown() override {
        roll.reset();
        form.reset();
        help.reset();
        Hooks() = CoreHooks{};
        PianoRollTest::TearDown();
    }
    // The fixture's song (or the given bytes) in the roll with the model, the rack and the
    // dialogs bound; 16 bars of range edits.
    void Open() {
        // Added ahead of the song's own markers at tick 0, so it takes row 0; later adds at the
        // same tick land behind it.
        AddMarker("Start", 0, mrtStart, 0); // as every opened song begins
        ReadSong();
        MakeRoll();
        Bind();
    }
    // Needs a roll already made by MakeRoll. The model, rack and dialogs are attached and the
    // range limits set before SongOpened, so the roll meets the song with everything in place; the
    // events processed at the end settle the layout that the row and pixel positions are read
    // from.
    void Bind() {
        roll->SetEditModel(&model);
        roll->hooks.ArrFileName = [] { return std::string("song.arr"); };
        RollMarkers& m = *roll->Markers;
        m.SetRangeHost(&rack);
        m.SetMarkerForm(form.get());
        m.SetHelp(help.get());
        RangeEdits& e = rack.range.Edits;
        // Sixteen bars with a final beat of 3 leave room for the presses, which reach no further
        // than bar 4. The test of the stop's halt lowers the limit to 4.
        e.StopBarMax = 16;
        e.StopBar = 16;
        e.FinalBeat = e.StopBeat = 3;
        roll->SongOpened(1, 0, 400);
        QApplication::processEvents();
    }
    // Gives the index of the first marker with exactly this text, or -1. The same number serves as
    // a list row, since the list shows the markers in the song's order; it goes stale once a
    // marker is added, moved or deleted.
    int RowOf(const std::string& text) {
        for (size_t i = 0; i < Song().Markers.size(); ++i)
            if (Song().Markers[i]->Txt == text) return int(i);
        return -1;
    }
    // The point is in the viewport's coordinates, so clicks must be sent to the viewport and not
    // to the list itself. The row must exist.
    QPoint RowCentre(int row) {
        return roll->lbMarkers->visualItemRect(roll->lbMarkers->item(row)).center();
    }
    // The plain click comes first so that the row is already the current one when the double click
    // opens the dialog.
    void DoubleClick(int row) {
        QWidget* vp = roll->lbMarkers->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, RowCentre(row));
        QTest::mouseDClick(vp, Qt::LeftButton, {}, RowCentre(row));
    }
    // A press on the ruler at a tick (32 pixels a quarter at 96 ticks).
    void RulerPress(int32_t tick, Qt::MouseButton button, Qt::KeyboardModifiers keys = {}) {
        // One pixel is three ticks, so the integer division is exact for the multiples of 3 used
        // by the tests: 699 gives 233 pixels, which maps back to 699. The scroll position is taken
        // off because the press is in the widget's own coordinates.
        const int x = tick * 32 / 96 - roll->HorzPosition();
        QTest::mousePress(roll->pbMarkers, button, keys, QPoint(x, 5));
    }
    // Builds the event by hand so that a move can carry Ctrl and the held left button. A release
    // reports no button as still down, as Qt does for a real mouse. The x counts from the widget's
    // own left edge, which shifts when a range mark moves.
    void SendMouse(QWidget* w, QEvent::Type type, int x, Qt::KeyboardModifiers keys) {
        const QPointF at(x, 5);
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, keys);
        QApplication::sendEvent(w, &e);
    }

    ScriptedUi ui;
    Flags flags;
    FakeRender state;
    // The lambda runs while the model is being built and hands over the addresses of flags and
    // state, so both must stay declared above it.
    MidiEditModel model{[this] {
        MidiEditHost h;
        h.Flags = &flags;
        h.State = &state;
        return h;
    }()};
    FakeRack rack;
    std::unique_ptr<TMarkerForm> form;
    std::unique_ptr<TfMarkersHelp> help;
    // One entry for each call of the MidiHasChanged hook, holding its argument; an empty vector
    // proves that the MIDI document was left alone.
    std::vector<bool> midiChanged;
};

// The song has "Verse [user]" at tick 700. "Late" at 900 first sits right after it, then "Same
// tick" at 700 goes in between: equal ticks keep the order of adding, so the rows end as verse,
// verse + 1 and verse + 2.
TEST_F(PianoRollMarkers, ASortedAddLandsAfterTheMarkerOfItsTickAndIsSelected) {
    Open();
    int rackFills = 0; // a second marker list, as the rack's
    // Subscribed after Open, so the markers of the opened song are not counted and the two adds
    // below give exactly 2.
    Hooks().Views.Markers.Subscribe({[&](const TMarker&) { ++rackFills; }, {}, {}});
    AddMarker("Late", 900, mrtUser, 0);
    AddMarker("Same tick", 700, mrtUser, 0);
    const int verse = RowOf("Verse [user]");
    ASSERT_GE(verse, 0);
    EXPECT_EQ(RowOf("Same tick"), verse + 1);
    EXPECT_EQ(RowOf("Late"), verse + 2);
    EXPECT_EQ(roll->lbMarkers->count(), int(Song().Markers.size()));
    // The selection follows the latest add and not the last row: "Same tick" was added second and
    // is current, although "Late" stands below it.
    EXPECT_EQ(roll->lbMarkers->currentRow(), verse + 1);
    EXPECT_EQ(rackFills, 2);
    // The list's scroll width is the widest text from 20 pixels.
    const QFontMetrics fm(roll->lbMarkers->font());
    // The position in the text is bar, beat and tick: 700 - 672 = 28 ticks into bar 3, beat 1.
    EXPECT_GE(roll->lbMarkers->visualItemRect(roll->lbMarkers->item(verse)).width(),
              fm.horizontalAdvance("Verse [user] [003:01:028]") + 20);
    // A click centres the marker and allows "Delete mark" and "Play from mark".
    QTest::mouseClick(roll->lbMarkers->viewport(), Qt::LeftButton, {}, RowCentre(verse));
    EXPECT_TRUE(roll->Markers->btnDeleteMark->isEnabled());
    EXPECT_TRUE(roll->Markers->btnPlayFromMark->isEnabled());
    QTest::mouseClick(roll->Markers->btnPlayFromMark, Qt::LeftButton);
    // The rack gets both the row and the tick of the selected marker.
    EXPECT_EQ(rack.played, (std::pair<int, int32_t>{verse, 700}));
}

// Each step in the dialog writes to the marker at once, so the tests read Song().Markers while the
// form is still open. Cancel has to restore the tick from before the dialog opened, not the one
// before the last step.
TEST_F(PianoRollMarkers, TheDialogMovesTheMarkerLiveAndCancelPutsItBack) {
    Open();
    const int row = RowOf("Verse [user]"); // tick 700: bar 3 (from 672), beat 1, tick 28
    DoubleClick(row);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->edBar->value(), 3);
    EXPECT_EQ(form->edBeat->value(), 1);
    EXPECT_EQ(form->edTick->value(), 28);
    form->edBeat->setFocus();
    QTest::keyClick(form->edBeat, Qt::Key_Up);
    // One beat up adds a quarter of 96 ticks: 700 + 96 = 796.
    EXPECT_EQ(Song().Markers[size_t(row)]->When, 796);
    // Tick 0 of beat 1 of bar 3 stepped down: the last beat of the 3/4 bar 2, tick 95.
    QTest::keyClick(form->edBeat, Qt::Key_Down);
    // The marker is back at 700 by now; tick 0 puts it on the bar line at 672. One more tick down
    // gives 671, which is 287 ticks into bar 2 (from 384): two beats of 96 and 95 ticks, so beat
    // 3, tick 95.
    form->edTick->setValue(0);
    form->edTick->setFocus();
    QTest::keyClick(form->edTick, Qt::Key_Down);
    EXPECT_EQ(form->edBar->value(), 2);
    EXPECT_EQ(form->edBeat->value(), 3);
    EXPECT_EQ(form->edTick->value(), 95);
    EXPECT_EQ(Song().Markers[size_t(row)]->When, 671);
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Song().Markers[size_t(row)]->When, 700);
    // Moving a marker live does not mark the arrangement; without OK the count stays at 0.
    EXPECT_EQ(flags.arrChanged, 0);
}

// At tick 0 there is nothing to borrow from: a step down in the beat or the tick must leave bar 1,
// beat 1, tick 0 rather than reach a negative time.
TEST_F(PianoRollMarkers, TheBeatStaysAtTheSongStart) {
    Open();
    AddMarker("Top", 0, mrtUser, 0);
    // Row 0 belongs to the "Start" marker, also at tick 0, and the sorted add goes behind it.
    ASSERT_GE(RowOf("Top"), 1);
    DoubleClick(RowOf("Top"));
    ASSERT_TRUE(form->isVisible());
    form->edBeat->setFocus();
    QTest::keyClick(form->edBeat, Qt::Key_Down);
    EXPECT_EQ(form->edBar->value(), 1);
    EXPECT_EQ(form->edBeat->value(), 1);
    form->edTick->setFocus();
    QTest::keyClick(form->edTick, Qt::Key_Down);
    EXPECT_EQ(form->edTick->value(), 0);
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

// The tick is untouched, so the row stays valid and the changed text alone has to raise the flag.
// A user marker belongs to the arrangement, so the MIDI hook must stay silent.
TEST_F(PianoRollMarkers, OkMarksTheArrangementForAUserMarkerEvenForARenameAlone) {
    Open();
    const int row = RowOf("Verse [user]");
    DoubleClick(row);
    form->edName->setText("Chorus");
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    EXPECT_EQ(Song().Markers[size_t(row)]->Txt, "Chorus");
    EXPECT_EQ(flags.arrChanged, 1);
    EXPECT_TRUE(midiChanged.empty());
}

// A song whose second track holds a marker event at tick 288.
class PianoRollMarkersMeta : public PianoRollMarkers {
protected:
    // Times in SmfTrack are deltas: the first note ends at 96 and the text follows 192 later,
    // hence tick 288. Text type 6 is the marker meta event of a standard MIDI file, and reading it
    // back must give a marker of type mrtMetaEvent tied to its track.
    void OpenWithMarkerEvent() {
        SmfTrack conductor, piano;
        conductor.TimeSignature(0, 4, 2).Tempo(0, 500000).EndOfTrack();
        piano.NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).Text(192, 6, "Intro");
        piano.NoteOn(96, 0, 62, 100).NoteOff(96, 0, 62).EndOfTrack();
        const Bytes bytes = SmfFile(1, 96, {conductor, piano});
        MemoryByteSource source(bytes);
        AddMarker("Start", 0, mrtStart, 0);
        ASSERT_TRUE(Song().MidiIO->ReadFrom(source, "song.mid", true));
        Song().MidiIO->AnalyzeTracks(0, true);
        MakeRoll();
        Bind();
        row = RowOf("Intro");
        ASSERT_GE(row, 1);
        ASSERT_EQ(Song().Markers[size_t(row)]->TypeOf, mrtMetaEvent);
        // Kept apart from the marker so that MarkerEvents can still find the track after the
        // marker itself has been deleted.
        track = Song().Markers[size_t(row)]->Track;
    }
    // Counts the marker events in the track's data, not the entries in Song().Markers; the delete
    // test needs the two to differ. A meta event keeps its type in Note, so 6 picks the markers.
    int MarkerEvents() {
        int n = 0;
        for (const TrackDataRec& e : Song().TrackInfo[track].Data)
            n += e.Ctrl == kMeta && e.Note == 6 ? 1 : 0;
        return n;
    }
    int row = -1, track = 0;
};

// A marker read from a track belongs to the MIDI document: OK raises the MIDI flag exactly once
// and leaves the arrangement's count at 0. The saved file is then checked by an outside tool, so
// an error shared by the song's own reader and writer would still show.
TEST_F(PianoRollMarkersMeta, ARenamedMovedMarkerIsInTheWrittenFile) {
    if (!HaveTool("midicsv")) GTEST_SKIP() << "midicsv is not installed";
    OpenWithMarkerEvent();
    DoubleClick(row);
    form->edName->setText("Verse one");
    form->edBeat->setFocus();
    // In 4/4 tick 288 is bar 1, beat 4, so one beat up crosses the bar line to bar 2, beat 1.
    QTest::keyClick(form->edBeat, Qt::Key_Up); // tick 288 -> 384
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    EXPECT_EQ(midiChanged, std::vector<bool>{true});
    EXPECT_EQ(flags.arrChanged, 0);
    std::string name = (std::filesystem::temp_directory_path() / "renamed_marker.mid").string();
    ASSERT_TRUE(Song().MidiIO->SaveFile(name, false, false, false));
    const std::string csv = test::Run("midicsv '" + name + "'");
    // The search text begins after the track number, so the check holds whichever track the marker
    // is written to.
    EXPECT_NE(csv.find(", 384, Marker_t, \"Verse one\""), std::string::npos) << csv;
    // The old text must be gone, which shows that the event was changed in place and not written a
    // second time.
    EXPECT_EQ(csv.find("Intro"), std::string::npos) << csv;
}

// The render starts after the song is open and before the dialog. Even with OK the marker keeps
// tick 288, where the same steps without a render give 384, and no change is reported.
TEST_F(PianoRollMarkersMeta, WhileASongRendersTheMarkerEventStays) {
    OpenWithMarkerEvent();
    state.render = true;
    DoubleClick(row);
    form->edBeat->setFocus();
    QTest::keyClick(form->edBeat, Qt::Key_Up);
    QTest::mouseClick(form->btnOK, Qt::LeftButton);
    EXPECT_EQ(Song().Markers[size_t(row)]->When, 288);
    EXPECT_TRUE(midiChanged.empty());
}

// Deleting takes the marker from the song's list and from the roll's list but leaves the event in
// the track data, so MarkerEvents still finds one. The MIDI document is reported as changed all
// the same.
TEST_F(PianoRollMarkersMeta, DeleteMarkLeavesTheMarkerEvent) {
    OpenWithMarkerEvent();
    const size_t before = Song().Markers.size();
    QTest::mouseClick(roll->lbMarkers->viewport(), Qt::LeftButton, {}, RowCentre(row));
    ASSERT_TRUE(roll->Markers->btnDeleteMark->isEnabled());
    QTest::mouseClick(roll->Markers->btnDeleteMark, Qt::LeftButton);
    EXPECT_EQ(Song().Markers.size(), before - 1);
    EXPECT_EQ(roll->lbMarkers->count(), int(before - 1));
    EXPECT_EQ(RowOf("Intro"), -1);
    EXPECT_EQ(MarkerEvents(), 1);
    EXPECT_EQ(midiChanged, std::vector<bool>{true});
    EXPECT_EQ(rack.range.StartMarker, 0);
}

TEST_F(PianoRollMarkers, DropsMoveUserMarkersOnlyWithSortingOff) {
    Open();
    AddMarker("A", 100, mrtUser, 0);
    AddMarker("B", 800, mrtUser, 0);
    // Plays a drag without the system's drag loop. The current row names the marker being moved,
    // and enter and move go ahead of the drop because Qt delivers them in that order. The result
    // says whether the list accepted the drop.
    const auto drop = [this](int from, int to) {
        roll->lbMarkers->setCurrentRow(from);
        QWidget* vp = roll->lbMarkers->viewport();
        QMimeData mime;
        mime.setData("application/x-qabstractitemmodeldatalist", QByteArray());
        const QPointF at = RowCentre(to);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(vp, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(vp, &move);
        QDropEvent dropped(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(vp, &dropped);
        return dropped.isAccepted();
    };
    const int b = RowOf("B"), a = RowOf("A");
    EXPECT_FALSE(drop(b, a)); // sorting on
    Options().SortMarkersAutomatically = false;
    // The option was written directly, so the list is refilled by hand before the next drops are
    // tried.
    roll->Markers->Refill(-1);
    EXPECT_FALSE(drop(b, 0)); // never onto the first marker
    ASSERT_TRUE(drop(b, a));
    // B was below A and lands on A's row, pushing A down by one, though its tick 800 is later than
    // A's 100: with sorting off the list order is the user's.
    EXPECT_EQ(RowOf("B"), a);
    EXPECT_EQ(RowOf("A"), a + 1);
    EXPECT_EQ(roll->lbMarkers->currentRow(), a);
    // The two refused drops count for nothing; the accepted one marks the arrangement once.
    EXPECT_EQ(flags.arrChanged, 1);
}

TEST_F(PianoRollMarkers, RulerPressesSetMarkersAndTheRange) {
    Open();
    // Shift+Left at bar 3, beat 1, tick 27 (tick 699): a marker at the beat's start 672.
    ui.Type({"New one"});
    // Tick 699 lies 27 ticks into the beat that starts at 672. The prompt and the new marker use
    // the beat's start, while the status line below shows the exact place pressed.
    RulerPress(699, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(ui.inputPrompts.size(), 1u);
    // The recorded prompt holds more text after a '|', so the part in front of it is compared.
    EXPECT_EQ(ui.inputPrompts[0].substr(0, ui.inputPrompts[0].find('|')),
              "Add marker at 672 in bar 3");
    ASSERT_GE(RowOf("New one"), 0);
    EXPECT_EQ(Song().Markers[size_t(RowOf("New one"))]->When, 672);
    EXPECT_EQ(roll->stStatus[0]->text(), "Bar: 3, Beat: 1, Tick: 27");
    // A cancelled box adds nothing.
    const size_t count = Song().Markers.size();
    // The one typed answer was used up by the first press, so this box ends without a name.
    RulerPress(699, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Song().Markers.size(), count);

    // A reference to the live edits, so each check below sees the result of the press just before
    // it.
    const RangeEdits& e = rack.range.Edits;
    RulerPress(960, Qt::RightButton); // bar 4 (3/4 from 384): 960 = bar 4, beat 1
    EXPECT_EQ(std::pair(e.StopBar, e.StopBeat), std::pair(4, 1));
    RulerPress(480, Qt::LeftButton); // bar 2, beat 2
    EXPECT_EQ(std::pair(e.StartBar, e.StartBeat), std::pair(2, 2));
    // The edits reach the song through FakeRack::EditsChanged: bar 2 starts at 384, and beat 2
    // adds 96.
    EXPECT_EQ(Song().PlayRangeStart, 480);
    // Ctrl+Right two beats on: the start follows by the same distance.
    const int runs = rack.handlerRuns;
    // The stop goes from 960 to 1152, which is 192 ticks; the start moves from 480 to 672, the
    // first beat of bar 3. The length of the range stays 480.
    RulerPress(1152, Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(std::pair(e.StartBar, e.StartBeat), std::pair(3, 1));
    EXPECT_EQ(Song().PlayRangeStart, 480 + 192);
    EXPECT_EQ(rack.handlerRuns, runs + 2); // once per side
    // The middle button only switches the mode.
    rack.range.MarkerMode = true;
    RulerPress(96, Qt::MiddleButton);
    EXPECT_FALSE(rack.range.MarkerMode);
    // The press at tick 96 would have moved a range edge with another button; the start is still
    // where the Ctrl press left it.
    EXPECT_EQ(Song().PlayRangeStart, 672);
}

TEST_F(PianoRollMarkers, CtrlDragOfTheStartMovesBothAndTheStopHaltsAtTheEnd) {
    Open();
    // The song's range ends at bar 4, beat 3 (tick 1152).
    rack.range.Edits.StopBarMax = 4;
    rack.range.Edits.FinalBeat = 3;
    roll->btnGridSnap->setChecked(true);
    RulerPress(384, Qt::LeftButton);
    RulerPress(960, Qt::RightButton);
    // Places the two range marks for the edits just made, so that their positions can be read and
    // dragged below.
    roll->Markers->SetStartStopImages();
    QLabel* start = roll->Markers->imStartAt_pr;
    QLabel* stop = roll->Markers->imStopAt_pr;
    ASSERT_TRUE(start->isVisible());
    // The mark points with a spot 5 pixels from its left edge, so x + 5 is the tick's place: 384
    // ticks are 128 pixels. The drag events below grab it at this same spot.
    EXPECT_EQ(start->x() + 5, 384 * 32 / 96 - roll->HorzPosition());
    SendMouse(start, QEvent::MouseButtonPress, 5, {});
    EXPECT_TRUE(rack.dragging);
    // Two beats to the right (64 pixels), Ctrl held: the stop follows by 192 ticks.
    SendMouse(start, QEvent::MouseMove, 5 + 64 + 10, Qt::ControlModifier);
    // The extra 10 pixels are 30 ticks, not enough for another beat; with the grid snap on, the
    // start lands on 384 + 192 = 576. The stop gets the same 192 ticks: 960 + 192 = 1152.
    EXPECT_EQ(Song().PlayRangeStart, 576);
    EXPECT_EQ(Song().PlayRangeStop, 1152);
    // The first 18 characters end before the tick number, so the check covers the bar and beat
    // alone.
    EXPECT_EQ(roll->stStatus[0]->text().left(18), "Bar: 2, Beat: 3, T");
    // Further right: the stop halts at the song's end.
    SendMouse(start, QEvent::MouseMove, 5 + 64 * 3, Qt::ControlModifier);
    // The stop already stands at the last allowed beat, so the pull further right must not carry
    // it past bar 4, beat 3.
    EXPECT_EQ(std::pair(rack.range.Edits.StopBar, rack.range.Edits.StopBeat), std::pair(4, 3));
    EXPECT_EQ(Song().PlayRangeStop, 1152);
    SendMouse(start, QEvent::MouseButtonRelease, 5, {});
    EXPECT_FALSE(rack.dragging);
    // Placed again on beat starts.
    const auto [a, b] = rack.range.GetStartStopFromBarsBeatsTicks();
    // A mark may be hidden, and its position then says nothing, so each is checked while it is
    // shown. The expected pixel is the tick times the pixels per tick, rounded, less the scroll
    // position.
    if (start->isVisible()) {
        EXPECT_EQ(start->x() + 5, int(std::nearbyint(a * roll->Ppt())) - roll->HorzPosition());
    }
    if (stop->isVisible()) {
        EXPECT_EQ(stop->x() + 5, int(std::nearbyint(b * roll->Ppt())) - roll->HorzPosition());
    }
    EXPECT_EQ(a % 96, 0);
}

// Going to the stop clears the list's selection and disables "Play from mark"; going to the start
// enables it again with still no marker selected.
TEST_F(PianoRollMarkers, StartAndStopButtonsGoThereAndTheHelpClosesItself) {
    Open();
    QTest::mouseClick(roll->lbMarkers->viewport(), Qt::LeftButton, {}, RowCentre(0));
    QTest::mouseClick(roll->Markers->btnStopAt, Qt::LeftButton);
    EXPECT_FALSE(roll->Markers->btnPlayFromMark->isEnabled());
    EXPECT_EQ(roll->lbMarkers->currentRow(), -1);
    QTest::mouseClick(roll->Markers->btnStartAt, Qt::LeftButton);
    EXPECT_TRUE(roll->Markers->btnPlayFromMark->isEnabled());
    // Without a selected marker "Play from mark" plays from the start edits.
    QTest::mouseClick(roll->Markers->btnPlayFromMark, Qt::LeftButton);
    // -1 stands for no marker, and tick 0 comes from the start edits, which this test leaves as
    // they were.
    EXPECT_EQ(rack.played, (std::pair<int, int32_t>{-1, 0}));

    QPushButton* button = roll->Markers->btnHelp;
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(help->isVisible());
    // The help opens with its top left corner at the button's right edge, 5 pixels below it.
    EXPECT_EQ(help->pos(), button->mapToGlobal(QPoint(button->width(), button->height() + 5)));
    EXPECT_TRUE(help->tmClose->isActive());
    EXPECT_TRUE(help->tmClose->isSingleShot());
    EXPECT_EQ(help->tmClose->interval(), 10000);
    // Starting the timer again replaces its 10000 ms interval, so the interval must be checked
    // before this line. The wait then lets the event loop run until the help has closed itself.
    help->tmClose->start(1); // the ten seconds pass
    EXPECT_TRUE(QTest::qWaitFor([this] { return !help->isVisible(); }, 2000));
}

// The roll with its marker list, the range marks on the ruler and the help beside it; the
// picture is written when TONVALE_SCREENSHOT_DIR names a folder.
TEST_F(PianoRollMarkers, ScreenshotListRulerMarksAndHelp) {
    Open();
    AddMarker("Chorus", 384, mrtUser, 0);
    RulerPress(192, Qt::LeftButton);
    RulerPress(960, Qt::RightButton);
    roll->Markers->SetStartStopImages();
    QTest::mouseClick(roll->Markers->btnHelp, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(help->isVisible());
    ASSERT_TRUE(roll->Markers->imStartAt_pr->isVisible());
    // The checks above run with or without the folder; the skip leaves out nothing but the writing
    // of the pictures.
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    QImage image = roll->grab().toImage();
    // Saved before the help is painted over the image, so this picture shows the roll alone.
    EXPECT_TRUE(image.save(QString(folder) + "/piano-roll-marker-list.png"));
    QPainter p(&image);
    // The help is a window of its own and is missing from the roll's grab, so its picture is laid
    // on at its screen position mapped into the roll.
    p.drawPixmap(roll->mapFromGlobal(help->pos()), help->grab());
    p.end();
    EXPECT_TRUE(image.save(QString(folder) + "/piano-roll-markers.png"));
}

} // namespace
} // namespace tv::test
