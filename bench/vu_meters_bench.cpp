// One show-levels update of "Channel output level" (the meters' frame) with 16 channel meters
// plus the master (budget 1 ms) and with 63, whose levels move every update (the meters redraw
// only the segments that change).
#include "engine/output/render_output_host.h"
#include "player/ui/vu_meters_form.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <deque>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "vu_meters_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

void BM_ShowLevels(benchmark::State& state) {
    const int channels = int(state.range(0));
    App();
    tv::TfVUMeters form;
    for (int c = 0; c < channels; ++c)
        form.CreateMeter(c);
    form.Showontop(0, 0, nullptr);
    form.show();
    const std::deque<tv::TVolLevel> master = {{20000, 18000}};
    auto& levels = tv::engine::ChannelLevelPairs();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Loud and quiet blocks in turn, so segments go on and off on every meter.
        const float level = (++step % 2) ? 30000.0f : 300.0f;
        for (int c = 0; c < channels; ++c)
            levels[size_t(c)].left = levels[size_t(c)].right = level;
        form.AddChnlVolLevels();
        state.ResumeTiming();
        form.ShowVolLevels(master);
    }
}
BENCHMARK(BM_ShowLevels)->ArgName("channels")->Arg(16)->Arg(63)->Unit(benchmark::kMicrosecond);

} // namespace
