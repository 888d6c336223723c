// The modulator editors, offscreen: drawing the 16 curve areas of the curve picker (target
// 5 ms), filling the modulator list of a split with 100 modulators (target 10 ms) and the
// default-modulator look-up (target 0.1 us).
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/default_modulators.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "editors/soundfont/ui/igen_edit_modulators.h"
#include "editors/soundfont/ui/modul_curves_form.h"
#include "editors/soundfont/ui/modulator_curve_picture.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace tv;

void BM_DrawCurveAreas(benchmark::State& state) {
    // The picker is never shown. It only supplies the size and margin the areas are drawn with.
    TfrmModulCurves picker;
    QImage image(picker.nw, picker.nh, QImage::Format_RGB32);
    for (auto _ : state) {
        // All 16 areas go onto the same image, one over the other. Each painter ends with its pass
        // of the loop, which Qt needs before another painter can begin on that image.
        for (int code = 0; code < 16; ++code) {
            QPainter painter(&image);
            DrawCurveArea(painter, code, picker.nw, picker.nh, picker.Margin);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawCurveAreas)->Unit(benchmark::kMillisecond);

void BM_FillModulatorList(benchmark::State& state) {
    const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    SfEditorHost host;
    host.ProgramFolder = host.UserFolder = "/tmp/tv_sf_modulators_bench/";
    std::filesystem::create_directories(host.ProgramFolder);
    // Declared before the editor so that it is destroyed after it, since the host carries its
    // address.
    TSf2Pool pool;
    host.Pool = &pool;
    TBrelundForm editor(std::move(host));
    if (!std::filesystem::exists(kBank) || !editor.OpenSoundFont(kBank, false)) {
        state.SkipWithError("TimGM6mb.sf2 is not installed");
        return;
    }
    // Takes the first instrument with more than one split, because the split at index 1 is used
    // below. The `!inst` test keeps later matches from replacing it.
    RInstData* inst = nullptr;
    for (const auto& i : editor.Slots()[0].Sf2File->AllInsts)
        if (!inst && i->numSplits() > 1) inst = i.get();
    Selection().SelectedInstrument = inst;
    RInstGenList& split = inst->SplitIGENs[1];
    // Varies the fields so that the rows differ: i = 33 gives 33, 33, 161, 1, 2, 1 and i = 35
    // gives 35, 35, 163, 3, 0, 3. The casts are needed because braces refuse a narrowing
    // conversion from int.
    for (int i = 0; i < 100; ++i)
        split.Mods.push_back({int16_t(i), uint8_t(i % 60), uint8_t(128 + i % 100), uint8_t(i % 16),
                              uint8_t(i % 3 ? 0 : 2), uint8_t(i % 16)});
    // The count is a field of its own that `push_back` on `Mods` doesn't touch, so it is set by
    // hand.
    split.numMods = 100;
    TIgenEditForm& form = *editor.IgenEditForm;
    // `FillModulatorList` takes no arguments, so the split has to be named beforehand, by the
    // selected instrument and this index. It must match the `SplitIGENs` index filled above.
    form.splitnr = 1;
    for (auto _ : state) {
        form.ModPage->FillModulatorList();
        benchmark::DoNotOptimize(form.ModPage);
    }
}
BENCHMARK(BM_FillModulatorList)->Unit(benchmark::kMillisecond);

void BM_IsDefaultModulator(benchmark::State& state) {
    TCCModulator mod{0, 17, 138, 2, 0, 1}; // differs from a row only in its last field
    for (auto _ : state) {
        // Makes the compiler assume that `mod` may have changed, so the look-up can't be worked
        // out once and reused for all rounds.
        benchmark::DoNotOptimize(mod);
        benchmark::DoNotOptimize(IsDefaultModulator(mod));
    }
}
// Without a unit the library reports nanoseconds, which suits a target of 0.1 us.
BENCHMARK(BM_IsDefaultModulator);

} // namespace
