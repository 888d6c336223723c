// The preset pages and the preset chooser on Debian's FluidR3_GM: the Layers grid of its preset
// with the most layers built and painted (budget 15 ms); the chooser of an opened song's track 1
// filled with every preset ("Both", sorted by name; budget 20 ms); and a Down step in the
// chooser, the next preset selected and assigned to the track while nothing plays (budget
// 5 ms).
#include "bench/app_main_window.h"

#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/ui/layers_form.h"
#include "banks/ui/presets_menu.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>

#include <filesystem>

#include <benchmark/benchmark.h>

namespace {

using tv::bench::kFluidR3Gm;

constexpr int kUp = 38, kDown = 40;
constexpr int kBoth = 2;

void BM_LayersGridOfLargestPreset(benchmark::State& state) {
    if (!std::filesystem::exists(kFluidR3Gm)) return state.SkipWithError("no FluidR3_GM");
    tv::TSf2Riff* bank = tv::Sf2Pool().GetSF(kFluidR3Gm, false, true);
    if (!bank) return state.SkipWithError("FluidR3_GM not read");
    tv::RPresetData* largest = nullptr;
    for (const auto& preset : bank->AllPresets)
        if (!largest || preset->numLayers() > largest->numLayers()) largest = preset.get();
    tv::Selection().SelectedPreset = largest;
    tv::TLayersForm2 form;
    form.resize(1000, 600);
    QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        form.Forget();
        form.LayersUpdate();
        form.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["layers"] = double(largest->numLayers());
    tv::Selection().SelectedPreset = nullptr;
    tv::Sf2Pool().Clear();
}
BENCHMARK(BM_LayersGridOfLargestPreset)->Unit(benchmark::kMillisecond);

// The chooser as the track grid opens it for track 1 of the example song on FluidR3_GM.
tv::TfPresetsMenu1* OpenChooser(tv::bench::BenchMainWindow& app) {
    auto* chooser = app.main->Windows.Get<tv::TfPresetsMenu1>();
    if (!chooser) return nullptr;
    chooser->setBank = false;
    chooser->DoAssign = true;
    chooser->CurrTrack = 1;
    chooser->FormShow();
    chooser->show();
    return chooser;
}

void BM_ChooserAllPresetsByName(benchmark::State& state) {
    if (!std::filesystem::exists(kFluidR3Gm)) return state.SkipWithError("no FluidR3_GM");
    tv::bench::BenchMainWindow app({tv::bench::ExampleSongCopy()}, kFluidR3Gm);
    tv::TfPresetsMenu1* chooser = OpenChooser(app);
    if (!chooser) return state.SkipWithError("no preset chooser");
    chooser->cbSortByName->setChecked(true);
    for (auto _ : state)
        chooser->rgShowWhat->button(kBoth)->click();
    state.counters["rows"] = double(chooser->ListBox->count());
    if (chooser->ListBox->count() < 100) state.SkipWithError("FluidR3_GM's presets not listed");
    chooser->hide();
}
BENCHMARK(BM_ChooserAllPresetsByName)->Unit(benchmark::kMillisecond);

void BM_ChooserDownStep(benchmark::State& state) {
    if (!std::filesystem::exists(kFluidR3Gm)) return state.SkipWithError("no FluidR3_GM");
    tv::bench::BenchMainWindow app({tv::bench::ExampleSongCopy()}, kFluidR3Gm);
    tv::TfPresetsMenu1* chooser = OpenChooser(app);
    if (!chooser) return state.SkipWithError("no preset chooser");
    const int start = chooser->ListBox->currentRow();
    bool down = true;
    for (auto _ : state) {
        chooser->KeyPressed(down ? kDown : kUp); // Up brings the list back for the next step
        down = !down;
    }
    if (chooser->ListBox->currentRow() != start && chooser->ListBox->currentRow() != start + 1)
        state.SkipWithError("the steps did not move the selection");
    chooser->hide();
}
BENCHMARK(BM_ChooserDownStep)->Unit(benchmark::kMillisecond);

} // namespace
