// The overview as a navigator: the hand over the region, the resize cursor over its handle;
// dragging the body scrolls the roll, dragging the handle zooms it, and letting go while a song
// renders jumps playback there. Only the region is redrawn while dragging, never the picture.
#include "core/song.h"
#include "editors/midi/roll_zoom.h"
#include "editors/midi/ui/piano_roll_overview.h"

#include <QMouseEvent>

namespace tv {

void PianoRollOverview::mouseMoveEvent(QMouseEvent* event) {
    const int x = int(event->position().x()), y = int(event->position().y());
    // The drawn region starts one pixel right of its logical left.
    const OverviewRegion region{regionLeft_ - 1, regionWidth_};
    if (downX_ < 0) {
        const OverviewZone zone =
            OverviewZoneAt(x, y, {regionLeft_, regionWidth_}, height(), Scaled(10), Scaled(4));
        zoomDrag_ = zone == OverviewZone::Handle;
        if (zone == OverviewZone::Elsewhere)
            unsetCursor();
        else
            setCursor(zoomDrag_ ? Qt::SizeHorCursor : Qt::OpenHandCursor);
        return;
    }
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || io->PPQN <= 0 || x == downX_) return;
    const int dx = x - downX_;
    downX_ = x;
    if (zoomDrag_) {
        const int32_t end = io->FullStopWhen != 0 ? io->FullStopWhen : io->lastNoteEnd;
        const std::optional<OverviewHandleMove> move =
            DragOverviewHandle(region, dx, width(), end, io->PPQN, Navigation.ClientWidth());
        if (!move) return;
        MoveAllNotesRegion(region.Left, move->Width);
        Navigation.Zoom(move->QuartWidth);
        return;
    }
    const std::optional<double> f = OverviewPerRollPixel(width(), io->FullStopWhen, io->lastNoteEnd,
                                                         io->PPQN, look_.QuartWidth);
    if (!f) return;
    const std::optional<OverviewBodyMove> move =
        DragOverviewBody(region, dx, *f, Navigation.HorzRange());
    if (!move) return;
    MoveAllNotesRegion(move->Left, -1);
    Navigation.Scroll(move->Position);
}

void PianoRollOverview::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !testAttribute(Qt::WA_SetCursor)) return;
    downX_ = int(event->position().x());
}

void PianoRollOverview::mouseReleaseEvent(QMouseEvent* event) {
    downX_ = -1;
    if (event->button() != Qt::LeftButton || width() <= 0) return;
    Navigation.Released(float(event->position().x()) / float(width()));
}

} // namespace tv
