// Whole-preset copies and exports without windows: every TimGM6mb preset exported as a file of
// its own (target 10 s, peak heap at most twice the bank's file size), 20 FluidR3_GM presets
// copied into a TimGM6mb model with reuse (target 2 s), and FluidR3_GM's preset list as text
// (target 20 ms).
#include "banks/sf2_riff.h"
#include "bench/heap_meter.h"
#include "editors/soundfont/preset_copy.h"
#include "editors/soundfont/preset_export.h"
#include "editors/soundfont/preset_list_text.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace tv;
namespace fs = std::filesystem;

const char* kTim = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const char* kFluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Returns null both for a missing file and for one whose type comes out as unreadable, so callers
// have a single test to make.
std::unique_ptr<TSf2Riff> Open(const char* path) {
    if (!fs::exists(path)) return nullptr;
    auto bank = TSf2Riff::Create(path, false, false);
    // The move has to be written out: inside the conditional expression `bank` is an ordinary
    // lvalue, and a `unique_ptr` can't be copied.
    return bank->FileType == ftype::Unreadable ? nullptr : std::move(bank);
}

void BM_ExportAllTimGM6mbPresets(benchmark::State& state) {
    auto source = Open(kTim);
    if (!source) return state.SkipWithError("TimGM6mb.sf2 not installed");
    // These pointers are borrowed from `source`, which must outlive every export below.
    std::vector<RPresetData*> all;
    for (auto& p : source->AllPresets)
        all.push_back(p.get());
    const std::string folder = "/tmp/tv_bench_preset_files";
    double peakRatio = 0;
    for (auto _ : state) {
        // Starts each round with an empty folder, so files left by an earlier run can't meet the
        // new ones.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The peak is reset and the live bytes are noted just before the export, so the already
        // loaded bank is subtracted. Growth of 9 MB over a 6 MB bank file would give 1.5, against
        // a target of at most 2.
        bench::ResetHeapPeak();
        const long long before = bench::HeapLiveBytes();
        const int saved = ExportPresets(*source, all, folder, true, {});
        // `SkipWithError` doesn't leave the body: the ratio is still computed, and the loop ends
        // at its next test.
        if (saved != int(all.size())) state.SkipWithError("not every preset was saved");
        peakRatio = double(bench::HeapPeakBytes() - before) / double(fs::file_size(kTim));
    }
    fs::remove_all(folder);
    state.counters["peak_per_bank_size"] = peakRatio;
}
BENCHMARK(BM_ExportAllTimGM6mbPresets)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CopyTwentyFluidPresetsWithReuse(benchmark::State& state) {
    auto source = Open(kFluid);
    if (!source) return state.SkipWithError("FluidR3_GM.sf2 not installed");
    std::vector<RPresetData*> twenty;
    // Takes every fifth preset and wraps round at the end of the list. With 100 presets the
    // indices are 0, 5, up to 95; with 60, i = 12 gives 0 again and presets repeat. An empty list
    // never reaches the remainder, since the size test fails first.
    for (size_t i = 0; i < 20 && i < source->AllPresets.size(); ++i)
        twenty.push_back(source->AllPresets[i * 5 % source->AllPresets.size()].get());
    for (auto _ : state) {
        state.PauseTiming();
        // Every round copies into a newly opened model. In a used one the reuse would find what
        // the round before had copied, and less work would be measured.
        auto target = Open(kTim);
        state.ResumeTiming();
        // Created anew for each round, so no answer carries over from the copy before.
        PresetCopyAnswers answers;
        RPresetData* last = nullptr;
        CopyPresetList(*target, twenty, {true, true, collide::NextBank}, answers, last);
        state.PauseTiming();
        // Frees the model while the clock is stopped, so its destruction isn't counted.
        target.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyTwentyFluidPresetsWithReuse)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FluidPresetListText(benchmark::State& state) {
    auto bank = Open(kFluid);
    if (!bank) return state.SkipWithError("FluidR3_GM.sf2 not installed");
    // Both steps are timed: collecting the lines from the bank and turning them into the file's
    // bytes.
    for (auto _ : state)
        benchmark::DoNotOptimize(PresetListFileBytes(PresetListLines(*bank)));
}
BENCHMARK(BM_FluidPresetListText)->Unit(benchmark::kMillisecond);

} // namespace
