/*
 * Renders a whole song as a cached picture and lays the frame for the visible part over it at
 * paint time. Redraw discards the old picture, checks the song, then stacks background, bar lines
 * and notes in a fresh image; paintEvent merely copies it. Bars, notes and SetRegion share one
 * scale, the ticks from OverviewTicks over the width, so they stay aligned. DrawBars and DrawNotes
 * depend on Redraw having settled the song's end and ruled out zero divisors.
 */
#include "editors/midi/ui/piano_roll_overview.h"

#include "core/song.h"
#include "core/track_data.h"
#include "editors/midi/bar_lines.h"
#include "player/track_colors.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace tv {
namespace {

// The song's ticks over the overview's width: its end plus a bar of four quarters.
int64_t OverviewTicks(const TMidiIO& io) {
    // Widened to 64 bits before adding, so a late end cannot overflow. With PPQN 480 and an end at
    // 9600 the width stands for 11520 ticks.
    return int64_t(io.FullStopWhen) + 4 * int64_t(io.PPQN);
}

} // namespace

PianoRollOverview::PianoRollOverview(const PianoRollLook& look, const PianoRollViewHooks& hooks,
                                     QWidget* parent)
    : QWidget(parent), look_(look), hooks_(hooks) {
    setObjectName("pbAllNotes");
    // Qt no longer clears the widget before painting, so paintEvent has to cover all of it itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves then arrive without a button held, which the hover cursor needs; a press counts only
    // once that cursor is set.
    setMouseTracking(true);
    // Once the layout has settled after a resize, the picture is drawn once more.
    resizeTimer_ = new QTimer(this);
    resizeTimer_->setSingleShot(true);
    resizeTimer_->setInterval(1000);
    connect(resizeTimer_, &QTimer::timeout, this, [this] { Redraw(); });
}

double PianoRollOverview::PixelsPerQuarter() const {
    const SongGlobals& song = Song();
    if (!song.MidiIO || song.MidiIO->PPQN <= 0) return 0;
    const int64_t ticks = OverviewTicks(*song.MidiIO);
    return ticks > 0 ? double(width()) * song.MidiIO->PPQN / double(ticks) : 0;
}

bool PianoRollOverview::Redraw() {
    SongGlobals& song = Song();
    // Dropped first, so that a return of false leaves a null image and paintEvent shows the plain
    // background, not a stale song.
    image_ = QImage();
    update();
    if (!song.MidiIO || song.NumMidiTracks == 0 || width() <= 0 || height() <= 0) return false;
    TMidiIO& io = *song.MidiIO;
    // Stored in the song itself, and before any drawing, because OverviewTicks takes the scale
    // from it.
    if (io.FullStopWhen == 0) io.FullStopWhen = io.lastNoteEnd;
    if (io.PPQN <= 0 || io.BarSize == 0 || io.FullStopWhen <= 0) return false;
    QImage image(size(), QImage::Format_RGB32);
    {
        // The block ends this painter before DrawBars opens its own; an image takes only one at a
        // time.
        QPainter p(&image);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), Scaled(1)));
        p.setBrush(hooks_.OverviewBack());
        p.drawRect(QRect(0, 0, width() - 1, height() - 1));
    }
    DrawBars(image);
    const int last = std::min(song.NumMidiTracks, 255);
    if (!look_.OnlySelected)
        for (int t = 1; t <= last; ++t)
            if (t != look_.EditTrack) DrawNotes(image, t);
    if (look_.EditTrack >= 1 && look_.EditTrack <= last) DrawNotes(image, look_.EditTrack);
    image_ = std::move(image);
    return true;
}

