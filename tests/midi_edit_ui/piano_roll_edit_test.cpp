// Mouse editing in the piano roll as the user does it: notes drawn, moved, resized and erased
// with one undo step each, Ctrl-click and rectangle selection, automatic scrolling, the Delete
// key, the note editor's "Duplicate", the undo buttons, everything refused while a song renders,
// and the drawn notes in the written file.
#include "tests/midi_edit_ui/piano_roll_edit_fixture.h"

#include "core/core_hooks.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/ui/draw_note_lengths.h"
#include "editors/midi/ui/edit_note_frame.h"
#include "editors/midi/ui/piano_roll_mouse.h"
#include "platform/ui_host.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/tool_run.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <set>

namespace tv::test {
namespace {

class PianoRollEditMouse : public PianoRollEditTest {
protected:
    void SetUp() override {
        PianoRollEditTest::SetUp();
        SetUiHost(&ui);
        Load();
        MakeRoll();
        roll->SetEditModel(&model);
        roll->btnGridSnap->setChecked(true); // grid 96 ticks (1/4 at PPQN 96)
        Hooks().Document.MidiHasChanged = [this](bool c) { changes.push_back(c); };
    }
    void TearDown() override {
        Hooks() = CoreHooks{};
        SetUiHost(nullptr);
        PianoRollEditTest::TearDown();
    }

    QWidget* Viewport() { return roll->pPianoRoll->viewport(); }
    // The viewport point of a tick and a key's row centre (32 pixels a quarter, rows of 8).
    QPoint At(int32_t tick, int note) {
        return QPoint(int(tick * 32 / 96) - roll->HorzPosition(),
                      RowCentre(note, 8) - roll->VertPosition());
    }
    void Press(QPoint p, Qt::KeyboardModifiers m = {}) {
        QTest::mousePress(Viewport(), Qt::LeftButton, m, p);
    }
    void Drag(QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, Viewport()->mapToGlobal(p), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &e);
    }
    void Release(QPoint p, Qt::KeyboardModifiers m = {}) {
        QTest::mouseRelease(Viewport(), Qt::LeftButton, m, p);
    }
    void Click(QPoint p, Qt::KeyboardModifiers m = {}) {
        Press(p, m);
        Release(p, m);
    }
    void Tool(int index) { QTest::mouseClick(roll->btnTools[index], Qt::LeftButton); }
    virtual void Load() { ReadSong(); }
    TrackInfoRec& T1() { return Song().TrackInfo[1]; }
    // The index of track 1's note on key.
    size_t NoteIndex(int key) {
        for (size_t i = 0; i < T1().Data.size(); ++i)
            if (T1().Data[i].Ctrl == kNoteOn && T1().Data[i].Note == key) return i;
        return T1().Data.size();
    }
    // The events without their selection flags.
    static TrackEvents Plain(TrackEvents data) {
        for (TrackDataRec& e : data)
            e.Selected = false;
        return data;
    }
    // The notes of track 1 as (tick, key, length).
    std::vector<std::array<int, 3>> Notes() {
        std::vector<std::array<int, 3>> notes;
        for (const TrackDataRec& e : T1().Data)
            if (e.Ctrl == kNoteOn) notes.push_back({e.When, e.Note, e.NLength});
        return notes;
    }

