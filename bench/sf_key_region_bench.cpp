// The key-region editor on TimGM6mb with one instrument grown to 128 splits: one repaint of the
// keyboard picture (target 2 ms) and "Distribute over all keys" over the 128 zones with the
// splits grid refreshed after each zone (target 300 ms). Offscreen platform; the count question
// takes the default host's answer (OK).
#include "bench/sf_editor_128_splits.h"
#include "editors/soundfont/key_region_list.h"
#include "editors/soundfont/ui/key_region_form.h"

#include <QImage>
#include <QLayout>
#include <QSpinBox>

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

struct Opened : bench::EditorWith128Splits {
    TKeyRegionForm form;

    Opened() : EditorWith128Splits("/tmp/tv_sf_key_region_bench/") {
        if (!ok) return;
        KeyRegionLinks links;
        links.RefreshGrid = [this] { editor->Pages->SplitsUpdate(); };
        links.SelectSplit = [this](int zone) { editor->Pages->SelectSplit(zone); };
        form.SetLinks(std::move(links));
        form.CurrSf2File = editor->Slots()[0].Sf2File;
        form.Fill(*inst, KeyRegionItems(*inst));
        form.resize(1000, 420);
        form.layout()->activate(); // the picture gets its laid-out size before it is measured
        form.btnSortClick();
    }
};

void BM_KeyboardRepaint(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("TimGM6mb.sf2 not installed or not opened");
    KeyRegionKeyboard& pb = *o.form.pbKeyboard;
    QImage image(pb.size(), QImage::Format_ARGB32);
    for (auto _ : state)
        pb.render(&image);
}

void BM_Distribute128(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("TimGM6mb.sf2 not installed or not opened");
    for (auto _ : state) {
        o.form.edKeyLo->setValue(0);
        o.form.edKeyHi->setValue(0);
        o.form.btnDistributeClick();
    }
}

BENCHMARK(BM_KeyboardRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Distribute128)->Unit(benchmark::kMillisecond);

} // namespace
