// The piano roll moved by the user on a 100 000-note song (16 tracks of 6 250 notes): one zoom
// step with the roll's repaint, one step of dragging the overview's region (only the region is
// redrawn over the kept picture) and one wheel step.
#include "bench/piano_roll_bench_roll.h"
#include "core/song.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_overview.h"
#include "editors/midi/ui/piano_roll_view.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

struct Roll : tv::bench::RollBench {
    Roll() : RollBench("Vertical Zoom=8\nHorizontal zoom=32\n") {}
};

// Sends the event synchronously to the widget's middle row at x. Qt reports no causing button for
// a move, so the type picks NoButton there and LeftButton for a press or release, while buttons
// carries the state held after the event.
void Mouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButtons buttons) {
    const QPointF at(x, w->height() / 2.0);
    QMouseEvent event(type, at, w->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void BM_ZoomStepWithRepaint(benchmark::State& state) {
    Roll roll;
    QWidget* viewport = roll.form->pPianoRoll->viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    // Zooming in and out in turn keeps the zoom within one step of where it began, so the cost of
    // a repaint doesn't drift with the iteration count.
    bool in = true;
    roll.form->tbZoom->setValue(32);
    for (auto _ : state) {
        in ? roll.form->btnZoomInClick() : roll.form->btnZoomOutClick();
        in = !in;
        viewport->render(&image);
    }
}
BENCHMARK(BM_ZoomStepWithRepaint)->Unit(benchmark::kMillisecond);

void BM_OverviewDragStep(benchmark::State& state) {
    Roll roll;
    tv::PianoRollOverview* overview = roll.form->pbAllNotes;
    roll.form->tbZoom->setValue(32);
    QApplication::processEvents();
    QImage image(overview->size(), QImage::Format_RGB32);
    // A third of the way into the region, so the press lands inside it and not on an edge.
    const int x = overview->RegionLeft() + overview->RegionWidth() / 3;
    Mouse(overview, QEvent::MouseMove, x, Qt::NoButton);
    Mouse(overview, QEvent::MouseButtonPress, x, Qt::LeftButton);
    // The sign flips after each move, so from x = 100 the pointer goes 101, 100, 101: every
    // iteration is a real move of one pixel, and the region never wanders off.
    int step = 1;
    int at = x;
    for (auto _ : state) {
        at += step;
        step = -step;
        Mouse(overview, QEvent::MouseMove, at, Qt::LeftButton);
        overview->render(&image);
    }
    // A release lists the buttons still down, hence NoButton here although the left one caused the
    // event.
    Mouse(overview, QEvent::MouseButtonRelease, at, Qt::NoButton);
}
BENCHMARK(BM_OverviewDragStep)->Unit(benchmark::kMillisecond);

void BM_WheelStep(benchmark::State& state) {
    Roll roll;
    QWidget* viewport = roll.form->pPianoRoll->viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    // Starts away from the top, to leave room for steps in both directions; setValue clamps to the
    // bar's range.
    roll.form->pPianoRoll->verticalScrollBar()->setValue(400);
    bool down = true;
    for (auto _ : state) {
        roll.form->WheelStep(down);
        down = !down;
        viewport->render(&image);
    }
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMillisecond);

} // namespace
