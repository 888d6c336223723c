// TWaveView: loop points set with the mouse and with the loop spin buttons.
#include "editors/soundfont/ui/wave_paint_box.h"
#include "editors/soundfont/ui/wave_view.h"

#include <QCheckBox>
#include <QMouseEvent>

namespace tv {

// mx_ is cleared first, so a press that is turned away leaves no drag behind: MouseMove and
// MouseRelease both return while mx_ is negative. The left button drags the loop start, the other
// accepted buttons the loop end, and the marker of the dragged point is hidden until the release.
void TWaveView::MousePress(QMouseEvent* event) {
    mx_ = -1;
    if (!loopMouse_ || !HasData() || event->button() == Qt::MiddleButton) return;
    dragButton_ = event->button();
    if (dragButton_ == Qt::LeftButton)
        showLoopStart_ = false;
    else
        showLoopStop_ = false;
    Repaint();
    mx_ = int(event->position().x());
    PaintBox1->SetDragX(mx_);
    MouseToLoopPoint();
}

void TWaveView::MouseMove(QMouseEvent* event) {
    setFocus();
    mouseXPos_ = int(event->position().x());
    if (mx_ < 0) return;
    mx_ = mouseXPos_;
    PaintBox1->SetDragX(mx_);
    MouseToLoopPoint();
}

void TWaveView::MouseRelease(QMouseEvent*) {
    if (mx_ < 0) return;
    if (dragButton_ == Qt::LeftButton)
        showLoopStart_ = true;
    else
        showLoopStop_ = true;
    // The last update reads mx_ and dragButton_, so both are reset only after it.
    MouseToLoopPoint();
    mx_ = -1;
    dragButton_ = Qt::NoButton;
    PaintBox1->SetDragX(-1);
    Repaint();
    // The boxes are enabled before PublishControls, which also hands on whether cbLooped is
    // enabled.
    cbLooped->setEnabled(true);
    cbLoopOverlay->setEnabled(true);
    PublishControls();
    LoopPointsChanged(LoopEdit::Mouse);
    setFocus();
}

void TWaveView::MouseToLoopPoint() {
    // An empty view or sample gives the mouse no position to map, so the loop points stay as they
    // are.
    if (view_.ViewStop <= view_.ViewStart || sample_.WorkingLength <= 0) return;
    const int64_t s =
        MouseToSample(mx_, PaintBox1->width(), Pixel(), view_.ViewStart, view_.ViewStop);
    tv::MouseToLoopPoint(sample_.Loop, dragButton_ == Qt::LeftButton, s, sample_.WorkingLength);
    PublishControls();
}

void TWaveView::Spin(LoopSpin spin) {
    // When SpinLoop answers false, nothing is redrawn, published or reported.
    if (!SpinLoop(sample_.Loop, spin, sample_.WorkingLength)) return;
    // The picture is drawn again without the cursor; the player starts a new one.
    controls_->ForgetCursor.store(true, std::memory_order_relaxed);
    PaintBox1->SetCursorX(-1);
    Repaint();
    EnableLoopBoxes();
    PublishControls();
    LoopPointsChanged(LoopEdit::Spin);
}

void TWaveView::EnableLoopBoxes() {
    const bool looped = sample_.Loop.Start < sample_.Loop.End;
    cbLooped->setEnabled(looped);
    cbLoopOverlay->setEnabled(looped);
}

} // namespace tv
