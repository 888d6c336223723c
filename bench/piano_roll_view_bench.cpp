// The piano roll's painting of a 100 000-note song (16 tracks of 6 250 eighth notes at PPQN
// 480 in 4/4): the roll at 1600 x 900 pixels and zoom 32 at the start and at the end of the
// song, the overview image and the ruler.
#include "bench/hundred_thousand_notes.h"
#include "bench/piano_roll_bench_form.h"
#include "core/song.h"
#include "core/track_data.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_overview.h"
#include "editors/midi/ui/piano_roll_ruler.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "platform/ini_file.h"
#include "player/track_colors.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

// A roll whose visible part is 1600 x 900, showing the song from its start.
struct Roll {
    tv::TrackColors colors;
    std::unique_ptr<tv::TPianoRollForm> form;
    Roll() {
        tv::bench::FillHundredThousandNotes(tv::Song());
        form = tv::bench::MakeBenchRoll(colors);
    }
    void Scroll(bool atEnd) {
        QScrollBar* bar = form->pPianoRoll->horizontalScrollBar();
        bar->setValue(atEnd ? bar->maximum() : 0);
    }
};

// Made in main, between the application and its end.
Roll* theRoll = nullptr;

Roll& TheRoll() {
    return *theRoll;
}

void PaintRoll(benchmark::State& state, bool atEnd) {
    Roll& roll = TheRoll();
    roll.Scroll(atEnd);
    QImage image(1600, 900, QImage::Format_RGB32);
    QWidget* viewport = roll.form->pPianoRoll->viewport();
    for (auto _ : state)
        viewport->render(&image, QPoint(), QRegion(0, 0, 1600, 900));
    state.counters["viewport_w"] = viewport->width();
    state.counters["viewport_h"] = viewport->height();
}

void BM_RollRepaintAtStart(benchmark::State& state) {
    PaintRoll(state, false);
}
BENCHMARK(BM_RollRepaintAtStart)->Unit(benchmark::kMillisecond);

void BM_RollRepaintAtEnd(benchmark::State& state) {
    PaintRoll(state, true);
}
BENCHMARK(BM_RollRepaintAtEnd)->Unit(benchmark::kMillisecond);

void BM_OverviewImage(benchmark::State& state) {
    Roll& roll = TheRoll();
    for (auto _ : state) {
        const bool drawn = roll.form->pbAllNotes->Redraw();
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(BM_OverviewImage)->Unit(benchmark::kMillisecond);

void BM_Ruler(benchmark::State& state) {
    Roll& roll = TheRoll();
    roll.Scroll(true);
    tv::PianoRollRuler* ruler = roll.form->pbMarkers;
    QImage image(ruler->size(), QImage::Format_RGB32);
    for (auto _ : state)
        ruler->render(&image);
}
BENCHMARK(BM_Ruler)->Unit(benchmark::kMillisecond);

} // namespace

// The application lives on main's stack, so it goes before the library's own statics.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Roll roll;
    theRoll = &roll;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
