// The piano roll moved by the user: the zoom bar, its presets and buttons keeping the view's
// place, key heights, the wheel, the overview's cursors and drags, the popup's state, the
// double click that picks a track, the follow modes' combos and the floating key hint.
#include "tests/midi_edit_ui/piano_roll_fixture.h"

#include "editors/midi/ui/key_hint_form.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tv::test {
namespace {

// Sends one wheel notch, 120 units, to the middle of the widget; a negative value turns the wheel
// towards the user, which scrolls down. The event is delivered before the call returns, so the
// caller can check the result at once.
void SendWheel(QWidget* target, bool down) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// A file that cannot be opened gives an empty string, so a search for an expected entry then fails
// instead of crashing.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PianoRollNav : public PianoRollTest {
protected:
    // Track 1: a quarter note at the start of each of 200 bars of 4/4 (PPQN 96); track 2: one
    // note on key 62 at tick 192.
    void ReadLongSong() {
        // Times are deltas: each note ends 96 ticks after its start and the next comes 288 later,
        // together 384, one 4/4 bar. The bass note starts at tick 192 and lies on key 62, where
        // the piano's key 60 cannot cover it; the double click test relies on this.
        SmfTrack piano, bass;
        piano.TimeSignature(0, 4, 2).Text(0, 3, "Piano");
        for (int bar = 0; bar < 200; ++bar)
            piano.NoteOn(bar == 0 ? 0 : 288, 0, 60, 100).NoteOff(96, 0, 60);
        piano.EndOfTrack();
        bass.Text(0, 3, "Bass").NoteOn(192, 1, 62, 100).NoteOff(96, 1, 62).EndOfTrack();
        const Bytes bytes = SmfFile(1, 96, {piano, bass});
        MemoryByteSource source(bytes);
        ASSERT_TRUE(Song().MidiIO->ReadFrom(source, "long.mid", true));
        Song().MidiIO->AnalyzeTracks(0, true);
    }
    // The song has to be read before the roll is made, since the tests start from a roll that
    // already shows it.
    void SetUp() override {
        PianoRollTest::SetUp();
        ReadLongSong();
        MakeRoll();
    }
    // The scroll position as a part of the scroll range, which can be compared across zoom levels
    // where the pixel position itself changes.
    double Fraction() const { return double(roll->HorzPosition()) / roll->pPianoRoll->HorzRange(); }
    // Types into the zoom box as a user would: the old text is selected so that the new one
    // replaces it, and Return commits the entry. Processing the events lets the scroll ranges
    // settle before a check reads them.
    void TypeZoom(const char* text) {
        QLineEdit* edit = roll->cbZoom->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_F(PianoRollNav, ZoomKeepsTheViewsFractionOfTheSong) {
    roll->tbZoom->setValue(8);
    // A quarter of the range at zoom 8. Going to zoom 64 makes the picture eight times as wide, so
    // the pixel position must grow with it for the fraction to stay at 0.25.
    roll->ScrollToX(roll->pPianoRoll->HorzRange() / 4);
    QApplication::processEvents();
    ASSERT_NEAR(Fraction(), 0.25, 0.001);
    ASSERT_TRUE(roll->cbZoom->isVisible() && roll->cbZoom->isEnabled());
    TypeZoom("64");
    EXPECT_EQ(roll->tbZoom->value(), 64);
    EXPECT_EQ(roll->Look().QuartWidth, 64);
    EXPECT_NEAR(Fraction(), 0.25, 0.001);
    // The overview's region follows: its left at a quarter of the picture.
    EXPECT_NEAR(double(roll->pbAllNotes->RegionLeft()) / roll->pbAllNotes->width(),
                0.25 * roll->pPianoRoll->HorzRange() * roll->pbAllNotes->width() /
                    ((200 * 4 + 4) * 64.0) / roll->pbAllNotes->width(),
                0.01);
    TypeZoom("big");
    // Text that is no number sets the zoom to 8, and the box then shows that value in place of the
    // typed word; the 64 from before is not kept.
    EXPECT_EQ(roll->tbZoom->value(), 8);
    EXPECT_EQ(roll->cbZoom->currentText(), "8");
}

TEST_F(PianoRollNav, ZoomButtonsStopAtTheirLimits) {
    ASSERT_TRUE(roll->btnZoomIn->isVisible() && roll->btnZoomOut->isVisible());
    // The zoom runs from 2 to 128. Each limit is tried twice, standing on it and one step before
    // it: 3 goes to 2 and 2 stays, 127 goes to 128 and 128 stays. The step from 8 to 9 shows the
    // ordinary case.
    const struct {
        int from;
        QPushButton* button;
        int to;
    } cases[] = {
        {2, roll->btnZoomOut, 2},    {3, roll->btnZoomOut, 2},    {8, roll->btnZoomIn, 9},
        {128, roll->btnZoomIn, 128}, {127, roll->btnZoomIn, 128},
    };
    for (const auto& c : cases) {
        // Each case sets its own start value, so a failure in one does not shift the next.
        roll->tbZoom->setValue(c.from);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(roll->tbZoom->value(), c.to) << c.from;
        EXPECT_EQ(roll->Look().QuartWidth, c.to);
    }
}

TEST_F(PianoRollNav, KeyHeightButtonsArrowsAndFit) {
    ASSERT_TRUE(roll->btnVertZoomIn->isVisible() && roll->btnFit->isVisible());
    // 4 is the smallest key height, so the first button press changes nothing and the second gives
    // 5. The scroll range follows with 120 key rows: 5 * 120 = 600 pixels.
    roll->edVertZoom->setValue(4);
    EXPECT_EQ(roll->Look().KeyHeight, 4);
    QTest::mouseClick(roll->btnVertZoomOut, Qt::LeftButton);
    EXPECT_EQ(roll->Look().KeyHeight, 4);
    QTest::mouseClick(roll->btnVertZoomIn, Qt::LeftButton);
    EXPECT_EQ(roll->Look().KeyHeight, 5);
    EXPECT_EQ(roll->pPianoRoll->VertRange(), 5 * 120);
    // The edit's arrow keys step by the same rule: 16 stays 16.
    roll->edVertZoom->setValue(16);
    roll->edVertZoom->setFocus();
    QTest::keyClick(roll->edVertZoom, Qt::Key_Up);
    EXPECT_EQ(roll->Look().KeyHeight, 16);
    QTest::keyClick(roll->edVertZoom, Qt::Key_Down);
    EXPECT_EQ(roll->Look().KeyHeight, 15);
    QTest::mouseClick(roll->btnFit, Qt::LeftButton);
    const int box = roll->pPianoRoll->viewport()->height();
    // Fit shares the view's height among 120 rows, rounds, and keeps to the minimum of 4: a view
    // of 600 pixels gives 5, while 400 gives 3.3, rounded to 3 and raised to 4.
    EXPECT_EQ(roll->Look().KeyHeight, std::max(4, int(std::lround(box / 120.0))));
    EXPECT_EQ(roll->edVertZoom->value(), roll->Look().KeyHeight);
}

TEST_F(PianoRollNav, WheelScrollsOneKeyRowAndStopsAtTheEdges) {
    QWidget* view = roll->pPianoRoll->viewport();
    // With a key height of 16 one notch is worth 16 pixels, which is where 116 comes from below.
    roll->edVertZoom->setValue(16);
    QScrollBar* bar = roll->pPianoRoll->verticalScrollBar();
    bar->setValue(100);
    SendWheel(view, true);
    EXPECT_EQ(roll->VertPosition(), 116);
    SendWheel(view, false);
    EXPECT_EQ(roll->VertPosition(), 100);
    bar->setValue(16);
    SendWheel(view, false);
    EXPECT_EQ(roll->VertPosition(), 16); // not above one key height
    bar->setValue(bar->maximum());
    SendWheel(view, true);
    // At the bottom the position stays on the scroll bar's maximum and does not run past it.
    EXPECT_EQ(roll->VertPosition(), bar->maximum());
}

TEST_F(PianoRollNav, OverviewCursorShapes) {
    QWidget* overview = roll->pbAllNotes;
    // A third of the way into the song leaves space to the left of the region, which the arrow
    // case needs.
    roll->ScrollToX(roll->pPianoRoll->HorzRange() / 3);
    QApplication::processEvents();
    const int left = roll->pbAllNotes->RegionLeft(), width = roll->pbAllNotes->RegionWidth();
    // The region must be wide enough that a third of its width and the spot 3 pixels from its
    // right edge fall on different parts.
    ASSERT_GT(width, 20);
    const int middle = overview->height() / 2;
    // The resize handle covers part of the right edge: at middle height the cursor changes to the
    // resize shape, but at the same x near the top it is still the hand of the region's body. Left
    // of the region nothing can be grabbed, so the arrow shows.
    const struct {
        int x, y;
        Qt::CursorShape shape;
    } cases[] = {
        {left + width / 3, middle, Qt::OpenHandCursor},
        {left + width - 3, middle, Qt::SizeHorCursor},
        {left + width - 3, 2, Qt::OpenHandCursor},
        {std::max(left - 10, 0), middle, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        QTest::mouseMove(overview, QPoint(c.x, c.y));
        EXPECT_EQ(overview->cursor().shape(), c.shape) << c.x << "," << c.y;
    }
}

// Three drags in a row on one roll: the body scrolls, a press outside the region does nothing, and
// the handle zooms. The later ones use the position left by the first, so the region is read again
// before the handle is looked for.
TEST_F(PianoRollNav, OverviewBodyDragScrollsAndHandleDragZooms) {
    QWidget* overview = roll->pbAllNotes;
    roll->tbZoom->setValue(16);
    QApplication::processEvents();
    const int left = roll->pbAllNotes->RegionLeft(), width = roll->pbAllNotes->RegionWidth();
    const int middle = overview->height() / 2;
    // A third of the way in is well inside the body, away from the handle at the right edge.
    const QPoint grab(left + width / 3, middle);
    QTest::mouseMove(overview, grab);
    QTest::mousePress(overview, Qt::LeftButton, {}, grab);
    QTest::mouseMove(overview, grab + QPoint(30, 0));
    QTest::mouseRelease(overview, Qt::LeftButton, {}, grab + QPoint(30, 0));
    QApplication::processEvents();
    // Overview pixels for each pixel of the roll at zoom 16. The song is 804 quarters, so an
    // overview 804 pixels wide would give 1/16: a drag by 30 pixels there scrolls the roll by 480.
    const double f = double(overview->width()) / ((200 * 4 + 4) * 96.0) * 96 / 16;
    // The tolerance of 2 / f is two overview pixels, room for the rounding of the region's edge to
    // whole pixels.
    EXPECT_NEAR(roll->HorzPosition(), (left - 1 + 30) / f, 2 / f);
    EXPECT_EQ(roll->pbAllNotes->RegionLeft(), left + 30);
    // A press elsewhere drags nothing.
    const int position = roll->HorzPosition();
    // Close to the overview's right end, far from the region, which stands near the song's start
    // at this point.
    const QPoint outside(overview->width() - 2, middle);
    QTest::mouseMove(overview, outside);
    QTest::mousePress(overview, Qt::LeftButton, {}, outside);
    QTest::mouseMove(overview, outside - QPoint(40, 0));
    QTest::mouseRelease(overview, Qt::LeftButton, {}, outside - QPoint(40, 0));
    EXPECT_EQ(roll->HorzPosition(), position);
    // Widening the region by its handle zooms out.
    const QPoint handle(roll->pbAllNotes->RegionLeft() + width - 2, middle);
    QTest::mouseMove(overview, handle);
    // Confirms that the pointer is on the handle; otherwise the drag would scroll and the zoom
    // check below would fail for the wrong reason.
    ASSERT_EQ(overview->cursor().shape(), Qt::SizeHorCursor);
    QTest::mousePress(overview, Qt::LeftButton, {}, handle);
    // Pulling the handle by the region's own width doubles what the view shows, so the zoom halves
    // from 16 to 8. One step either way is allowed for rounding.
    QTest::mouseMove(overview, handle + QPoint(width, 0));
    QTest::mouseRelease(overview, Qt::LeftButton, {}, handle + QPoint(width, 0));
    EXPECT_NEAR(roll->tbZoom->value(), 8, 1);
}

// A click sends the pointer's x divided by the overview's width, so the middle gives 0.5. One
// press and release must ask for a single jump.
TEST_F(PianoRollNav, OverviewReleaseAsksForAJumpAtItsFraction) {
    std::vector<float> jumps;
    roll->hooks.SeekOverview = [&jumps](float f) { jumps.push_back(f); };
    QWidget* overview = roll->pbAllNotes;
    QTest::mouseClick(overview, Qt::LeftButton, {}, QPoint(overview->width() / 2, 5));
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_NEAR(jumps[0], 0.5, 0.01);
}

TEST_F(PianoRollNav, GoToEventPosCentresTheTick) {
    const int half = roll->ClientWidth() / 2;
    roll->tbZoom->setValue(32);
    // 50 bars of 384 ticks are tick 19200, or 200 quarters of 32 pixels: x 6400. Half the view is
    // taken off to put that place in the middle.
    roll->GoToEventPos(96 * 4 * 50); // bar 51: x 6400
    EXPECT_EQ(roll->HorzPosition(), 6400 - half);
    roll->GoToEventPos(96); // x 32, less than half the view: the position is x itself
    EXPECT_EQ(roll->HorzPosition(), 32);
}

TEST_F(PianoRollNav, PopupStateAndDoubleClickPicksTheTrack) {
    int deletes = 0;
    roll->hooks.DeleteSelectedNotes = [&deletes] { ++deletes; };
    QWidget* view = roll->pPianoRoll->viewport();
    // The menu is checked and hidden within each call, so the calls can follow one another. The
    // item's state is read while the menu is up, because it is worked out for the selection at
    // that moment.
    const auto openPopup = [&] {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10),
                               view->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view, &menu);
        EXPECT_TRUE(roll->PopupMenu1->isVisible());
        const bool enabled = roll->miDeleteSelected->isEnabled();
        roll->PopupMenu1->hide();
        return enabled;
    };
    EXPECT_FALSE(openPopup());
    EXPECT_FALSE(roll->miTools[0]->isEnabled()); // no edit model: the tool items are off
    // Selects what is not a note-on, such as note-offs and text events. The item has to stay
    // disabled, so a selection without a note-on is not enough. The mask strips the channel from
    // the status byte.
    for (TrackDataRec& e : Song().TrackInfo[1].Data)
        e.Selected = (e.Ctrl & 0xF0) != kNoteOn; // every other event
    EXPECT_FALSE(openPopup());
    // The loop stops after the first note-on: one selected note is enough to enable the item.
    for (TrackDataRec& e : Song().TrackInfo[1].Data)
        if ((e.Ctrl & 0xF0) == kNoteOn) {
            e.Selected = true;
            break;
        }
    EXPECT_TRUE(openPopup());
    roll->SetShowDarkKeys(true);
    // The menu is opened again so that its check mark takes up the new setting before it is read.
    openPopup();
    EXPECT_TRUE(roll->miPopupDarkKeys->isChecked());

    // Track 2's note at tick 192 on key 62: x 64, row top 57 key heights.
    roll->tbZoom->setValue(32);
    roll->ScrollToX(0);
    QApplication::processEvents();
    // The note spans x 64 to 96, so 8 pixels in is safely on it. Rows count down from key 119 at
    // the top, and 2 more pixels land inside the row. The scroll position is taken off in both
    // directions, since the click is in the view's coordinates.
    const QPoint at(64 + 8 - roll->HorzPosition(),
                    (119 - 62) * roll->Look().KeyHeight + 2 - roll->VertPosition());
    QTest::mouseDClick(view, Qt::LeftButton, {}, at);
    EXPECT_EQ(roll->EditTrack(), 2);
}

// A choice made in a combo is written to the ini file and reported through the hook; the same
// choice set by SetScrollModes updates the combos but must do neither.
TEST_F(PianoRollNav, FollowModesWrittenOnceAndFollowedQuietly) {
    const std::string ini = (std::filesystem::temp_directory_path() / "nav.ini").string();
    std::ofstream(ini) << "[Pianoroll]\n";
    Common().IniFileName = ini;
    std::vector<std::pair<int, int>> chosen;
    roll->hooks.ScrollModesChosen = [&chosen](int to, int mode) { chosen.emplace_back(to, mode); };
    ASSERT_EQ(roll->cbScrollTo->currentIndex(), 0);
    EXPECT_FALSE(roll->cbScrollMode->isEnabled());
    // The combos sit on this page of the control and must be visible before keys are sent to them.
    roll->PRPageControl->setCurrentIndex(6);
    ASSERT_TRUE(roll->cbScrollTo->isVisible());
    roll->cbScrollTo->setFocus();
    QTest::keyClick(roll->cbScrollTo, Qt::Key_Down);
    QTest::keyClick(roll->cbScrollTo, Qt::Key_Down);
    EXPECT_EQ(roll->ScrollTo, 2);
    EXPECT_TRUE(roll->cbScrollMode->isEnabled());
    EXPECT_TRUE(roll->Look().HideCursor);
    roll->cbScrollMode->setFocus();
    QTest::keyClick(roll->cbScrollMode, Qt::Key_Down);
    EXPECT_EQ(roll->ScrollSmoothMode, 1);
    // One report for each key press: two steps of the first combo, then one of the second. Each
    // carries both values, so the first two still have mode 0.
    EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {2, 1}}));
    const std::string text = ReadAll(ini);
    EXPECT_NE(text.find("Scroll mode=2"), std::string::npos) << text;
    EXPECT_NE(text.find("Scroll smooth mode=1"), std::string::npos) << text;
    // The options' choice: the combos follow, nothing is written or reported.
    std::filesystem::remove(ini);
    // The file was removed just before, so a write here would create it again; its absence below
    // shows that nothing was written. The second combo takes the value 3 even though target 0
    // disables it.
    roll->SetScrollModes(0, 3);
    EXPECT_EQ(roll->cbScrollTo->currentIndex(), 0);
    EXPECT_EQ(roll->cbScrollMode->currentIndex(), 3);
    EXPECT_FALSE(roll->cbScrollMode->isEnabled());
    EXPECT_FALSE(roll->Look().HideCursor);
    EXPECT_EQ(chosen.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(ini));
    // Common() outlives the test, so the path is cleared to keep later tests from writing to this
    // file.
    Common().IniFileName.clear();
}

