// The Synth Rack's play-range panel and the main window's mini all-notes view on an opened
// 60-bar song (4/4, 3/4 from bar 3): the default range, carries in the spin edits, marker mode,
// loops, the mini view's picture, marks, cursor, seeking and its toggle.
#include "app_fixture.h"
#include "seek_fixture.h"

#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/tracks/mini_all_notes.h"
#include "core/song.h"
#include "platform/ini_file.h"
#include "player/play_range.h"
#include "tests/support/temp_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <thread>

namespace tv::test {
namespace {

// Exercises the range panel and the mini view as two faces of one state, the song's PlayRangeStart
// and PlayRangeStop. Spin edits, the loop switch and dragged shapes write the range, and the tests
// read it back from the song and from the other controls. Expected ticks come from the song's own
// bar map or the program's beat table, because the metre changes at bar 3. Seeking is observed
// through a JumpRender, which records the ticks it is asked to jump to and is in place only after
// Playing has been called.
class PlayRangeWindow : public SeekAppTest {
protected:
    void SetUp() override {
        SeekAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        rack = main->Windows.Get<TSynthForm>();
        ASSERT_NE(rack, nullptr);
        panel = rack->findChild<TPlayRangePanel*>();
        view = main->findChild<TMiniAllNotes*>("paAllNotes");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(view, nullptr);
        Pump();
    }
    // Asks the song for the tick, so the tests need not work out the change from 4/4 to 3/4
    // themselves.
    int32_t Tick(int bar, int beat) const {
        return Song().MidiIO->GetWhenFromBarBeat(uint16_t(bar), uint16_t(beat));
    }
    // This overload hides the base class's Playing, so the call has to be qualified to reach it.
    void Playing(JumpRender*& render) { render = SeekAppTest::Playing(); }

