/*
 * Paints the strip over the roll in layers: background, opening time signature, bars, markers,
 * then program changes. Each painter turns ticks or walked beats into roll pixels and subtracts
 * the horizontal position, so the ruler scrolls with the roll. PaintBars also leaves two bar
 * positions behind in roll coordinates, and a painting that returns early keeps the previous ones.
 * PaintPrograms comes last because it changes the painter's font without restoring it.
 */
#include "editors/midi/ui/piano_roll_ruler.h"

#include "core/song.h"
#include "core/track_data.h"
#include "editors/midi/bar_lines.h"

#include <QPainter>

#include <algorithm>

namespace tv {
namespace {

QString Signature(int beatsPerBar, int beatLen) {
    return QString::asprintf("%d/%d", beatsPerBar, beatLen);
}

// Rounds before subtracting the scroll position, so spacing does not shift while scrolling. Tick
// 960 at PPQN 480, 40 pixels a quarter and position 30 gives 50. ppqn must not be zero, which
// paintEvent checks.
int RulerX(int64_t tick, int quartWidth, int ppqn, int hpos) {
    return int(std::nearbyint(double(tick) * quartWidth / ppqn)) - hpos;
}

} // namespace

PianoRollRuler::PianoRollRuler(const PianoRollLook& look, QWidget* parent)
    : QWidget(parent), look_(look) {
    setObjectName("pbMarkers");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PianoRollRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const SongGlobals& song = Song();
    if (song.NumMidiTracks == 0 || !song.MidiIO || song.MidiIO->PPQN <= 0 ||
        song.MidiIO->BarSize == 0)
        return;
    QFont font = p.font();
    font.setPointSize(7);
    p.setFont(font);
    const int hpos = HorzPosition();
    const TMidiIO& io = *song.MidiIO;
    const int s2 = Scaled(2), s12 = Scaled(12);
    p.setPen(Qt::red);
    // For any position from 0 up this is s2, so the opening signature stays at the left edge while
    // the roll scrolls.
    p.drawText(QPoint(std::max(s2, s2 - hpos), height() - s12 + p.fontMetrics().ascent()),
               Signature(io.BarSize, io.BeatSize));
    PaintBars(p, hpos);
    PaintMarkers(p, hpos);
    PaintPrograms(p, hpos);
}

void PianoRollRuler::PaintBars(QPainter& p, int hpos) {
    const TMidiIO& io = *Song().MidiIO;
    const int w = width(), h = height();
    const int s1 = Scaled(1), s2 = Scaled(2), s8 = Scaled(8);
    const int ascent = p.fontMetrics().ascent();
    const int middle = ClientWidth() / 2;
    bool nextFound = false;
    BeatWalk walk(io, look_.QuartWidth);
    for (;;) {
        const BeatLine line = walk.Next();
        if (!line.BarEnd) {
            if (!(walk.BeatWidth() > 0)) break;
            continue;
        }
        const int x = int(std::nearbyint(line.X)) - hpos;
        if (x >= w) break;
        // Taken before the test for x >= 0, so a bar line already scrolled off to the left counts
        // too.
        LastWholeBarX = x + hpos;
        if (x >= 0) {
            p.setPen(Qt::black);
            p.drawLine(x, s1, x, h - s1 - 1);
            // Only %1 is replaced; the rest is literal text, so bar 5 reads "5.1".
            if (x < w - s8) p.drawText(QPoint(x + s2, ascent), QString("%1.1").arg(line.NextBar));
            if (!nextFound && x > middle) {
                NextWholeBarX = x + hpos;
                nextFound = true;
            }
        }
        if (line.Change) {
            p.setPen(Qt::red);
            const QString text = Signature(line.BeatsPerBar, line.BeatLen);
            const QPoint at(x + s2 >= 0 ? x + s2 : s2, h - Scaled(12) + ascent);
            // A change scrolled off to the left is pinned at the edge over a white box. The walk
            // runs forward, so the latest such change covers the earlier ones and the opening
            // signature.
            if (x + s2 < 0)
                p.fillRect(QRect(QPoint(at.x(), at.y() - ascent), p.fontMetrics().size(0, text)),
                           Qt::white);
            p.drawText(at, text);
        }
    }
}

void PianoRollRuler::PaintMarkers(QPainter& p, int hpos) const {
    const SongGlobals& song = Song();
    const int ppqn = song.MidiIO->PPQN, s2 = Scaled(2), s9 = Scaled(9);
    const int ascent = p.fontMetrics().ascent();
    for (const auto& marker : song.Markers) {
        const int x = RulerX(marker->When, look_.QuartWidth, ppqn, hpos);
        if (x < 0 || x >= width()) continue;
        p.setPen(Qt::blue);
        p.drawLine(x, 0, x, height() - 1);
        // Text from " [" on is hidden: "Verse [2]" shows "Verse". Without a match, find returns
        // npos and substr keeps everything.
        const std::string::size_type cut = marker->Txt.find(" [");
        const QString text = QString::fromStdString(marker->Txt.substr(0, cut));
        const QRect box(QPoint(x + s2, s9), p.fontMetrics().size(0, text));
        p.fillRect(box, Qt::white);
        p.drawText(QPoint(box.left(), s9 + ascent), text);
    }
}

void PianoRollRuler::PaintPrograms(QPainter& p, int hpos) const {
    const SongGlobals& song = Song();
    if (look_.EditTrack < 1 || look_.EditTrack > song.NumMidiTracks) return;
    const int ppqn = song.MidiIO->PPQN, s1 = Scaled(1);
    QFont font = p.font();
    font.setPointSize(5);
    p.setFont(font);
    p.setPen(Qt::red);
    const int ascent = p.fontMetrics().ascent();
    const TrackEvents& data = song.TrackInfo[size_t(look_.EditTrack)].Data;
    const int64_t leftTick = look_.QuartWidth > 0 ? int64_t(hpos) * ppqn / look_.QuartWidth : 0;
    // The binary search and the break below both need the events sorted by When. At position 400,
    // PPQN 480 and 40 pixels a quarter it starts from tick 4800.
    auto it = std::lower_bound(data.begin(), data.end(), leftTick,
                               [](const TrackDataRec& e, int64_t tick) { return e.When < tick; });
    for (; it != data.end(); ++it) {
        const int x = RulerX(it->When, look_.QuartWidth, ppqn, hpos);
        if (x + 3 > width()) break;
        if ((it->Ctrl & 0xF0) != kProgramChange || x < 0) continue;
        p.drawLine(x, 0, x, height() - 1);
        p.drawText(QPoint(x + s1, s1 + ascent), "P");
    }
}

} // namespace tv