TEST_F(PianoRollNav, MarkerSplitterWritesTheListsWidthAndAlignsTheLane) {
    const std::string ini = (std::filesystem::temp_directory_path() / "splitter.ini").string();
    // A drag of the handle by dx at a screen scale: the list's width in pixels, then in design
    // pixels as written (130..220 whatever the drag).
    struct Case {
        float scale;
        int dx;
        int pixels;
        const char* written;
    };
    // The list starts at 180 design pixels. A drag by 20 gives 200, by 100 stops at 220, and by
    // -200 stops at 130. At scale 1.5 it starts at 270 pixels, a drag by -21 leaves 249, and 249 /
    // 1.5 = 166 is written.
    const Case cases[] = {{1.0f, 20, 200, "Marker width=200"},
                          {1.0f, 100, 220, "Marker width=220"},
                          {1.0f, -200, 130, "Marker width=130"},
                          {1.5f, -21, 249, "Marker width=166"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // Writing the file afresh removes the width saved by the case before, so a match further
        // down can come from this drag alone.
        std::ofstream(ini) << "[Pianoroll]\n";
        Common().IniFileName = ini;
        // The old roll is destroyed before the scale changes, and MakeRoll then builds the new one
        // at that scale.
        roll.reset();
        Common().ScreenScale = c.scale;
        MakeRoll();
        std::vector<int> aligned;
        roll->hooks.AlignLane = [&aligned](int left) { aligned.push_back(left); };
        QWidget* markers = roll->paMarkers;
        const int before = markers->width();
        ASSERT_EQ(before, int(std::lround(180 * c.scale))); // the default width
        // Measured before the drag, since the expected position of the lane is this value plus the
        // list's change in width.
        const int rollLeft = roll->pPianoRoll->mapTo(roll.get(), QPoint()).x();
        // Handle 1 lies between the first and the second widget; QSplitter keeps handle 0 hidden.
        QWidget* handle = roll->splMarkers->handle(1);
        ASSERT_TRUE(handle->isVisible());
        const QPoint from = handle->rect().center(), to = from + QPoint(c.dx, 0);
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        // Built by hand so that the move reports the left button as held, without which the
        // splitter would not treat it as a drag.
        QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
        QApplication::processEvents();
        EXPECT_EQ(markers->width(), c.pixels);
        const std::string text = ReadAll(ini);
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        ASSERT_FALSE(aligned.empty());
        // The lane must line up with the roll's new left edge, so the last report counts: in the
        // first case the edge moves by 200 - 180 = 20 pixels. Reports made during the drag are not
        // checked.
        EXPECT_EQ(aligned.back(), rollLeft + c.pixels - before);
    }
    Common().IniFileName.clear();
    // The scale is shared by the whole program; left at 1.5 it would change the pixel sizes in the
    // tests that follow.
    Common().ScreenScale = 1.0f;
}

// A real song zoomed in, with the key hint floating over the roll; the picture is written when
// TONVALE_SCREENSHOT_DIR names a folder.
class PianoRollNavRealSong : public PianoRollTest {};

TEST_F(PianoRollNavRealSong, ScreenshotZoomedWithKeyHint) {
    const std::string file = "/usr/share/planetblupi/music/music002.mid";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
    ASSERT_TRUE(Song().MidiIO->ReadFile(file, true));
    Song().MidiIO->AnalyzeTracks(0, true);
    MakeRoll("[Pianoroll]\nVertical Zoom=10\n");
    roll->SelectTrack(2);
    roll->tbZoom->setValue(8);
    // Two clicks from 8 give the 10 checked below, reached through the button as a user would.
    QTest::mouseClick(roll->btnZoomIn, Qt::LeftButton);
    QTest::mouseClick(roll->btnZoomIn, Qt::LeftButton);
    // Eight bars of four quarters, the start of bar 9 if the song is in 4/4.
    roll->GoToEventPos(Song().MidiIO->PPQN * 4 * 8);
    QApplication::processEvents();
    EXPECT_EQ(roll->tbZoom->value(), 10);
    TKeyHintForm hint;
    // The hint is placed in screen coordinates, so the point in the view is mapped before it is
    // handed over.
    const QPoint place = roll->pPianoRoll->viewport()->mapToGlobal(QPoint(40, 60));
    hint.ShowHint("Key 60 = C4", place);
    QApplication::processEvents();
    ASSERT_TRUE(hint.isVisible());
    // Read after the checks, so that zoom and hint are tested even where no picture is wanted.
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    // The hint is a window of its own: it is laid over the roll's picture where it floats.
    QImage image = roll->grab().toImage();
    QPainter p(&image);
    p.drawPixmap(roll->mapFromGlobal(hint.pos()), hint.grab());
    p.end();
    EXPECT_TRUE(image.save(QString(folder) + "/piano-roll-zoomed.png"));
}

// The hint needs no roll or song, just the application object without which Qt cannot create a
// widget.
class KeyHintPopup : public testing::Test {
protected:
    void SetUp() override { EnsureEditorWindowApp(); }
};

TEST_F(KeyHintPopup, ClosesAfterItsIntervalAndPassesTheWheel) {
    // A short interval of 200 ms keeps the test quick; the waits below are chosen around it.
    TKeyHintForm hint(nullptr, 200);
    std::vector<bool> wheels;
    hint.Wheel = [&wheels](bool down) { wheels.push_back(down); };
    hint.ShowHint("Key 60 = C4", QPoint(100, 100));
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.laKey->text(), "Key 60 = C4");
    EXPECT_LE(hint.width(), 500);
    EXPECT_LE(hint.height(), 24);
    EXPECT_TRUE(hint.windowFlags() & Qt::FramelessWindowHint);
    // The hint floats over the roll and takes the wheel events meant for it, so it passes the
    // direction on through Wheel: true for down.
    SendWheel(&hint, true);
    SendWheel(&hint, false);
    EXPECT_EQ(wheels, (std::vector<bool>{true, false}));
    // A second show while open does not prolong it.
    QTest::qWait(120);
    hint.ShowHint("Key 61 = C#4", QPoint(100, 100));
    // The two waits add up to 240 ms from the first show, past the interval of 200. Had the second
    // show restarted the timer, the hint would stay open until about 320 ms and the check below
    // would fail.
    QTest::qWait(120);
    EXPECT_FALSE(hint.isVisible());
    // A show after closing starts a new period.
    hint.ShowHint("Key 62 = D4", QPoint(100, 100));
    // Half of the new period: the hint must still be open, which it would not be if the earlier
    // timing were carried over.
    QTest::qWait(100);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hint.isVisible(); }, 2000));
}

} // namespace
} // namespace tv::test
