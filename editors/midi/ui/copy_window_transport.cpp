// The multi-track copy window's transport: the buttons forwarded to the Synth Rack, the
// horizontal zoom, the play mark following the play position and the ruler's start mark.
#include "core/common.h"
#include "core/midi_io.h"
#include "core/round_even.h"
#include "core/song.h"
#include "editors/midi/copy_zoom.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/copy_window_views.h"
#include "platform/ui_host.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace tv {
namespace {

bool CtrlHeld() {
    return QApplication::keyboardModifiers() & Qt::ControlModifier;
}

} // namespace

void TAllCopyPasteForm::SetBtnImages(const TransportImageList& images) {
    // Only the address is kept, so the image list must outlive its use by this window.
    btnImages_ = &images;
    for (size_t i = 0; i < transportButtons.size(); ++i) {
        transportButtons[i]->setText({});
        // Each button takes every second image: button 3 shows image 6.
        transportButtons[i]->setIcon(TransportIcon(images, int(2 * i)));
    }
}

void TAllCopyPasteForm::EnableTransport() {
    // The order must match transportButtons and the calls in ConnectTransport, as all three are
    // joined by index alone. The last entry is the marker button, which needs no hook.
    const bool handlers[] = {bool(hooks.Backward),
                             bool(hooks.BackwardBars),
                             bool(hooks.Play),
                             bool(hooks.Pause),
                             bool(hooks.ForwardBars),
                             bool(hooks.Forward),
                             true};
    for (size_t i = 0; i < transportButtons.size(); ++i)
        transportButtons[i]->setEnabled(handlers[i]);
    btnPlayFromMarker->setEnabled(bool(hooks.PlayFromMarker));
    // Pausing needs a play position as well as the hook; PlayTick is not asked when Pause is
    // empty.
    btnPause->setEnabled(bool(hooks.Pause) && hooks.PlayTick().has_value());
}

void TAllCopyPasteForm::ConnectTransport() {
    // These lambdas call their hooks without testing them. EnableTransport covers this by
    // disabling a button whose hook is empty, so it has to run after the hooks are set.
    const std::function<void()> calls[] = {[this] { hooks.Backward(); },
                                           [this] { hooks.BackwardBars(CtrlHeld()); },
                                           [this] { hooks.Play(); },
                                           [this] { hooks.Pause(); },
                                           [this] { hooks.ForwardBars(CtrlHeld()); },
                                           [this] { hooks.Forward(); },
                                           [this] { btnAddMarkerClick(); }};
    // connect copies the function, so the array may end with this method.
    for (size_t i = 0; i < transportButtons.size(); ++i)
        connect(transportButtons[i], &QToolButton::clicked, this, calls[i]);
    connect(btnPause, &QPushButton::clicked, this, &TAllCopyPasteForm::btnPauseClick);
    // This signal also fires when code changes the index, so setting the zoom from code runs
    // ZoomChanged too.
    connect(cbZoom, &QComboBox::currentIndexChanged, this, &TAllCopyPasteForm::ZoomChanged);
    connect(pbBars, &CopyPaintBox::pressed, this,
            [this](QPoint pos, Qt::MouseButton) { RulerPressed(pos); });
    connect(pbBars, &CopyPaintBox::moved, this, &TAllCopyPasteForm::RulerMoved);
    connect(pbBars, &CopyPaintBox::released, this, [this] { RulerReleased(); });
    static_cast<CopyPaintBox*>(imStartAt)->Paint = [this](QPainter& p, const QRect&) {
        // A downward triangle over the start position.
        const int w = imStartAt->width();
        // For a width of 11 the point is at (5, 7), on the mark's centre column, which the other
        // methods place over the play position.
        const QPoint tip[] = {{0, 0}, {w - 1, 0}, {w / 2, w / 2 + 2}};
        p.setPen(Qt::darkGreen);
        p.setBrush(Qt::green);
        p.drawPolygon(tip, 3);
    };
}

void TAllCopyPasteForm::btnPauseClick() {
    if (!hooks.Pause) return;
    // The state is read before hooks.Pause() acts on it, so the caption names what the next click
    // will do: a paused song is about to go on and gets "Pause".
    btnPause->setText(hooks.Paused() ? "Pause" : "Continue");
    hooks.Pause();
}

