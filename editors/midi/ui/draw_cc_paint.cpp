// The controller lane's painting: bar and beat lines, guide lines, the lane's events and the
// gesture under way; the label column beside it.
#include "core/bank_select.h"
#include "core/song.h"
#include "editors/midi/bar_lines.h"
#include "editors/midi/ui/draw_cc_frame.h"
#include "editors/midi/ui/piano_roll_form.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tv {
namespace {

// Kinds whose value holds until the next event: joined by step lines.
bool Continuous(int kind) {
    // Lanes that fail both tests, chosen-value lanes among them, get separate strokes in
    // PaintEvents and no line between events.
    return kind == kLanePressure || kind == kLanePitch || kind == kLaneTempo ||
           (IsControllerLane(kind) && !IsChosenValueLane(kind));
}

// A program or bank number picks a sound and is not a level, so PaintEvents draws these events
// over the whole lane instead of up to a value.
bool FullHeight(const TrackDataRec& ev) {
    return ev.Ctrl == kProgramChange || IsBankSelect(ev);
}

} // namespace

// Paints from back to front: white ground, beat lines, guides, events, then the gesture, so each
// layer covers the ones before it.
void TDrawCCFrame::pbControllerPaint() {
    QPainter p(pbController);
    const int w = pbController->width(), height = pbController->height();
    p.fillRect(pbController->rect(), Qt::white);
    const LaneAxis axis = Axis();
    const int t = Track();
    // Without a song, a resolution or a bar size there are no beats to walk, and the lane stays
    // plain white.
    if (!Song().MidiIO || axis.Ppqn <= 0 || Song().MidiIO->BarSize == 0) return;
    QFont font = p.font();
    font.setPointSize(7);
    p.setFont(font);
    BeatWalk walk(*Song().MidiIO, axis.QuartWidth);
    p.setPen(Qt::gray);
    // The loop labels a bar at the line ending the bar before it, so the first bar has no such
    // line and gets its label here.
    p.drawText(QPoint(2 - axis.HorzPosition, p.fontMetrics().ascent()), "1.1");
    for (;;) {
        const BeatLine line = walk.Next();
        // Rounded to the nearest pixel before scrolling: a line at 250.6 with HorzPosition 100
        // lands on column 151.
        const int x = int(std::nearbyint(line.X)) - axis.HorzPosition;
        // The only way out of the loop. A beat width of zero or NaN also ends it, since the lines
        // might then never reach the right edge.
        if (x >= w || !(walk.BeatWidth() > 0)) break;
        // Lines left of the view are still walked one by one, because the walk also counts the
        // bars for the labels.
        if (x < 0) continue;
        p.setPen(line.BarEnd ? Qt::gray : QColor(0xC0, 0xC0, 0xC0));
        p.drawLine(x, 0, x, height);
        if (line.BarEnd)
            p.drawText(QPoint(x + 2, p.fontMetrics().ascent()), QString("%1.1").arg(line.NextBar));
    }
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine));
    for (const LaneLabel& label : LaneLabels(SelectedCC)) {
        const int y = YAtFraction(label.Fraction, height);
        p.drawLine(0, y, w, y);
    }
    if (t >= 1 && t <= Song().NumMidiTracks) PaintEvents(p, t);
    if (!CCMouseIsDown) return;
    p.setPen(QPen(Qt::red, 1, Qt::DashLine));
    switch (Draw()) {
    case LaneDraw::Curve:
        for (const LanePoint& pt : CC)
            p.drawPoint(pt.X, pt.Y);
        break;
    case LaneDraw::Copy:
    case LaneDraw::Selection:
        // The drag may run either way, so the columns are sorted first: X0 = 80 and X1 = 30 fill
        // 30 to 80. The low alpha lets the events show through.
        p.fillRect(QRect(QPoint(std::min(X0, X1), 0), QPoint(std::max(X0, X1), height)),
                   QColor(0, 0, 255, 40));
        break;
    default:
        if (marker_)
            p.drawLine(X0, 0, X0, height);
        else
            p.drawLine(X0, Y0, X1, Y1);
        break;
    }
}

