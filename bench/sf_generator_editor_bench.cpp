// The generator editor on TimGM6mb with one instrument grown to 128 splits: loading a split
// (`UpdatePars`, target 5 ms), an envelope "Apply" with its undo state and commit (target
// 30 ms) and one repaint of the envelope preview (target 1 ms). Offscreen platform.
#include "banks/generators.h"
#include "bench/sf_editor_128_splits.h"
#include "editors/soundfont/ui/envelope_preview.h"
#include "editors/soundfont/ui/gen_spin_button.h"
#include "editors/soundfont/ui/igen_edit_form.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

struct Opened : bench::EditorWith128Splits {
    Opened() : EditorWith128Splits("/tmp/tv_sf_generator_editor_bench/") {
        if (ok) Form().UpdateParameters(1);
    }
    TIgenEditForm& Form() { return *editor->IgenEditForm; }
};

void BM_LoadSplit(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("TimGM6mb.sf2 not installed or not opened");
    for (auto _ : state)
        o.Form().UpdatePars();
}

void BM_EnvelopeApply128Splits(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("TimGM6mb.sf2 not installed or not opened");
    TIgenEditForm& f = o.Form();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (o.editor->Slots()[0].Sf2File->UndoStates.size() > 50)
            o.editor->Slots()[0].Sf2File->UndoStates.clear();
        f.Spins[gen::attackVolEnv]->Put(i++ % 2 ? 1200 : 0);
        state.ResumeTiming();
        f.ApplyEnvelope();
    }
}

void BM_PreviewRepaint(benchmark::State& state) {
    Opened o;
    if (!o.ok) return state.SkipWithError("TimGM6mb.sf2 not installed or not opened");
    EnvelopePreview& preview = *o.Form().pbEnvelope;
    preview.resize(240, 140);
    QImage image(preview.size(), QImage::Format_ARGB32);
    for (auto _ : state) {
        preview.Refresh();
        preview.render(&image);
    }
}

BENCHMARK(BM_LoadSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnvelopeApply128Splits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewRepaint)->Unit(benchmark::kMillisecond);

} // namespace
