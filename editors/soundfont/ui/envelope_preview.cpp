/*
 * Draws an envelope from a stored plan. Refresh computes the plan and paintEvent only reads it, so
 * a resize rescales the old plan without asking for the amounts; changed amounts show up only
 * after another Refresh.
 */
#include "editors/soundfont/ui/envelope_preview.h"

#include <QLabel>
#include <QPainter>

namespace tv {
namespace {

QColor InkColor(EnvelopeInk ink) {
    switch (ink) {
    case EnvelopeInk::Blue:
        return Qt::blue;
    case EnvelopeInk::Green:
        return QColor(0, 128, 0);
    case EnvelopeInk::Red:
        return Qt::red;
    default:
        return Qt::black;
    }
}

} // namespace

EnvelopePreview::EnvelopePreview(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 60);
}

void EnvelopePreview::Refresh() {
    plan_ = PlanEnvelope(Amounts());
    // Both labels are optional and belong to the form that sets them.
    if (laSusTime)
        laSusTime->setText(QString("Example envelope for a note that stays in sustain for %1 sec")
                               .arg(QString::asprintf("%.2f", plan_.S)));
    if (laTMax) laTMax->setText(QString::asprintf("%.2f", double(plan_.M)));
    update();
}

void EnvelopePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A one-pixel outline of width w covers w + 1 pixels: at 160 wide, w = 159 keeps the right
    // edge visible.
    const int w = width() - 1, h = height() - 1;
    p.setPen(Qt::black);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(0, 0, w, h);
    // Drawn before the segments, so that the curve lies over the dashed sustain level.
    const int ys = SustainY(plan_, h);
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawLine(0, ys, w, ys);
    for (const EnvelopeSegment& s : EnvelopeSegments(plan_, w, h)) {
        p.setPen(QPen(InkColor(s.Ink), 1, s.Dotted ? Qt::DotLine : Qt::SolidLine));
        p.drawLine(s.X0, s.Y0, s.X1, s.Y1);
    }
}

} // namespace tv