    TSynthForm* rack = nullptr;
    TPlayRangePanel* panel = nullptr;
    TMiniAllNotes* view = nullptr;
};

TEST_F(PlayRangeWindow, OpenSetsTheWholeSongAsRange) {
    EXPECT_EQ(panel->spedBarStart->value(), 1);
    // The notes fill 60 bars; the beat table's last beat (the song's end) is in bar 61.
    EXPECT_EQ(panel->spedBarStop->value(), 61);
    EXPECT_EQ(panel->spedBarStop->maximum(), 61);
    EXPECT_EQ(Song().PlayRangeStart, 0);
    EXPECT_EQ(panel->laSongLength->text(),
              QString::fromStdString(MinSecText(Song().SongLengthSec)));
    EXPECT_EQ(panel->laRangeLength->text(), panel->laSongLength->text());
    EXPECT_EQ(panel->cbStopAtMarker->itemText(0), "End");
    EXPECT_EQ(panel->laNumLoops->text(), "(oo)");
}

TEST_F(PlayRangeWindow, SpinEditsCarryAndMarkerModeMovesNoRange) {
    panel->spedBarStart->setValue(3);
    // The edit's maximum lies one past the bar's last beat. In a 3/4 bar that is 4, which carries
    // from bar 3 into bar 4, beat 1.
    panel->spedBeatStart->setValue(panel->spedBeatStart->maximum()); // 3/4: beat 4
    EXPECT_EQ(panel->spedBarStart->value(), 4);
    EXPECT_EQ(panel->spedBeatStart->value(), 1);
    EXPECT_EQ(Song().PlayRangeStart, Tick(4, 1));
    panel->spedBarStart->setValue(3);
    // One tick before bar 3 borrows from the beat and the bar. Bar 2 is still 4/4 and a beat has
    // 96 ticks, so the edits land on beat 4, tick 95.
    panel->spedTicksStart->setValue(-1);
    EXPECT_EQ(panel->spedBarStart->value(), 2);
    EXPECT_EQ(panel->spedBeatStart->value(), 4);
    EXPECT_EQ(panel->spedTicksStart->value(), 95);
    const int32_t start = Song().PlayRangeStart;
    EXPECT_EQ(start, Tick(2, 4) + 95);

    panel->rbMarkers->setChecked(true);
    EXPECT_TRUE(panel->caMarkers->isVisibleTo(panel));
    // Read after the switch to marker mode, so only a change made by the spin edit below could
    // alter it.
    const int32_t markerStart = Song().PlayRangeStart;
    panel->spedBarStart->setValue(5);
    EXPECT_EQ(Song().PlayRangeStart, markerStart);
}

TEST_F(PlayRangeWindow, LoopSwitchedOnTakesTheLoopMarkersAndMenuCountsWrap) {
    panel->cbLoop->setChecked(true);
    // Two bars of 4/4 take 2 * 384 = 768 ticks and three bars of 3/4 take 3 * 288 = 864, so the
    // loop runs from bar 3 to the start of bar 6, at 1632.
    EXPECT_EQ(Song().PlayRangeStart, 768);
    EXPECT_EQ(Song().PlayRangeStop, 1632);
    panel->NumLoopsClick(9);
    EXPECT_EQ(panel->laNumLoops->text(), "9");
    EXPECT_EQ(panel->udNumLoops->toolTip(), "9 loops, then stop");
    EXPECT_TRUE(panel->cbContAfterLoop->isEnabled());
    panel->cbContAfterLoop->setChecked(true);
    EXPECT_EQ(panel->udNumLoops->toolTip(), "9 loops, then continue");
    // A count of 12 wraps to endless. What to do after the last loop then has no meaning, so the
    // box is disabled and the hint ignores that it is still ticked.
    panel->NumLoopsClick(12);
    EXPECT_EQ(panel->laNumLoops->text(), "(oo)");
    EXPECT_FALSE(panel->cbContAfterLoop->isEnabled());
    EXPECT_EQ(panel->udNumLoops->toolTip(), "Infinite");
}

TEST_F(PlayRangeWindow, RenderThreadShowsLoopsLeftAndAGivenUpStop) {
    // Moves the stop away from the song's end, so that its return to bar 61 further down can be
    // seen.
    panel->spedBarStop->setValue(10);
    ASSERT_EQ(Song().PlayRangeStop, Tick(10, 1));
    panel->cbLoop->setChecked(true);
    panel->NumLoopsClick(12);
    EXPECT_TRUE(rack->InfiniteLoop());
    panel->NumLoopsClick(2);
    EXPECT_FALSE(rack->InfiniteLoop());

    // The render calls from its own thread and waits for the window.
    std::thread render([this] {
        ws->EngineHost.ShowNumLoops(1);
        ws->EngineHost.PlayRangeStopCleared();
    });
    // The window's thread must keep handling events here, because the render's calls wait for it;
    // joining first would leave both threads waiting. The result is kept and checked after the
    // join, since returning with an unjoined std::thread ends the process.
    const bool cleared = WaitFor([this] { return panel->spedBarStop->value() == 61; });
    render.join();
    EXPECT_TRUE(cleared);
    EXPECT_EQ(panel->laNumLoops->text(), "1");
}

TEST_F(PlayRangeWindow, MiniViewPictureMarksAndToggle) {
    view->pbAllNotes1Paint();
    ASSERT_FALSE(view->Picture().isNull());
    EXPECT_EQ(view->Picture().size(), view->size());
    // With the whole song as range the shapes stand at the view's two edges, one pixel in from the
    // left and two from the right.
    EXPECT_EQ(view->shStart->x(), 1);
    EXPECT_EQ(view->shStop->x(), view->width() - 2);

    const bool shown = view->isVisible();
    // Two toggles cancel out, so the view must end as it began, whichever state the settings gave
    // it.
    view->DeferredToggle(0);
    view->DeferredToggle(0);
    EXPECT_EQ(view->isVisible(), shown);
    view->DeferredToggle(1); // only wParam 0 toggles
    EXPECT_EQ(view->isVisible(), shown);

    // The button's state is what the next start shows.
    view->DeferredToggle(0);
    main->close();
    ASSERT_FALSE(main->isVisible());
    // The fallback passed to ReadBool is the opposite of the expected value, so a key that was
    // never written fails the test.
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadBool("Options", "Show mini pianoroll", shown),
              !shown);
}

TEST_F(PlayRangeWindow, DraggedStartShapeSnapsTheRulerFollowsAndTheSpeakersJump) {
    view->pbAllNotes1Paint();
    JumpRender* render = nullptr;
    Playing(render);
    int fadeOuts = 0;
    panel->hooks.FadeOutSec2BBT = [&fadeOuts] { ++fadeOuts; };
    const int span = view->width() - 2;
    const int32_t full = Song().MidiIO->FullStopWhen;
    // Drag the start shape to a quarter of the song.
    QTest::mousePress(view->shStart, Qt::LeftButton, {}, QPoint(0, 5));
    // Built by hand so that the move carries the left button as held. Its coordinates are relative
    // to the shape, not to the view.
    QMouseEvent move(QEvent::MouseMove, QPointF(span / 4.0, 5),
                     view->shStart->mapToGlobal(QPointF(span / 4.0, 5)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(view->shStart, &move);
    QTest::mouseRelease(view->shStart, Qt::LeftButton, {}, QPoint(0, 5));
    const int32_t start = Song().PlayRangeStart;
    // The drag aims at a quarter of the song; the bounds of a fifth and a third leave room for the
    // snap to a beat.
    EXPECT_GT(start, full / 5);
    EXPECT_LT(start, full / 3);
    const TimeEventArray& beats = ws->BeatTable.Entries();
    // Must hold before the result is used as an index. The lookup gives the first beat at or after
    // the tick, so its start equals the range start only when that lies on a beat.
    EXPECT_GE(BeatAtOrAfterTick(beats, start), 0);
    EXPECT_EQ(beats[size_t(BeatAtOrAfterTick(beats, start))].Start, start); // on a beat
    int32_t bar = 0, beat = 0, tick = 0;
    Song().MidiIO->GetBarBeatTick(start, bar, beat, tick);
    EXPECT_EQ(panel->spedBarStart->value(), bar);
    EXPECT_EQ(panel->spedBeatStart->value(), beat);
    EXPECT_GT(panel->imStartAt->x(), 0);
    // Releasing the start jumps the playing speakers there; the stop recomputes the fade-out.
    EXPECT_EQ(render->jumps, std::vector<int32_t>{start});
    EXPECT_EQ(fadeOuts, 0);
    QTest::mousePress(view->shStop, Qt::LeftButton, {}, QPoint(0, 5));
    QTest::mouseRelease(view->shStop, Qt::LeftButton, {}, QPoint(0, 5));
    // The count is still 1: releasing the stop shape adds no jump.
    EXPECT_EQ(render->jumps.size(), 1u);
    EXPECT_EQ(fadeOuts, 1);
}

TEST_F(PlayRangeWindow, CursorFollowsThePositionAndAClickSeeksOnlyWhilePlaying) {
    const int32_t full = Song().MidiIO->FullStopWhen;
    view->PlayPosition(full / 2, false);
    // Multiplies in 64 bits before dividing, then truncates: with a length of 100 and a width of
    // 301, 50 * 301 / 100 gives 150.
    EXPECT_EQ(view->shCursor1->x(), int(int64_t{full / 2} * view->width() / full));
    // With true as second argument the cursor goes back to the left edge, whatever the position.
    view->PlayPosition(full / 2, true);
    EXPECT_EQ(view->shCursor1->x(), 0);

    view->imAllNotes1MouseUp(view->width() / 2, true); // nothing plays
    JumpRender* render = nullptr;
    Playing(render);
    view->imAllNotes1MouseUp(view->width() / 2, false); // right button
    EXPECT_TRUE(render->jumps.empty());
    view->imAllNotes1MouseUp(view->width() / 2, true);
    ASSERT_EQ(render->jumps.size(), 1u);
    // Repeats the view's own calculation, from pixel to fraction to beat, so the expected tick
    // holds for any window width.
    const float f = ClickFraction(view->width() / 2, view->width(), 2);
    const TimeEventArray& beats = ws->BeatTable.Entries();
    EXPECT_EQ(render->jumps[0], beats[size_t(SeekBeat(beats, f, full))].Start);
    // The seek goes to the next beat and never back, so the jump is not before the clicked point.
    EXPECT_GE(render->jumps[0], full * f);
    // Twice the width lies beyond the last beat, so there is nothing to jump to and the count
    // stays at 1.
    view->imAllNotes1MouseUp(view->width() * 2, true); // right of the last beat
    EXPECT_EQ(render->jumps.size(), 1u);
}

// Pictures of the main window's mini view and the Synth Rack's range panel with a range dragged
// over bars 15-45, for people to look at; written only when asked for.
TEST_F(PlayRangeWindow, ScreenshotOfADraggedRange) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    main->resize(1100, 700);
    rack->show();
    Pump();
    view->pbAllNotes1Paint();
    const int span = view->width() - 2;
    // The targets are view coordinates while the events are relative to the shape, so its present
    // position is subtracted. With a span of 400 the start shape goes from 1 to 100, a move of 99,
    // and the stop shape from 400 to 300, a move of -100.
    for (auto [shape, x] :
         {std::pair{view->shStart, span / 4}, std::pair{view->shStop, span * 3 / 4}}) {
        const int from = shape->x();
        QTest::mousePress(shape, Qt::LeftButton, {}, QPoint(0, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(x - from, 5),
                         shape->mapToGlobal(QPointF(x - from, 5)), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(shape, &move);
        QTest::mouseRelease(shape, Qt::LeftButton, {}, QPoint(x - from, 5));
    }
    Pump();
    // Checks that both drags took effect and kept their order before any picture is saved.
    EXPECT_GT(Song().PlayRangeStart, 0);
    EXPECT_GT(Song().PlayRangeStop, Song().PlayRangeStart);
    EXPECT_TRUE(main->grab().save(QString(folder) + "/main-window-dragged-range.png"));
    EXPECT_TRUE(rack->grab().save(QString(folder) + "/synth-rack-dragged-range.png"));
}

} // namespace
} // namespace tv::test
