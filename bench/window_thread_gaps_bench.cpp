// The window thread while a render plays: the example song plays 30 s to the real-time null
// speaker device with the level meters floating and the player piano showing, and a 1 ms timer
// of the window thread records the longest time between two of its ticks (budget 20 ms; the
// meters and keys are painted at every frame meanwhile).
#include "bench/app_main_window.h"

#include "app/hosts/app_engine_host.h"
#include "engine/output/render_output_host.h"
#include "platform/audio_null.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

constexpr qint64 kPlayMs = 30000;
constexpr qint64 kBudgetMs = 20;

void BM_LongestWindowThreadGapWhileRendering(benchmark::State& state) {
    engine::OutputOptions().SpeakerDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
    };
    bench::BenchMainWindow app({bench::ExampleSongCopy()});
    app.ws->RenderFactory = EngineRenderFactory();
    for (const char* item : {"VuMeters1", "ShowPlayerPiano1"})
        if (auto* action = app.main->findChild<QAction*>(item)) action->trigger();
    for (auto _ : state) {
        app.main->btnPlayToLine->click();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0, longestAt = 0, over = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (now - last > kBudgetMs) ++over;
            if (now - last > longest) {
                longest = now - last;
                longestAt = now;
            }
            last = now;
        });
        ticks.start();
        while (clock.elapsed() < kPlayMs && app.ws->Play.Playing)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ticks.stop();
        const bool played = app.ws->Play.Playing;
        app.main->PlayStop();
        while (app.main->RenderRunning())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!played) state.SkipWithError("the song stopped before 30 s");
        state.counters["longest_gap_ms"] = double(longest);
        state.counters["longest_gap_at_ms"] = double(longestAt);
        state.counters["gaps_over_20ms"] = double(over);
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);
    }
    engine::OutputOptions().SpeakerDevice = {};
}
BENCHMARK(BM_LongestWindowThreadGapWhileRendering)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
