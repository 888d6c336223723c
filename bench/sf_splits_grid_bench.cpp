// The splits grid on TimGM6mb with one instrument grown to 128 splits: `SplitsUpdate` with a
// full repaint (target 30 ms), one typed cell commit with its refreshes (target 10 ms) and the
// autosort order of 128 splits (target 2 ms). Offscreen platform.
#include "banks/generators.h"
#include "bench/sf_editor_128_splits.h"
#include "editors/soundfont/split_tools_rules.h"
#include "editors/soundfont/ui/splits_form.h"
#include "editors/soundfont/ui/splits_grid_view.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

struct Opened : bench::EditorWith128Splits {
    Opened() : EditorWith128Splits("/tmp/tv_sf_splits_grid_bench/") {
        if (!ok) return;
        Form().resize(1000, 600);
        Form().SplitsUpdate();
        Form().SelectSplit(1);
    }
    TSplitsForm& Form() { return *editor->SplitsForm; }
};

void BM_SplitsUpdateAndRepaint128(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("TimGM6mb.sf2 not installed or not opened");
    SplitsGridView& grid = *o.Form().Grid();
    // A repaint draws what the grid's window shows of the 128 columns.
    grid.resize(1000, 600);
    QImage image(grid.size(), QImage::Format_ARGB32);
    for (auto _ : state) {
        o.Form().SplitsUpdate();
        grid.render(&image);
    }
}

void BM_CellCommit(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("TimGM6mb.sf2 not installed or not opened");
    SplitsGridView& grid = *o.Form().Grid();
    const int row = 3; // attenuation
    grid.setCurrentIndex(grid.Model().index(row, 3));
    grid.edcol = 3;
    grid.edrow = row;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (o.editor->Slots()[0].Sf2File->UndoStates.size() > 50)
            o.editor->Slots()[0].Sf2File->UndoStates.clear();
        state.ResumeTiming();
        o.Form().CommitCellText(3, row, i++ % 2 ? "3" : "6");
    }
}

void BM_AutosortOrder128(benchmark::State& state) {
    std::vector<std::pair<uint8_t, uint8_t>> ranges;
    for (int k = 0; k < 128; ++k)
        ranges.emplace_back(uint8_t(127 - k), uint8_t(127));
    for (auto _ : state) {
        std::vector<int> order = AutosortOrder(ranges);
        std::vector<int> zones(129);
        ApplySplitOrder(zones, order);
        benchmark::DoNotOptimize(zones.data());
    }
}

BENCHMARK(BM_SplitsUpdateAndRepaint128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutosortOrder128)->Unit(benchmark::kMicrosecond);

} // namespace