// The lane's events as strokes from the baseline, joined by step lines; a dense lane draws each
// line once (successive events on one pixel column repeat it).
void TDrawCCFrame::PaintEvents(QPainter& p, int t) {
    // h is the usual baseline, 4 pixels above the lane's bottom edge.
    const int w = pbController->width(), height = pbController->height(), h = height - 4;
    const LaneAxis axis = Axis();
    const int note = GetChosenNote();
    const bool steps = Continuous(SelectedCC);
    // Pitch strokes start at mid-height, so bends reach up or down from the centre.
    const int base = SelectedCC == kLanePitch ? YAtFraction(0.5, height) : h;
    std::vector<QLine> strokes, stepLines;
    std::vector<QRect> zeros;
    // A line on the column of the line before it widens that one instead.
    const auto vertical = [](std::vector<QLine>& lines, int x, int y0, int y1) {
        // Both ends must lie on x, so a horizontal step line that merely ends there is not
        // widened. Strokes 96 to 60 and 96 to 30 on one column become a single line from 30 to 96.
        if (!lines.empty() && lines.back().x1() == x && lines.back().x2() == x) {
            QLine& last = lines.back();
            const int top = std::min({last.y1(), last.y2(), y0, y1});
            const int bottom = std::max({last.y1(), last.y2(), y0, y1});
            last.setLine(x, top, x, bottom);
        } else {
            lines.emplace_back(x, y0, x, y1);
        }
    };
    int lastX = -1, lastY = -1;
    for (const TrackDataRec& ev : Song().TrackInfo[size_t(t)].Data) {
        if (!OnLane(ev, SelectedCC, note)) continue;
        const int x = axis.XOf(ev.When);
        const int y = YAtFraction(LaneFraction(ev, SelectedCC), height);
        if (steps && lastX >= 0 && x >= 0 && lastX < w) {
            // The old value runs level up to the new event, then a vertical joins the two. From
            // (20, 50) to (60, 30) this gives a line at y 50 from 20 to 60, then one at x 60 from
            // 50 to 30.
            if (x > lastX) stepLines.emplace_back(std::max(lastX, 0), lastY, std::min(x, w), lastY);
            if (y != lastY) vertical(stepLines, x, lastY, y);
        }
        // Stored before the column test below: an event past the right edge puts lastX beyond w,
        // which stops further steps and the closing line after the loop.
        lastX = x;
        lastY = y;
        if (x < 0 || x >= w) continue;
        if (FullHeight(ev))
            vertical(strokes, x, 0, h);
        else
            vertical(strokes, x, base, y);
        // A value of zero is marked with a small square around its point. Comparing with the last
        // square's left edge, x - 2, keeps successive zeros on one column to one square.
        if (LaneValue(ev, SelectedCC) == 0 && (zeros.empty() || zeros.back().x() != x - 2))
            zeros.emplace_back(x - 2, y - 2, 4, 4);
    }
    // The last value holds, so its line runs on to the right edge.
    if (steps && lastX >= 0 && lastX < w)
        stepLines.push_back(QLine(std::max(lastX, 0), lastY, w, lastY));
    // Step lines go first, so the blue strokes and squares lie on top of them.
    p.setPen(QColor(0, 255, 0));
    p.drawLines(stepLines.data(), int(stepLines.size()));
    p.setPen(QPen(Qt::blue, SelectedCC == kLaneVelocity ? 3 : 1));
    p.drawLines(strokes.data(), int(strokes.size()));
    p.drawRects(zeros.data(), int(zeros.size()));
}

void TDrawCCFrame::pbYLabelsPaint() {
    QPainter p(pbYLabels);
    p.fillRect(pbYLabels->rect(), palette().window());
    QFont font = p.font();
    font.setPointSize(7);
    p.setFont(font);
    const int height = pbController->height();
    // Label heights are worked out in the lane and then shifted by the distance between the two
    // widgets' tops: a lane at 30 beside a column at 10 shifts them by 20. This keeps each number
    // level with its dotted guide.
    const int top = pbController->mapTo(this, QPoint()).y() - pbYLabels->mapTo(this, QPoint()).y();
    for (const LaneLabel& label : LaneLabels(SelectedCC)) {
        const int y = top + YAtFraction(label.Fraction, height);
        p.drawText(QRect(0, y - 10, pbYLabels->width() - 3, 12), Qt::AlignRight | Qt::AlignBottom,
                   QString::number(label.Value));
    }
}

} // namespace tv
