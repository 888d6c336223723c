// The splits grid on TimGM6mb with one instrument grown to 128 splits: `SplitsUpdate` with a
// full repaint (target 30 ms), one typed cell commit with its refreshes (target 10 ms) and the
// autosort order of 128 splits (target 2 ms). Offscreen platform.
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/split_tools_rules.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/splits_form.h"
#include "editors/soundfont/ui/splits_grid_view.h"

#include <QHeaderView>
#include <QImage>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace tv;

const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct Opened {
    TSf2Pool pool;
    std::unique_ptr<TBrelundForm> editor;
    RInstData* inst = nullptr;
    bool ok = false;
    Opened() {
        SfEditorHost host;
        host.ProgramFolder = host.UserFolder = "/tmp/tv_sf_splits_grid_bench/";
        std::filesystem::create_directories(host.ProgramFolder);
        host.Pool = &pool;
        editor = std::make_unique<TBrelundForm>(std::move(host));
        ok = std::filesystem::exists(kBank) && editor->OpenSoundFont(kBank, false);
        if (!ok) return;
        inst = editor->Slots()[0].Sf2File->AllPresets[0]->Layers[1].Inst;
        const RInstGenList model = inst->SplitIGENs[1];
        inst->SplitIGENs.resize(129, model);
        Selection().SelectedInstrument = inst;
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
    grid.resize(1000, 600);
    // Every split column drawn: the grid as wide as all of them.
    QImage image(grid.horizontalHeader()->length() + 10, 600, QImage::Format_ARGB32);
    for (auto _ : state) {
        o.Form().SplitsUpdate();
        grid.resize(image.size());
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
    for (int k = 0; k < 128; ++k) ranges.emplace_back(uint8_t(127 - k), uint8_t(127));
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
