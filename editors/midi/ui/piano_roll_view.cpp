/*
 * Paints the scrollable note area in content coordinates and keeps its scroll bars in step with
 * the given ranges. A painting goes from back to front: rows, grid, the other tracks, the edited
 * track, the cursor, then one marked note border. The painter is shifted by the scroll position,
 * so the helpers work with ticks and rows as if nothing were scrolled. The look and the hooks are
 * held by reference, so both must outlive the view.
 */
#include "editors/midi/ui/piano_roll_view.h"

#include "core/song.h"
#include "core/track_data.h"
#include "editors/midi/bar_lines.h"
#include "editors/midi/piano_roll_coords.h"
#include "player/track_colors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tv {
namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kGray(0x80, 0x80, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);

// PPQN is a divisor in the tick and pixel sums of the painting, so a song without a positive one
// must be turned away before any of them runs.
bool SongDrawable(const SongGlobals& song) {
    return song.MidiIO && song.MidiIO->PPQN > 0 && song.MidiIO->BarSize > 0;
}

// The first event whose note can still reach x = left: events are in time order, so it lies
// at most the track's longest note before left.
TrackEvents::const_iterator FirstReaching(const TrackEvents& data, int64_t leftTick) {
    // Scans the whole track for its longest note, then searches by start time. With leftTick 960
    // and a longest note of 480 the search starts at tick 479; anything earlier has ended before
    // the left edge. The search relies on When being in ascending order.
    int32_t longest = 0;
    for (const TrackDataRec& e : data)
        longest = std::max(longest, e.NLength);
    const int64_t from = leftTick - longest - 1;
    return std::lower_bound(data.begin(), data.end(), from,
                            [](const TrackDataRec& e, int64_t tick) { return e.When < tick; });
}

} // namespace

PianoRollView::PianoRollView(const PianoRollLook& look, const PianoRollViewHooks& hooks,
                             QWidget* parent)
    : QAbstractScrollArea(parent), look_(look), hooks_(hooks) {
    setObjectName("pPianoRoll");
    // Qt no longer clears the viewport before a painting, so paintEvent must cover the whole
    // exposed area itself; the silver fills do that.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void PianoRollView::SetRanges(int horizontal, int vertical) {
    horzRange_ = horizontal;
    vertRange_ = vertical;
    UpdateBars();
    viewport()->update();
}

int PianoRollView::HorzPosition() const {
    return horizontalScrollBar()->value();
}

int PianoRollView::VertPosition() const {
    return verticalScrollBar()->value();
}

// A bar's maximum is the content size less the visible size, so the last position shows the
// content's end: 960 pixels of rows in a view 400 high give 0 to 560. Content smaller than the
// view gives 0 and cannot scroll. It must run after a change of either size, hence the calls from
// SetRanges and resizeEvent.
void PianoRollView::UpdateBars() {
    const QSize size = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, horzRange_ - size.width()));
    horizontalScrollBar()->setPageStep(size.width());
    horizontalScrollBar()->setSingleStep(std::max(1, look_.QuartWidth));
    verticalScrollBar()->setRange(0, std::max(0, vertRange_ - size.height()));
    verticalScrollBar()->setPageStep(size.height());
    verticalScrollBar()->setSingleStep(std::max(1, look_.KeyHeight));
}

void PianoRollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateBars();
}

void PianoRollView::scrollContentsBy(int, int) {
    // The full repaint also lets paintEvent notice the new horizontal position and call
    // HorizontalScroll.
    viewport()->update();
}

void PianoRollView::paintEvent(QPaintEvent* event) {
    SongGlobals& song = Song();
    QPainter p(viewport());
    if (!SongDrawable(song)) {
        p.fillRect(event->rect(), kSilver);
        return;
    }
    const int hpos = HorzPosition(), vpos = VertPosition();
    if (hpos != prevScrollX_) {
        // Stored before the call, so a painting set off by the callback does not report the same
        // position again.
        prevScrollX_ = hpos;
        HorizontalScroll(hpos);
    }
    p.translate(-hpos, -vpos);
    // The exposed rectangle moves the opposite way to the painter: at hpos 300 a strip at viewport
    // x 10 is content x 310.
    const QRect clip = event->rect().translated(hpos, vpos);
    p.setClipRect(clip);
    PaintRows(p, clip);
    if (song.NumMidiTracks > 0) PaintGrid(p, clip);
    const int last = std::min(song.NumMidiTracks, 255);
    if (!look_.OnlySelected)
        for (int t = 1; t <= last; ++t)
            if (t != look_.EditTrack) RenderTrackMF(p, clip, t, false);
    // The edited track was skipped in the loop and comes last, so its notes lie over the others;
    // with OnlySelected it is the only track drawn.
    if (look_.EditTrack >= 1 && look_.EditTrack <= last)
        RenderTrackMF(p, clip, look_.EditTrack, true);
    if (!hooks_.RenderRunning() && !look_.HideCursor && look_.CursorPos > 0) {
        // Ticks to pixels: cursor tick 48 at 96 ticks per quarter and 32 pixels per quarter gives
        // x 16.
        const int x =
            int(std::nearbyint(double(look_.CursorPos) * look_.QuartWidth / song.MidiIO->PPQN));
        p.fillRect(x, clip.top(), Scaled(1), clip.height(), Qt::black);
    }
    if (border_)
        if (const std::optional<QRect> r = BorderRect(*border_)) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(border_->Color, Scaled(1)));
            p.drawRect(*r);
        }
}