    std::vector<bool> changes;
};

using Notes3 = std::vector<std::array<int, 3>>;

TEST_F(PianoRollEditMouse, EachEditTakesOneStepAndUndoRestoresIt) {
    // Track 1: key 60 at 96 (96 long), key 48 at 576.
    ASSERT_EQ(Notes(), (Notes3{{96, 60, 96}, {576, 48, 96}}));
    struct Case {
        const char* what;
        int tool;
        QPoint press, to;
        Notes3 after;
    };
    const Case cases[] = {
        // A press at tick 300 lands on the grid line at 288; a quarter note, key 70.
        {"insert", 2, At(300, 70), At(330, 75), {{96, 60, 96}, {288, 70, 96}, {576, 48, 96}}},
        // Left part of the note: moved to the next grid line after tick 216, key 64.
        {"move", 4, At(100, 60), At(220, 64), {{288, 64, 96}, {576, 48, 96}}},
        // Right part: the length grows by 90 ticks and snaps to 192.
        {"resize", 4, At(170, 60), At(260, 60), {{96, 60, 192}, {576, 48, 96}}},
        {"erase", 1, At(600, 48), At(600, 48), {{96, 60, 96}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TrackEvents before = Plain(T1().Data);
        Tool(c.tool);
        Press(c.press);
        Drag(c.to);
        Release(c.to);
        EXPECT_EQ(Notes(), c.after);
        // An edit leaves nothing selected, and the summary says so.
        EXPECT_TRUE(std::none_of(T1().Data.begin(), T1().Data.end(),
                                 [](const TrackDataRec& e) { return e.Selected; }));
        EXPECT_EQ(roll->stSelection->text(), "Nothing selected");
        EXPECT_FALSE(roll->cbCopyKinds[0]->isEnabled());
        EXPECT_EQ(T1().UndoData.size(), 1u);
        EXPECT_TRUE(roll->btnUndo->isEnabled());
        EXPECT_EQ(roll->laUndoCount->text(), "1");
        QTest::mouseClick(roll->btnUndo, Qt::LeftButton);
        EXPECT_EQ(Plain(T1().Data), before);
        // The step holds the selection of its press: the pressed note is current again.
        if (c.tool == 4) {
            EXPECT_EQ(T1().SelNote.EventNr, int(NoteIndex(60)));
        }
        EXPECT_FALSE(roll->btnUndo->isEnabled());
        EXPECT_EQ(roll->laUndoCount->text(), "0");
    }
    EXPECT_EQ(changes.back(), false); // every step undone: the song counts unchanged
}

TEST_F(PianoRollEditMouse, EraseOnEmptySpaceLeavesNoStepAndDragErasesEachNote) {
    Tool(1);
    Click(At(1000, 90));
    EXPECT_TRUE(T1().UndoData.empty());
    // A drag over both notes' rows erases each: the press's step plus one per note.
    Press(At(40, 60));
    Drag(At(120, 60));
    Drag(At(600, 48));
    Release(At(600, 48));
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(T1().UndoData.size(), 3u);
    EXPECT_TRUE(roll->DeleteYestoAll);
}

TEST_F(PianoRollEditMouse, CtrlClickTogglesAndRectangleSelects) {
    Tool(0);
    Click(At(120, 60));
    EXPECT_EQ(T1().SelNote.EventNr, int(NoteIndex(60)));
    // Ctrl: the current note joins the selection, the hit one toggles; nothing moves.
    Click(At(600, 48), Qt::ControlModifier);
    EXPECT_EQ(roll->stSelection->text(), "2 notes selected");
    EXPECT_EQ(roll->PRPageControl->currentIndex(), 3);
    Click(At(600, 48), Qt::ControlModifier);
    EXPECT_EQ(roll->stSelection->text(), "1 notes selected");
    EXPECT_EQ(Notes(), (Notes3{{96, 60, 96}, {576, 48, 96}}));
    EXPECT_TRUE(T1().UndoData.empty());

    // A rectangle from tick 60 to 500 over keys 58..62: the note, the program change at 480
    // (whatever its row) and the signature at 384 (counted nowhere).
    Tool(3);
    Press(At(60, 62));
    Drag(At(500, 58));
    EXPECT_TRUE(roll->findChild<QWidget*>("shTop")->isVisible());
    Release(At(500, 58));
    EXPECT_EQ(roll->stSelection->text(), "1 notes selected (and 1 other events)");
    EXPECT_TRUE(roll->btnTools[0]->isChecked());
    EXPECT_FALSE(roll->findChild<QWidget*>("shTop")->isVisible());
    EXPECT_TRUE(roll->cbCopyKinds[0]->isChecked());
    EXPECT_TRUE(roll->cbCopyKinds[1]->isChecked());
    EXPECT_FALSE(roll->cbCopyKinds[5]->isEnabled());
    // "Select All" takes every event, a second time none.
    QTest::mouseClick(roll->btnSelAll, Qt::LeftButton);
    for (const TrackDataRec& e : T1().Data)
        EXPECT_TRUE(e.Selected);
    QTest::mouseClick(roll->btnSelAll, Qt::LeftButton);
    EXPECT_EQ(roll->stSelection->text(), "Nothing selected");
}

TEST_F(PianoRollEditMouse, DragAtTheBottomScrollsUntilTheMouseGoesBack) {
    Tool(3);
    const int h = Viewport()->height();
    const int start = roll->VertPosition();
    Press(QPoint(50, h / 2));
    Drag(QPoint(60, h - 2));
    QTest::qWait(260);
    const int scrolled = roll->VertPosition();
    EXPECT_GE(scrolled - start, 2 * 8); // a key row every 50 ms
    Drag(QPoint(60, h - 20));           // back up: it stops
    const int stopped = roll->VertPosition();
    QTest::qWait(120);
    EXPECT_EQ(roll->VertPosition(), stopped);
    Release(QPoint(60, h - 20));
}

TEST_F(PianoRollEditMouse, DeleteKeyAsksUntilYesToAll) {
    Tool(0);
    Click(At(120, 60));
    ui.Answer({mrNo});
    roll->DeleteNote();
    EXPECT_EQ(Notes().size(), 2u);
    ui.Answer({mrYesToAll});
    roll->DeleteNote();
    EXPECT_EQ(Notes(), (Notes3{{576, 48, 96}}));
    const size_t asked = ui.shown.size();
    Click(At(600, 48));
    roll->DeleteNote(); // no more question
    EXPECT_EQ(ui.shown.size(), asked);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(ui.shown.front().text, "--== Delete note? ==--");
}

TEST_F(PianoRollEditMouse, NoteEditorShowsAppliesAndDuplicates) {
    TEditNoteFrame& frame = *roll->EditNote;
    EXPECT_FALSE(frame.gbNote->isEnabled()); // nothing selected: zeros at 1:1:0
    EXPECT_EQ(frame.spedNote->value(), 0);
    EXPECT_EQ(frame.spedBar->value(), 1);
    Tool(0);
    Click(At(120, 60));
    EXPECT_TRUE(frame.gbNote->isEnabled());
    EXPECT_EQ(frame.spedNote->value(), 60);
    EXPECT_EQ(frame.cbNoteLengths->currentText().left(3), "1/4");
    frame.spedVel->setValue(80); // applies at once, one step
    EXPECT_EQ(T1().Data[NoteIndex(60)].Vel, 80);
    EXPECT_EQ(T1().UndoData.size(), 1u);
    QTest::mouseClick(frame.btnDuplicate, Qt::LeftButton);
    EXPECT_EQ(Notes(), (Notes3{{96, 60, 96}, {96, 61, 96}, {576, 48, 96}}));
    EXPECT_EQ(frame.spedNote->value(), 61);
    EXPECT_EQ(T1().UndoData.size(), 2u);
    frame.spedNote->setValue(127);
    EXPECT_FALSE(frame.btnDuplicate->isEnabled()); // no key above 127
}

TEST_F(PianoRollEditMouse, EverythingRefusedWhileASongRenders) {
    state.render = true;
    const TrackEvents before = T1().Data;
    for (int tool : {2, 4, 1, 3}) {
        Tool(tool);
        Press(At(100, 60));
        Drag(At(300, 70));
        Release(At(300, 70));
    }
    QTest::mouseClick(roll->btnSelAll, Qt::LeftButton);
    ui.Answer({mrYes});
    roll->DeleteNote();
    EXPECT_EQ(T1().Data, before);
    EXPECT_TRUE(T1().UndoData.empty());
    EXPECT_TRUE(changes.empty());
}

TEST_F(PianoRollEditMouse, DrawPageButtonsSetTheNewNotesLength) {
    roll->tbZoom->setValue(96); // one pixel a tick: the drawn length is the button's
    QApplication::processEvents();
    Tool(2);
    DrawNoteLengths& lengths = *roll->DrawLengths;
    ASSERT_TRUE(lengths.btnLengths[0]->isVisible());
    if (const char* out = std::getenv("TONVALE_SCREENSHOT_DIR"))
        roll->grab().save(QString(out) + "/piano_roll_draw_lengths.png");
    // At PPQN 96 a whole note is 384 ticks; the last button takes `OtherLength` percent of it.
    struct Case {
        int button;
        bool dot;
        int other;
        int32_t length;
    };
    const Case cases[] = {
        {0, false, 100, 384}, {1, false, 100, 192}, {2, false, 100, 128}, {3, false, 100, 96},
        {4, false, 100, 64},  {5, false, 100, 48},  {6, false, 100, 32},  {7, false, 100, 24},
        {8, false, 100, 12},  {8, true, 100, 18},   {2, true, 100, 192},  {9, false, 100, 384},
        {9, false, 50, 192},  {9, true, 50, 288},   {3, false, 50, 96}, // other ignored
    };
    const QPoint at(200 - roll->HorzPosition(), RowCentre(80, 8) - roll->VertPosition());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        roll->OtherLength = c.other;
        QTest::mouseClick(lengths.btnLengths[c.button], Qt::LeftButton);
        if (lengths.cbDot->isChecked() != c.dot) QTest::mouseClick(lengths.cbDot, Qt::LeftButton);
        ASSERT_EQ(lengths.cbDot->isChecked(), c.dot);
        Click(at);
        EXPECT_EQ(Notes(), (Notes3{{96, 60, 96}, {192, 80, c.length}, {576, 48, 96}}));
        QTest::mouseClick(roll->btnUndo, Qt::LeftButton);
    }
}

TEST_F(PianoRollEditMouse, PopupItemsRunTheToolButtons) {
    QWidget* view = Viewport();
    const auto choose = [&](QAction* item) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10),
                               view->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view, &menu);
        ASSERT_TRUE(roll->PopupMenu1->isVisible());
        ASSERT_TRUE(item->isEnabled());
        QTest::mouseClick(roll->PopupMenu1, Qt::LeftButton, {},
                          roll->PopupMenu1->actionGeometry(item).center());
        QApplication::processEvents();
    };
    // Each item presses its button and its page follows as after the button's click.
    struct Case {
        RollTool tool;
        int page;
    };
    const Case cases[] = {{RollTool::NewNote, 2},
                          {RollTool::Select, 1},
                          {RollTool::SelectNotes, 3},
                          {RollTool::Erase, 3},
                          {RollTool::MoveNote, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tool));
        choose(roll->miTools[int(c.tool)]);
        EXPECT_EQ(roll->Tool(), c.tool);
        EXPECT_EQ(roll->PRPageControl->currentIndex(), c.page);
        EXPECT_TRUE(roll->miTools[int(c.tool)]->isChecked());
    }
    // "Erase notes" then erases with a click.
    choose(roll->miTools[int(RollTool::Erase)]);
    Click(At(600, 48));
    EXPECT_EQ(Notes(), (Notes3{{96, 60, 96}}));

    choose(roll->miPopupSnap);
    EXPECT_FALSE(roll->btnGridSnap->isChecked());
    EXPECT_FALSE(roll->miSnapToGrid->isChecked());
    choose(roll->miPopupSelAll);
    for (const TrackDataRec& e : T1().Data)
        EXPECT_TRUE(e.Selected);
    EXPECT_NE(roll->stSelection->text(), "Nothing selected");
}

