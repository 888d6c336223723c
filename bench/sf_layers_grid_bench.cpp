// The layers grid on TimGM6mb with the first preset grown to 200 layers: `LayersUpdate` with a
// full repaint (target 30 ms) and one typed cell commit with its refreshes (target 10 ms).
// Offscreen platform.
#include "bench/sf_editor_128_splits.h"
#include "editors/soundfont/ui/layers_form.h"
#include "editors/soundfont/ui/layers_grid_view.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

// The editor of the splits benchmarks, with the first preset grown to 200 layers as well.
struct Opened : bench::EditorWith128Splits {
    Opened() : EditorWith128Splits("/tmp/tv_sf_layers_grid_bench/") {
        if (!ok) return;
        RPresetData* preset = editor->Slots()[0].Sf2File->AllPresets[0].get();
        const RPresetLayersData model = preset->Layers[1];
        preset->Layers.resize(200, model);
        Selection().SelectedPreset = preset;
        Form().resize(1000, 600);
        Form().LayersUpdate(1);
    }
    TLayersForm& Form() { return *editor->LayersForm; }
};

void BM_LayersUpdateAndRepaint200(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("TimGM6mb.sf2 not installed or not opened");
    LayersGridView& grid = *o.Form().Grid();
    // A repaint draws what the grid's window shows of the 200 columns.
    grid.resize(1000, 600);
    QImage image(grid.size(), QImage::Format_ARGB32);
    for (auto _ : state) {
        o.Form().LayersUpdate(-1);
        grid.render(&image);
    }
}

void BM_LayerCellCommit(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("TimGM6mb.sf2 not installed or not opened");
    LayersGridView& grid = *o.Form().Grid();
    const int row = 3; // attenuation
    grid.setCurrentIndex(grid.Model().index(row, 2));
    grid.edcol = 2;
    grid.edrow = row;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (o.editor->Slots()[0].Sf2File->UndoStates.size() > 50)
            o.editor->Slots()[0].Sf2File->UndoStates.clear();
        state.ResumeTiming();
        o.Form().SetEditChange(2, row, i++ % 2 ? "3" : "6");
    }
}

BENCHMARK(BM_LayersUpdateAndRepaint200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerCellCommit)->Unit(benchmark::kMillisecond);

} // namespace
