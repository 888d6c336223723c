// The practice window on the example song in the program's main window: showing it, which
// saves the rack's range, loop and speed state and fills the window (budget 30 ms), and a
// range command ("Next bar" and "Previous bar" in turn) reaching the window's bar and beat
// edits (budget 1 ms).
#include "bench/app_main_window.h"

#include "app/synth_rack/practice_window.h"
#include "app/synth_rack/synth_form.h"

#include <QApplication>
#include <QSpinBox>

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

constexpr int kNextBar = 10, kPreviousBar = 12;

void BM_ShowPracticeWindow(benchmark::State& state) {
    bench::BenchMainWindow app({bench::ExampleSongCopy()});
    auto* rack = app.main->Windows.Get<TSynthForm>();
    if (!rack) return state.SkipWithError("no Synth Rack");
    TfPontaro window(*app.ws, *app.main, *rack);
    for (auto _ : state) {
        window.show();
        QApplication::processEvents();
        state.PauseTiming();
        if (!window.isVisible()) state.SkipWithError("window not shown");
        window.done(0);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowPracticeWindow)->Unit(benchmark::kMillisecond);

void BM_PracticeRangeCommand(benchmark::State& state) {
    bench::BenchMainWindow app({bench::ExampleSongCopy()});
    auto* rack = app.main->Windows.Get<TSynthForm>();
    if (!rack) return state.SkipWithError("no Synth Rack");
    TfPontaro window(*app.ws, *app.main, *rack);
    window.show();
    QApplication::processEvents();
    const int start = window.Bar_From->value();
    bool forward = true;
    for (auto _ : state) {
        window.RunCommand(forward ? kNextBar : kPreviousBar);
        forward = !forward;
        benchmark::DoNotOptimize(window.Bar_From->value());
    }
    if (window.Bar_From->value() != start && window.Bar_From->value() != start + 1)
        state.SkipWithError("range command did not reach the edits");
    window.done(0);
}
BENCHMARK(BM_PracticeRangeCommand)->Unit(benchmark::kMicrosecond);

} // namespace
