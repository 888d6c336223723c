// The multi-track copy window as the user drives it, offscreen: rubber bands drawn either way,
// a selection growing to a note's end, the frame dragged past the song's end, the note range
// of the overview, and the paste refused while a song renders.
#include "core/common.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/copy_window_views.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/midi_edit_ui/window_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tv::test {
namespace {

void Send(QWidget* w, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(global), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A left-button drag on w from one point to another, through the points between.
void Drag(QWidget* w, QPoint from, QPoint to) {
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    Send(w, QEvent::MouseButtonPress, from, origin + from, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        Send(w, QEvent::MouseMove, at, origin + at, Qt::LeftButton);
    }
    Send(w, QEvent::MouseButtonRelease, to, origin + to, Qt::NoButton);
}

// Four tracks at 96 ticks a beat in 4/4; at scale 1 a beat is 16 pixels, a bar 64, a row 32.
class CopyWindow : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        EnsureEditorWindowApp();
        Common().ScreenScale = 1.0f;
        Tracks({0, 1, 2, 3});
        for (int t = 1; t <= 4; ++t)
            for (int32_t when = 0; when < 3072; when += 192)
                Data(t).push_back(NoteEv(when, int8_t(t - 1), uint8_t(60 + t), 100, 96));
        Io().FullStopWhen = 3072; // eight bars
        Io().lastNoteEnd = 3072;
        for (int t = 1; t <= 4; ++t) {
            T(t).NumNotes = int32_t(Data(t).size());
            for (TrackDataRec& ev : Data(t))
                ev.Trck = uint16_t(t); // as the song's analysis leaves them
        }
    }
    void Open() {
        form = std::make_unique<TAllCopyPasteForm>(model);
        form->resize(1500, 700);
        form->show();
        QApplication::processEvents();
    }
    std::unique_ptr<TAllCopyPasteForm> form;
};

TEST_F(CopyWindow, BandsDrawnEitherWaySelectTheSameSpan) {
    Open();
    ASSERT_EQ(form->RowHeight, 32);
    ASSERT_DOUBLE_EQ(form->TickWidth, 16.0 / 96);
    Drag(form->PaintBox1, {69, 40}, {192, 90});
    const CopySelection right = form->Selection();
    ASSERT_TRUE(form->imSelection->isVisible());
    const QRect frame = form->imSelection->geometry();
    form->btnCancelClick();
    Drag(form->PaintBox1, {192, 40}, {69, 90});
    const CopySelection left = form->Selection();
    // Snapped to beats: bar 2 to bar 4, tracks 2 and 3.
    EXPECT_EQ(right.Time1, 384);
    EXPECT_EQ(right.Time2, 1152);
    EXPECT_EQ(right.track1, 2);
    EXPECT_EQ(right.track2, 3);
    EXPECT_EQ(left.Time1, right.Time1);
    EXPECT_EQ(left.Time2, right.Time2);
    EXPECT_EQ(left.track1, right.track1);
    EXPECT_EQ(left.track2, right.track2);
    EXPECT_EQ(left.SelectedCount(), right.SelectedCount());
    EXPECT_EQ(form->imSelection->geometry(), frame);
    EXPECT_EQ(form->clbTracks->count(), 2);
    EXPECT_EQ(form->clbTracks->item(0)->text(), "02 (4 events, 4 notes)");
}

TEST_F(CopyWindow, AnUpwardBandSelectsTheRowsBelowItsStart) {
    Open();
    Drag(form->PaintBox1, {64, 70}, {192, 5}); // starts on the boundary above track 3
    EXPECT_EQ(form->Selection().track1, 3);
    EXPECT_EQ(form->Selection().track2, 4);
    EXPECT_EQ(form->imSelection->y(), 64);
    EXPECT_EQ(form->imSelection->height(), 64);
}

TEST_F(CopyWindow, ShortOrFlatBandsShowNoFrame) {
    Open();
    Drag(form->PaintBox1, {70, 40}, {75, 90}); // under 10 pixels wide
    EXPECT_FALSE(form->imSelection->isVisible());
    Drag(form->PaintBox1, {64, 40}, {192, 45}); // less than a row
    EXPECT_FALSE(form->imSelection->isVisible());
    Data(2).clear();
    Drag(form->PaintBox1, {64, 40}, {192, 60}); // nothing under it
    EXPECT_FALSE(form->imSelection->isVisible());
    EXPECT_FALSE(form->btnDelete->isEnabled());
}

TEST_F(CopyWindow, ASelectionEndingInsideANoteGrowsToItsEnd) {
    Data(1) = {NoteEv(400, 0, 60, 100, 400)};
    Open();
    Drag(form->PaintBox1, {64, 0}, {96, 32});
    EXPECT_EQ(form->Selection().Time1, 384);
    EXPECT_EQ(form->Selection().Time2, 800);
    EXPECT_EQ(form->imSelection->width(), int(std::nearbyint(416 * 16.0 / 96)));
}

