/*
 * Builds a small tool window that explains the mouse buttons of the marker ruler and closes itself
 * by a timer. The timer starts in showEvent and not in ShowAt, so a plain show() gets the same
 * time limit.
 */
#include "editors/midi/ui/markers_help_form.h"

#include "editors/midi/ui/range_mark_pictures.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace tv {
namespace {

constexpr int kShowMs = 10000;

QLabel* Picture(bool start, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(RangeMarkPicture(start).scaled(22, 22));
    label->setObjectName(start ? "imStart" : "imStop");
    return label;
}

} // namespace

TfMarkersHelp::TfMarkersHelp(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("TfMarkersHelp");
    setWindowTitle("Instructions");
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(10);
    grid->addWidget(new QLabel("Left mouse button sets", this), 0, 0);
    grid->addWidget(Picture(true, this), 0, 1);
    grid->addWidget(new QLabel("Right mouse button sets", this), 1, 0);
    grid->addWidget(Picture(false, this), 1, 1);
    grid->addWidget(new QLabel("CTRL + Left sets both", this), 2, 0);
    grid->addWidget(new QLabel("CTRL + Right  sets both", this), 3, 0);
    auto* both = new QHBoxLayout;
    both->setSpacing(6);
    both->addWidget(Picture(true, this));
    both->addWidget(new QLabel("and", this));
    both->addWidget(Picture(false, this));
    // Spans rows 2 and 3, so one pair of pictures stands beside both CTRL lines.
    grid->addLayout(both, 2, 1, 2, 1);
    grid->addWidget(new QLabel("SHIFT + Left to set marker", this), 4, 0, 1, 2);
    tmClose = new QTimer(this);
    tmClose->setObjectName("tmClose");
    tmClose->setSingleShot(true);
    tmClose->setInterval(kShowMs);
    connect(tmClose, &QTimer::timeout, this, &QWidget::close);
}

// On a window that is already visible, show() sends no show event, so the running time is not
// extended.
void TfMarkersHelp::ShowAt(QPoint topLeft) {
    move(topLeft);
    show();
    raise();
}

void TfMarkersHelp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Starting a running timer begins its interval again, so the window gets the full time from
    // here.
    tmClose->start();
}

} // namespace tv