// Under Xvfb with TONVALE_SCREENSHOT_DIR set: a note dragged up and right with the note editor
// below, then a selection frame being drawn.
TEST_F(PianoRollEditMouse, ScreenshotOfADragAndAFrame) {
    roll->PRPageControl->setCurrentIndex(1);
    Tool(4);
    Press(At(100, 60));
    Drag(At(250, 63));
    QApplication::processEvents();
    const QWidget* panel = roll->findChild<QWidget*>("paDrawNote");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry().left(), At(288, 63).x());
    const char* out = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (out) roll->grab().save(QString(out) + "/piano_roll_note_drag.png");
    Release(At(250, 63));
    EXPECT_FALSE(panel->isVisible());
    Tool(3);
    Press(At(40, 66));
    Drag(At(620, 46));
    QApplication::processEvents();
    if (out) roll->grab().save(QString(out) + "/piano_roll_selection_frame.png");
    Release(At(620, 46));
    EXPECT_EQ(roll->stSelection->text(), "2 notes selected (and 1 other events)");
}

// A real song: a note of its second track dragged with the note editor beside it, then a
// selection frame; the pictures are written when TONVALE_SCREENSHOT_DIR names a folder.
class PianoRollEditRealSong : public PianoRollEditMouse {
protected:
    void Load() override {
        if (!std::filesystem::exists(kFile)) return;
        ASSERT_TRUE(Song().MidiIO->ReadFile(kFile, true));
        Song().MidiIO->AnalyzeTracks(0, true);
    }
    // The viewport point a third into the note, the note scrolled into view.
    QPoint Into(const TrackDataRec& e) {
        const float ppt = roll->Ppt();
        const int h = roll->Look().KeyHeight;
        roll->GoToEventPos(e.When);
        roll->pPianoRoll->verticalScrollBar()->setValue(RowCentre(e.Note, h) -
                                                        roll->pPianoRoll->viewport()->height() / 2);
        QApplication::processEvents();
        const int x = TickToMouseX(e.When, ppt) + (TickToMouseX(e.NLength, ppt) + 2) / 3;
        return QPoint(x - roll->HorzPosition(), RowCentre(e.Note, h) - roll->VertPosition());
    }
    static constexpr const char* kFile = "/usr/share/planetblupi/music/music002.mid";
};