void TAllCopyPasteForm::ZoomChanged() {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || io->PPQN <= 0 || QuarterWidth <= 0) return;
    QScrollBar* bar = sbOverview->horizontalScrollBar();
    // Collects the old measures before they are overwritten, since the new position and scroll
    // value are worked out from them.
    const CopyZoomView old{QuarterWidth, TickWidth, PlayPosX, range_, bar->value()};
    const CopyZoomView now = ZoomCopyView(
        old, CopyQuarterWidth(kCopyZoomValues[cbZoom->currentIndex()], Common().ScreenScale),
        io->PPQN, io->FullStopWhen);
    QuarterWidth = now.QuarterWidth;
    TickWidth = now.TickWidth;
    PlayPosX = now.PlayPosX;
    range_ = now.Range;
    RecomputeBarPositions(Bars, TickWidth);
    ApplyRangeSize();
    // A scroll bar limits a value to its current range, so this has to follow ApplyRangeSize;
    // otherwise zooming in could stop at the old maximum.
    bar->setValue(now.ScrollPos);
    PlaceLyricLabels();
    imStartAt->move(PlayPosX - imStartAt->width() / 2, 0);
    if (stPlayPos->isVisible()) stPlayPos->move(PlayPosX, 0);
    if (imSelection->isVisible()) {
        // Position and width come from the selection's ticks and not from the old pixels, so
        // repeated zooming adds no rounding error. A span of 480 ticks at TickWidth 0.25 is 120
        // wide, and a tiny one still gets 1 pixel.
        imSelection->setGeometry(RoundEven(sel_.Time1 * TickWidth), imSelection->y(),
                                 std::max(1, RoundEven((sel_.Time2 - sel_.Time1) * TickWidth)),
                                 imSelection->height());
        DrawFrame();
    }
}

// With showPlayPos false this only scrolls, and PlayPosX and the start mark keep their places.
void TAllCopyPasteForm::ScrollToEventPos(int32_t when, bool showPlayPos) {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io) return;
    QScrollBar* bar = sbOverview->horizontalScrollBar();
    const std::optional<RollFollowing> follow = hooks.RollFollow();
    const PlayMarkPlace place =
        PlaceCopyPlayMark(when, io->PPQN, QuarterWidth, follow, bar->value());
    if (place.Scrolled) {
        // Hidden while the view scrolls, so the mark is not seen at its old place; it is shown
        // again below if asked for.
        stPlayPos->hide();
        bar->setValue(place.ScrollPos);
    }
    if (!showPlayPos) return;
    btnPause->setEnabled(bool(hooks.Pause)); // a song plays
    PlayPosX = place.X;
    stPlayPos->move(place.X, 0);
    imStartAt->move(place.X - imStartAt->width() / 2, 0);
    stPlayPos->show();
}

void TAllCopyPasteForm::PlayMarkToStart() {
    // Moves the line alone. PlayPosX and the start mark stay, so the chosen start position
    // survives the end of play.
    stPlayPos->move(0, 0);
}

void TAllCopyPasteForm::PlayEnded() {
    PlayMarkToStart();
    btnPlayFromMarker->setText("Play from Marker");
    // Resets the caption that btnPauseClick may have left at "Continue".
    btnPause->setText("Pause");
    btnPause->setEnabled(false);
}

void TAllCopyPasteForm::ShowMarksAt(int32_t x) {
    // Dragging past the left edge gives a negative x, which is held at 0.
    PlayPosX = std::max<int32_t>(0, x);
    stPlayPos->move(PlayPosX, 0);
    stPlayPos->show();
    stPlayPos->raise();
    imStartAt->move(PlayPosX - imStartAt->width() / 2, 0);
}

void TAllCopyPasteForm::ShowPosition(int32_t x, QPoint globalAt) {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || !(TickWidth > 0)) return;
    // Pixels back to ticks: x 240 at TickWidth 0.25 is tick 960.
    const QString text =
        QString::fromStdString(CopyPositionText(*io, RoundEven(std::max(0, x) / TickWidth)));
    Ui().SetStatusText(0, text.toStdString());
    hooks.KeyHint(text, globalAt + QPoint(5, -10),
                  QFontMetrics(font()).horizontalAdvance(text) + 10);
}

void TAllCopyPasteForm::RulerPressed(QPoint pos) {
    if (!Song().MidiIO) return;
    // A press on the start mark drags it; anywhere else the marks jump there.
    if (imStartAt->geometry().contains(pos)) {
        // The distance from the mark's left edge, 0 or more, also serves as the sign that a drag
        // is on. A press elsewhere leaves it at -1, so moves after that press do nothing.
        startGrab_ = pos.x() - imStartAt->x();
        return;
    }
    ShowMarksAt(pos.x());
    ShowPosition(PlayPosX, pbBars->mapToGlobal(pos));
}

void TAllCopyPasteForm::RulerMoved(QPoint pos) {
    if (startGrab_ < 0) return;
    // Keeps the grabbed spot under the pointer: a mark 11 wide grabbed 2 pixels in, with the
    // pointer at 150, has its left edge at 148 and its centre at 153.
    const int left = pos.x() - startGrab_;
    ShowMarksAt(left + imStartAt->width() / 2);
    ShowPosition(PlayPosX, pbBars->mapToGlobal(pos));
}

void TAllCopyPasteForm::RulerReleased() {
    // Must be negative, as 0 is a valid grab at the mark's left edge.
    startGrab_ = -1;
}

} // namespace tv