void PianoRollOverview::DrawBars(QImage& image) const {
    const TMidiIO& io = *Song().MidiIO;
    const double q = PixelsPerQuarter();
    if (!(q > 0)) return;
    const int w = image.width(), h = image.height();
    const int s1 = Scaled(1), s8 = Scaled(8);
    const double beat = 4.0 / std::max<int>(io.BeatSize, 1) * q;
    // Thins the lines as beats narrow: at 3 pixels a beat k is 5, so every 5th bar gets a line and
    // every 25th a number.
    const int k = beat >= 4 ? 1 : beat >= 2 ? 5 : 10;
    QPainter p(&image);
    QFont font = p.font();
    font.setPointSize(7);
    p.setFont(font);
    const int ascent = p.fontMetrics().ascent();
    BeatWalk walk(io, q);
    for (;;) {
        const BeatLine line = walk.Next();
        const int x = int(std::nearbyint(line.X));
        if (x >= w || !(walk.BeatWidth() > 0)) break;
        if (!line.BarEnd || line.NextBar % k != 0) continue;
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawLine(x, s1, x, h - s1 - 1);
        if (line.NextBar % (5 * k) == 0 && x < w - s8) {
            p.setPen(Qt::black);
            p.drawText(QPoint(x + s1, s1 + ascent), QString::number(line.NextBar));
        }
    }
}

void PianoRollOverview::DrawNotes(QImage& image, int track) const {
    const SongGlobals& song = Song();
    const TMidiIO& io = *song.MidiIO;
    const int w = image.width(), h = image.height();
    const int64_t ticks = OverviewTicks(io);
    int top = 127, span = 127;
    if (hooks_.RangeOnly() && io.HighNote >= io.LowNote) {
        // For notes 48 to 72 top is 74 and span 28; at a height of 56, note 72 lands on y 4 and
        // note 48 on y 52, leaving a margin at both ends.
        top = io.HighNote + 2;
        span = top - io.LowNote + 2;
    }
    const QRgb color = look_.Colors ? FromBgr(look_.Colors->Color(track)).rgb() : qRgb(0, 0, 255);
    // Notes are many: they go straight into the pixels, clipped to the image.
    for (const TrackDataRec& e : song.TrackInfo[size_t(track)].Data) {
        if ((e.Ctrl & 0xF0) != kNoteOn) continue;
        const int x = int(int64_t(e.When) * w / ticks);
        const int y = (top - e.Note) * h / span;
        if (y < 0 || y >= h || x >= w) continue;
        const int length = int(int64_t(e.NLength) * w / ticks);
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // A note shorter than two pixels still gets one, so it stays visible.
        const int end = length < 2 ? x + 1 : std::min(x + length, w);
        std::fill(row + std::max(x, 0), row + std::max(end, std::max(x, 0)), color);
    }
}

void PianoRollOverview::SetRegion(int horzPosition, int visibleWidth) {
    const double g = look_.QuartWidth > 0 ? PixelsPerQuarter() / look_.QuartWidth : 0;
    // Set directly, because the -1 below keeps the width. With 6 overview pixels and 60 roll
    // pixels per quarter, a position of 1200 and a width of 800 become 120 and 80.
    regionWidth_ = int(std::nearbyint(visibleWidth * g));
    MoveAllNotesRegion(int(std::nearbyint(horzPosition * g)), -1);
}

void PianoRollOverview::MoveAllNotesRegion(int newLeft, int newWidth) {
    newLeft = std::max(newLeft, 0);
    if (newWidth > 0) newWidth = std::min(newWidth, width());
    // Stored one pixel right of the logical left, which the mouse code subtracts again; -1
    // therefore survives only until the first call.
    regionLeft_ = newLeft + 1;
    if (newWidth > 0) regionWidth_ = newWidth;
    update();
}

void PianoRollOverview::resizeEvent(QResizeEvent*) {
    Redraw();
    // Starting a running timer restarts it, so a burst of resizes ends in one late redraw.
    resizeTimer_->start();
}

void PianoRollOverview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (image_.isNull()) {
        p.fillRect(rect(), hooks_.OverviewBack());
        return;
    }
    p.drawImage(0, 0, image_);
    if (regionLeft_ < 0) return;
    const int s1 = Scaled(1), s2 = Scaled(2), s4 = Scaled(4), s8 = Scaled(8);
    const int right = regionLeft_ + regionWidth_, bottom = height() - s1;
    p.setPen(QPen(QColor(0x20, 0x20, 0xA0), s2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(regionLeft_, s2), QPoint(right, bottom)));
    const int u = bottom / 2;
    const QPoint bracket[] = {
        {right - s2, u - s4}, {right - s8, u - s4}, {right - s8, u + s4}, {right - s2, u + s4}};
    p.drawPolyline(bracket, 4);
}

} // namespace tv