TEST_F(PianoRollEditRealSong, ScreenshotsOfADragAFrameAndTheNoteEditor) {
    if (!std::filesystem::exists(kFile)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
    roll->SelectTrack(2);
    const TrackEvents& data = Song().TrackInfo[2].Data;
    const auto note = std::find_if(data.begin() + std::ptrdiff_t(data.size() / 3), data.end(),
                                   [](const TrackDataRec& e) { return e.Ctrl == kNoteOn; });
    ASSERT_NE(note, data.end());
    const TrackDataRec before = *note;
    roll->PRPageControl->setCurrentIndex(1);
    Tool(4);
    const QPoint from = Into(before);
    Press(from);
    const QPoint to = from + QPoint(60, -3 * roll->Look().KeyHeight);
    Drag(to);
    QApplication::processEvents();
    ASSERT_TRUE(roll->findChild<QWidget*>("paDrawNote")->isVisible());
    const char* out = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (out) roll->grab().save(QString(out) + "/piano_roll_real_song_drag.png");
    Release(to);
    // The moved note is the one the editor shows, three keys up.
    EXPECT_EQ(roll->EditNote->spedNote->value(), before.Note + 3);
    Tool(3);
    Press(from + QPoint(-120, 4 * roll->Look().KeyHeight));
    Drag(from + QPoint(260, -6 * roll->Look().KeyHeight));
    QApplication::processEvents();
    if (out) roll->grab().save(QString(out) + "/piano_roll_real_song_frame.png");
    Release(from + QPoint(260, -6 * roll->Look().KeyHeight));
    EXPECT_NE(roll->stSelection->text().indexOf("notes selected"), -1);
}

// The song with a new, empty third track.
class PianoRollEditNewTrack : public PianoRollEditMouse {
protected:
    void Load() override {
        ReadSongWithNewTrack();
        Song().TrackInfo[2].Play = true; // as the new-track command makes it
    }
};

TEST_F(PianoRollEditNewTrack, DrawnNotesReachTheWrittenFile) {
    if (!HaveTool("midicsv")) GTEST_SKIP() << "midicsv is not installed";
    ASSERT_EQ(Song().NumMidiTracks, 2);
    roll->SelectTrack(2);
    Tool(2);
    for (int32_t tick : {0, 192, 384})
        Click(At(tick + 10, 72));
    EXPECT_EQ(Song().TrackInfo[2].UndoData.size(), 3u);
    std::string name = (std::filesystem::temp_directory_path() / "drawn.mid").string();
    ASSERT_TRUE(Song().MidiIO->SaveFile(name, false, false, false));
    int on = 0, off = 0;
    std::set<int> channels;
    for (const std::vector<std::string>& f : MidicsvRows(name)) {
        // Only the drawn notes are on key 72.
        if (f.size() < 6 || f[2].rfind("Note_", 0) != 0 || f[4] != "72") continue;
        const bool sounding = f[2] == "Note_on_c" && f[5] != "0";
        (sounding ? on : off)++;
        channels.insert(std::stoi(f[3]));
    }
    EXPECT_EQ(on, 3);
    EXPECT_EQ(off, 3);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_GE(*channels.begin(), 0);
    EXPECT_LE(*channels.begin(), 15);
}

} // namespace
} // namespace tv::test
