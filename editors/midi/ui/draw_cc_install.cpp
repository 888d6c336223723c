/*
 * Creates the controller lane on the first page of the roll's tabs and ties the two together in
 * both directions. The roll calls the lane through its hooks to repaint, align and change track;
 * the lane calls back for the copy page. The hooks keep plain pointers, so lane and roll must both
 * exist whenever one fires.
 */
#include "editors/midi/ui/draw_cc_frame.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_view.h"

#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {

TDrawCCFrame* AddControllerLane(TPianoRollForm& roll) {
    QWidget* page = roll.PRPageControl->widget(0);
    auto* column = page->layout() ? page->layout() : new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* lane = new TDrawCCFrame(roll, page);
    column->addWidget(lane);
    roll.hooks.RepaintLane = [lane] { lane->Repaint(); };
    roll.hooks.AlignLane = [lane](int rollLeft) { lane->Align(rollLeft); };
    lane->hooks.PrepareCopyBuffers = [&roll] { roll.PrepareCopyFromLane(); };
    lane->hooks.CurrentControllerShown = [&roll](const QString& caption, int tag, bool enabled) {
        roll.ShowCurrentController(caption, tag, enabled);
    };
    // The earlier handler is copied and called first, so whoever bound it before keeps being told.
    auto changed = roll.hooks.EditTrackChanged;
    roll.hooks.EditTrackChanged = [changed, lane](int track) {
        changed(track);
        lane->ChooseTrack(track);
    };
    // Scrolling and zooming move the events but do not change their count, so a redraw is enough.
    const auto follow = [lane] { lane->pbController->update(); };
    QObject::connect(roll.pPianoRoll->horizontalScrollBar(), &QScrollBar::valueChanged, lane,
                     follow);
    QObject::connect(roll.tbZoom, &QSlider::valueChanged, lane, follow);
    // The track already being edited was set before the hook existed, so it is passed on by hand.
    lane->ChooseTrack(roll.EditTrack());
    return lane;
}

} // namespace tv