void PianoRollView::PaintRows(QPainter& p, const QRect& clip) const {
    const int h = look_.KeyHeight, s1 = Scaled(1);
    p.fillRect(clip, kSilver);
    for (int band = 0; band < 10; ++band)
        p.fillRect(QRect(clip.left(), s1 + 12 * h * band, clip.width(), 12 * h),
                   FromBgr(look_.OctaveColors[size_t(band)]));
    for (int i = 0; i < kRollRows; ++i) {
        const int y = i * h;
        if (y > clip.bottom() || y + h < clip.top()) continue;
        // Rows run downwards from the highest note: row 0 is note 119, row 119 is note 0. Counting
        // pitches from C as 0, the five listed are the black keys.
        const int pitch = (119 - i) % 12;
        const bool black = pitch == 1 || pitch == 3 || pitch == 6 || pitch == 8 || pitch == 10;
        // ScaleNotes holds one bit per pitch, bit 0 for C. A row outside the scale turns silver,
        // and this wins over the dark-key shade.
        if (look_.ShowScale && !(look_.ScaleNotes & (1u << pitch)))
            p.fillRect(QRect(clip.left(), y + s1, clip.width(), h - s1), kSilver);
        else if (look_.ShowDarkKeys && black)
            p.fillRect(QRect(clip.left(), y + s1, clip.width(), h - s1),
                       FromBgr(DarkKeyColor(look_.OctaveColors[size_t(i / 12)])));
        p.fillRect(QRect(clip.left(), y, clip.width(), s1), kGray);
    }
}

void PianoRollView::PaintGrid(QPainter& p, const QRect& clip) const {
    const TMidiIO& io = *Song().MidiIO;
    const int s1 = Scaled(1), s2 = Scaled(2);
    const int top = clip.top(), bottom = std::min(clip.bottom() + 1, look_.KeyHeight * kRollRows);
    if (bottom <= top) return;
    const auto vline = [&](int x, int width, const QColor& color) {
        p.fillRect(QRect(x, top, width, bottom - top), color);
    };
    BeatWalk walk(io, look_.QuartWidth);
    const bool subdivide = look_.PPQNDivision > 1 && look_.ZoomBar > 12;
    double start = 0;
    while (start <= clip.right()) {
        const double width = walk.BeatWidth();
        if (subdivide && start + width >= clip.left())
            for (int k = 1; k < look_.PPQNDivision; ++k) {
                const int x = int(std::nearbyint(start + width * k / look_.PPQNDivision));
                if (x < clip.left()) continue;
                if (x > clip.right()) break;
                vline(x, s1, kSilver);
            }
        const BeatLine line = walk.Next();
        const int x = int(std::nearbyint(line.X));
        if (x > clip.right()) break;
        // Zoomed out to 3 or less, only the bar lines remain, as beat lines would crowd together.
        if ((look_.ZoomBar > 3 || line.BarEnd) && x >= clip.left() - s2)
            vline(x, s1, line.BarEnd ? QColor(Qt::black) : kGray);
        if (line.Change) vline(x, s2, kGreen);
        start = line.X;
        // A beat without width would leave start where it is and the loop would never end.
        if (!(width > 0)) break;
    }
    p.fillRect(QRect(0, s1, s1, look_.KeyHeight * kRollRows - 2 * s1), Qt::black);
}

