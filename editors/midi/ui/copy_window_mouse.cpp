// The multi-track copy window's mouse: the rubber band on the overview and the drag of the
// selection frame, with beat snapping and scrolling at the view's edges.
#include "core/round_even.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/copy_window_views.h"

#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace tv {

// Zero and negative positions come back as they are, even with snapping on, so a pointer left of
// the song keeps its negative x for the caller to clamp or test.
int TAllCopyPasteForm::Snapped(int x) const {
    if (x <= 0 || !cbSnap->isChecked()) return x;
    return SnapToBeat(*Song().MidiIO, x, TickWidth);
}

void TAllCopyPasteForm::OverviewPressed(QPoint pos, Qt::MouseButton button) {
    if (button != Qt::LeftButton || !Song().MidiIO || RowHeight <= 0) return;
    if (imSelection->isVisible()) btnCancelClick();
    // The start row is the nearest row line, not the row under the pointer: with RowHeight 32, a
    // press at y 50 gives 50 / 32 = 1.56, rounded to 2, so the band starts at 64.
    band_ = RubberBand{Snapped(pos.x()), RoundEven(double(pos.y()) / RowHeight) * RowHeight, 0, 0};
    banding_ = true;
    shSelectNotes->setGeometry(band_.StartX, band_.StartY, 1, 1);
    shSelectNotes->show();
    shSelectNotes->raise();
}

void TAllCopyPasteForm::OverviewMoved(QPoint pos) {
    if (!banding_) return;
    int x = Snapped(pos.x());
    QScrollBar* h = sbOverview->horizontalScrollBar();
    const int visibleRight = h->value() + sbOverview->viewport()->width();
    // At the view's edges the view scrolls by a quarter note and the pointer stays with the band.
    if (x > visibleRight && h->value() < range_ - QuarterWidth) {
        h->setValue(h->value() + QuarterWidth);
        QCursor::setPos(QCursor::pos() - QPoint(QuarterWidth, 0));
    } else if (x < h->value()) {
        h->setValue(h->value() - QuarterWidth);
        QCursor::setPos(QCursor::pos() + QPoint(QuarterWidth, 0));
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    x = std::clamp(x, 0, std::max(range_, 0));
    // Width turns negative when the pointer goes left of the start. The shape drawn below is
    // normalized for that, and OverviewReleased takes the smaller of both ends.
    band_.Width = x - band_.StartX;
    band_.Height = BandHeight(pos.y(), band_.StartY, Rows(), RowHeight);
    shSelectNotes->setGeometry(
        QRect(QPoint(band_.StartX, band_.StartY),
              QPoint(band_.StartX + band_.Width, band_.StartY + band_.Height))
            .normalized()
            .adjusted(0, 0, 1, 1));
    PaintBox1->update();
}

void TAllCopyPasteForm::OverviewReleased(QPoint) {
    if (!banding_) return;
    banding_ = false;
    shSelectNotes->hide();
    const std::optional<CopySelection> span = SelectionOfBand(band_, RowHeight, TickWidth);
    if (!span) {
        PaintBox1->update();
        return;
    }
    sel_ = *span;
    sel_.track2 = std::min(sel_.track2, Rows());
    // FrameMoved compares against this point later. A band from 300 with Width -100 gives a frame
    // starting at 200.
    frameOrigin_ = QPoint(std::min(band_.StartX, band_.StartX + band_.Width), band_.StartY);
    SelectEventsInFrame();
    if (sel_.Tracks.empty()) {
        PaintBox1->update();
        return;
    }
    imSelection->setGeometry(frameOrigin_.x(), frameOrigin_.y(),
                             RoundEven((sel_.Time2 - sel_.Time1) * TickWidth),
                             std::abs(band_.Height));
    imSelection->show();
    imSelection->raise();
    DrawFrame();
    PaintBox1->update();
}

// Positions are global because the frame itself moves during the drag, which would shift
// coordinates local to it.
void TAllCopyPasteForm::FrameGrabbed(QPoint globalPos) {
    // The frame stays where it is while the song is rendered.
    if (!model_.MayEdit()) return;
    frameDragging_ = true;
    grab_ = globalPos;
    frameStart_ = imSelection->pos();
    PaintBox1->update();
}

// Lengthens the song itself through FullStopWhen, not just the view.
void TAllCopyPasteForm::GrowSongByOneBar() {
    Song().MidiIO->FullStopWhen += LastBarTicks(Bars);
    SetRange();
}

void TAllCopyPasteForm::FrameDragged(QPoint globalPos) {
    if (!frameDragging_) return;
    TMidiIO& io = *Song().MidiIO;
    QScrollBar* h = sbOverview->horizontalScrollBar();
    // Worked out from the grab point each time, not from the last move, so rounding by the snap
    // cannot add up. A frame at 200 grabbed at 500 stands at 230, before snapping, when the
    // pointer is at 530.
    int x = std::max(0, frameStart_.x() + globalPos.x() - grab_.x());
    if (x > 0 && cbSnap->isChecked()) {
        x = Snapped(x);
        if (RoundEven(x / TickWidth) >= io.FullStopWhen) GrowSongByOneBar();
    }
    if (x < h->value()) h->setValue(x);
    const int visibleRight = h->value() + sbOverview->viewport()->width();
    if (x + imSelection->width() >= visibleRight - 2) {
        // Width of the last full step between bars, such as 160 for bars at 960 and 1120. With
        // fewer than two bars it is 0, which leads to the growing branch.
        const int w = Bars.size() >= 2 ? Bars.back().XPos - Bars[Bars.size() - 2].XPos : 0;
        if (w > 0 && h->value() + w <= h->maximum()) {
            // The frame keeps its place in the view, under the pointer.
            h->setValue(h->value() + w);
            // The next move starts from frameStart_ again, so without this the frame would jump
            // back by one bar.
            frameStart_.rx() += w;
            x += w;
        } else {
            GrowSongByOneBar();
        }
    }
    const int rowsBottom = Rows() * RowHeight;
    int top =
        RoundEven(std::max(0, frameStart_.y() + globalPos.y() - grab_.y()) / double(RowHeight)) *
        RowHeight;
    // Lifts the frame row by row until its bottom fits: with four rows of 32, a frame 64 high at
    // 96 would end at 160, past 128, so it goes to 64.
    while (top > 0 && top + imSelection->height() > rowsBottom)
        top -= RowHeight;
    imSelection->move(x, top);
}

bool TAllCopyPasteForm::FrameMoved() const {
    return imSelection->pos() != frameOrigin_;
}

void TAllCopyPasteForm::FrameDropped() {
    if (!frameDragging_) return;
    frameDragging_ = false;
    // Dropping the frame where it was first drawn leaves the actions disabled, as does a selection
    // without events.
    const bool enable = sel_.SelectedCount() > 0 && FrameMoved();
    btnCopyPaste->setEnabled(enable);
    gbAction->setEnabled(enable);
    btnDelete->setEnabled(enable);
    if (enable) AnalysePasteTarget();
    PaintBox1->update();
}

} // namespace tv