TEST_F(CopyWindow, FrameDraggedPastTheEndWithSnapLengthensTheSongByOneBar) {
    Open();
    Drag(form->PaintBox1, {0, 0}, {64, 32});
    ASSERT_TRUE(form->imSelection->isVisible());
    ASSERT_LT(form->HorizontalRange() + 10, form->sbOverview->viewport()->width());
    const int32_t lastBar = form->Bars.back().When - form->Bars[form->Bars.size() - 2].When;
    ASSERT_EQ(lastBar, 384);
    Drag(form->imSelection, {10, 10}, {10 + 520, 10});
    EXPECT_EQ(Io().FullStopWhen, 3072 + 384);
    EXPECT_EQ(form->imSelection->x(), 512);
    // The paste target: bar 9 of track 1, nothing there, nothing later.
    EXPECT_TRUE(form->btnCopyPaste->isVisible() && form->btnCopyPaste->isEnabled());
    EXPECT_EQ(form->Target().TimeTo, 3072);
    EXPECT_EQ(form->Target().OldEvents, 0);
    EXPECT_FALSE(form->cbInsert->isEnabled());
}

TEST_F(CopyWindow, NoteRangeOnlyPlacesTheHighestAndLowestNoteInTheRow) {
    Data(1) = {NoteEv(0, 0, 72, 100, 384), NoteEv(384, 0, 60, 100, 384)};
    Io().LowNote = 60;
    Io().HighNote = 72;
    Open();
    form->hooks.NoteRangeOnly = [] { return true; };
    QImage image(form->PaintBox1->size(), QImage::Format_RGB32);
    form->PaintBox1->render(&image);
    const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 64; };
    // Note 72 at 2/16 of the row, note 60 at 14/16; nothing halfway.
    EXPECT_TRUE(dark(30, 4) || dark(30, 3));
    EXPECT_TRUE(dark(94, 28) || dark(94, 27));
    EXPECT_FALSE(dark(30, 16));
    EXPECT_FALSE(dark(30, 28) || dark(30, 27));
    form->hooks.NoteRangeOnly = [] { return false; };
    form->PaintBox1->render(&image);
    // Without the range: note 72 at 32 x 55 / 127 = 13.
    EXPECT_TRUE(dark(30, 13) || dark(30, 12));
}

TEST_F(CopyWindow, ARenderBlocksCopyAndPasteUntilItEnds) {
    Open();
    Drag(form->PaintBox1, {0, 0}, {64, 32});
    Drag(form->imSelection, {10, 10}, {10 + 128, 10 + 32}); // to bar 3 of track 2
    ASSERT_TRUE(form->btnCopyPaste->isVisible() && form->btnCopyPaste->isEnabled());
    const TrackEvents before = Data(2);
    state.render = true;
    QTest::mouseClick(form->btnCopyPaste, Qt::LeftButton);
    EXPECT_EQ(Data(2), before);
    EXPECT_FALSE(form->btnUndo->isEnabled());
    state.render = false;
    QTest::mouseClick(form->btnCopyPaste, Qt::LeftButton);
    // Two notes of track 1 joined track 2 at 768 and 960, on its channel.
    EXPECT_EQ(Data(2).size(), before.size() + 2);
    const auto copied = std::count_if(Data(2).begin(), Data(2).end(), [](const TrackDataRec& ev) {
        return ev.Note == 61 && ev.Chnl == 1 && (ev.When == 768 || ev.When == 960);
    });
    EXPECT_EQ(copied, 2);
    EXPECT_TRUE(InOrder(2));
    EXPECT_TRUE(form->WindowChanged);
    EXPECT_FALSE(form->imSelection->isVisible());
    ASSERT_TRUE(form->btnUndo->isVisible() && form->btnUndo->isEnabled());
    QTest::mouseClick(form->btnUndo, Qt::LeftButton);
    EXPECT_EQ(Data(2), before);
    EXPECT_FALSE(form->btnUndo->isEnabled());
}

TEST_F(CopyWindow, EventKindListCountsTheSongsKinds) {
    Data(1).push_back(CcEv(100, 0, 7, 100));
    Data(2).push_back(CcEv(100, 1, 7, 100));
    Data(2).push_back(PcEv(0, 1, 5));
    Data(3).push_back(TempoEv(0, 500000));
    Open();
    QStringList lines;
    for (int i = 0; i < form->clbShowEvents->count(); ++i)
        lines << form->clbShowEvents->item(i)->text();
    EXPECT_EQ(lines, (QStringList{"Standard MIDI events", "Program change [1]", "Controllers",
                                  "Volume (coarse) [2]", "Meta events", "Tempo [1]"}));
}

TEST_F(CopyWindow, FloatingModalShowsUntilClosedAndDocksBack) {
    Open();
    int undocks = 0, docks = 0;
    form->hooks.Undock = [&undocks] { ++undocks; };
    form->hooks.Dock = [&docks] { ++docks; };
    bool modalWhileShown = false;
    QTimer::singleShot(0, form.get(), [&] {
        modalWhileShown = form->isVisible() && form->isModal();
        ASSERT_TRUE(form->btnClose->isVisible() && form->btnClose->isEnabled());
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    form->ShowFloatingModal(); // returns when closed
    EXPECT_TRUE(modalWhileShown);
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(undocks, 1);
    EXPECT_EQ(docks, 2); // it was floating: closed first, and docked again at the end
}

} // namespace
} // namespace tv::test