void PianoRollView::RenderTrackMF(QPainter& p, const QRect& clip, int track, bool editTrack) const {
    const SongGlobals& song = Song();
    const TrackInfoRec& ti = song.TrackInfo[size_t(track)];
    if (!ti.Active || ti.NumNotes == 0 || ti.Data.empty()) return;
    if (!ti.Play && !look_.ShowMuted && !hooks_.SoloSavedPlay(track)) return;
    const int ppqn = song.MidiIO->PPQN, qw = look_.QuartWidth, h = look_.KeyHeight;
    const int s1 = Scaled(1), s2 = Scaled(2), s4 = Scaled(4);
    // c is the middle of the bottom row, note 0, and m half a note's height. With h 8 and s1 1, c
    // is 956 and m is 3, so note 60 is centred on y 476 in its row 472 to 479.
    const int c = h * kRollRows - h / 2, m = h / 2 - s1;
    const bool borders = editTrack || look_.AllBorders;
    const bool noteEnds = borders && look_.ShowNoteEnds;
    const QColor color = look_.Colors ? FromBgr(look_.Colors->Color(track)) : QColor(Qt::blue);
    p.setBrush(color);
    const int64_t leftTick = int64_t(clip.left()) * ppqn / std::max(qw, 1);
    for (auto it = FirstReaching(ti.Data, leftTick); it != ti.Data.end(); ++it) {
        const TrackDataRec& e = *it;
        // The low four bits hold the MIDI channel, so they are masked off before comparing.
        if ((e.Ctrl & 0xF0) != kNoteOn) continue;
        const int x1 = TickToPaintX(e.When, qw, ppqn);
        // Later events start no earlier, so nothing after this one can be visible.
        if (x1 > clip.right()) break;
        const int y = c - h * e.Note;
        if (y < clip.top() - h || y > clip.bottom() + h) continue;
        int x2 = TickToPaintX(int64_t(e.When) + e.NLength, qw, ppqn);
        // Very short notes get a minimum width so that they stay visible.
        if (x1 + s1 >= x2) x2 = x1 + s2;
        if (x2 < clip.left()) continue;
        const int index = int(it - ti.Data.begin());
        const bool selected = editTrack && (e.Selected || index == ti.SelNote.EventNr);
        const QColor pen = selected ? QColor(Qt::white) : borders ? QColor(Qt::black) : color;
        // The pen is changed only when needed. The width test matters as well: the note-end stroke
        // below leaves a pen of s2 behind, which the next note must replace.
        if (pen != p.pen().color() || p.pen().width() != s1) p.setPen(QPen(pen, s1));
        // A stroked QRect covers one pixel more than its size: x1..x2 - 1 as the design has it.
        p.drawRect(QRect(x1, y - m, x2 - x1 - 1, 2 * m - 1));
        if (noteEnds) {
            p.setPen(QPen(pen, s2));
            p.drawLine(x2 - 1, y + m, x2 - 1 - s2, y + m + s4);
        }
    }
}

// Gives the marked note's rectangle in content coordinates, or nothing when track, event or song
// no longer fit. It is worked out anew at each painting, so the border follows zoom changes. For
// note 60 at h 8 the top is 473 and the height 5, the same as RenderTrackMF gives with s1 at 1.
std::optional<QRect> PianoRollView::BorderRect(const NoteBorder& b) const {
    const SongGlobals& song = Song();
    if (b.Track < 1 || b.Track > song.NumMidiTracks || !SongDrawable(song)) return std::nullopt;
    const TrackEvents& data = song.TrackInfo[size_t(b.Track)].Data;
    if (b.EvNr < 0 || b.EvNr >= int(data.size())) return std::nullopt;
    const TrackDataRec& e = data[size_t(b.EvNr)];
    const int h = look_.KeyHeight, ppqn = song.MidiIO->PPQN;
    const int v = h * kRollRows - h * e.Note;
    const int x1 = TickToPaintX(e.When, look_.QuartWidth, ppqn);
    int x2 = TickToPaintX(int64_t(e.When) + e.NLength, look_.QuartWidth, ppqn);
    if (x1 + 1 >= x2) x2 = x1 + 2;
    const int top = v - 2 * (h / 2) + 1;
    return QRect(x1, top, x2 - x1 - 1, v - 2 - top);
}

void PianoRollView::DrawNoteBorder(int track, int evNr, QColor color) {
    const NoteBorder border{track, evNr, color};
    const std::optional<QRect> r = BorderRect(border);
    if (!r) return;
    border_ = color.isValid() ? std::optional<NoteBorder>(border) : std::nullopt;
    // The rectangle goes back to viewport coordinates and grows by two pixels, since the pen's
    // stroke reaches outside it.
    viewport()->update(r->translated(-HorzPosition(), -VertPosition()).adjusted(-2, -2, 2, 2));
}

} // namespace tv
