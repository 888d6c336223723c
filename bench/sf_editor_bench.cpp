// The SoundFont editor on FluidR3_GM.sf2 (about 140 MB): opened into an empty tab with its trees,
// file information and statistics (target 1 s; FluidSynth loading the same file in the same run
// as the peer, reported as a ratio), the heap its trees take beyond the bank model (target
// 20 MB), and the Presets branch rebuilt (target 50 ms). Save through the editor (write,
// reopen, re-point, rebuild): TimGM6mb 1 s, FluidR3_GM 6 s with at most one model's heap beyond
// the writer's peak; a snapshot of an edited FluidR3_GM 1 s. Offscreen platform.
#include "banks/save_hooks.h"
#include "banks/sf2_pool.h"
#include "bench/heap_meter.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/ui_host.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace tv;

const char* kBank = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

QApplication& App() {
    static int argc = 1;
    static char name[] = "sf_editor";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

SfEditorHost Host(TSf2Pool& pool) {
    SfEditorHost host;
    host.ProgramFolder = "/tmp/tv_sf_editor_bench/";
    host.UserFolder = "/tmp/tv_sf_editor_bench/";
    std::filesystem::create_directories(host.ProgramFolder);
    host.Pool = &pool;
    return host;
}

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenFluidR3IntoEmptyTab(benchmark::State& state) {
    App();
    if (!std::filesystem::exists(kBank)) return state.SkipWithError("FluidR3_GM.sf2 not installed");
    const bool peer = std::system("fluidsynth --version >/dev/null 2>&1") == 0;
    double ours = 0, theirs = 0, treeMB = 0;
    for (auto _ : state) {
        TSf2Pool pool;
        TBrelundForm editor(Host(pool));
        const long long before = bench::HeapLiveBytes();
        ours += Seconds([&] {
            if (!editor.OpenSoundFont(kBank, false)) state.SkipWithError("open failed");
        });
        const long long openBytes = bench::HeapLiveBytes() - before;
        // The bank model alone, read the same way: what is left is the trees' and the pages'.
        const long long modelStart = bench::HeapLiveBytes();
        auto model = TSf2Riff::Create(kBank, false, false);
        const long long modelBytes = bench::HeapLiveBytes() - modelStart;
        treeMB = double(openBytes - modelBytes) / (1024.0 * 1024.0);
        if (peer)
            theirs += Seconds([] {
                std::system(
                    (std::string("fluidsynth -n -i -q '") + kBank + "' >/dev/null 2>&1").c_str());
            });
    }
    state.counters["open_s"] = ours / double(state.iterations());
    state.counters["trees_MB"] = treeMB;
    if (peer) state.counters["ratio_to_fluidsynth"] = ours / theirs;
}

void BM_RebuildFluidR3Presets(benchmark::State& state) {
    App();
    if (!std::filesystem::exists(kBank)) return state.SkipWithError("FluidR3_GM.sf2 not installed");
    TSf2Pool pool;
    TBrelundForm editor(Host(pool));
    if (!editor.OpenSoundFont(kBank, false)) return state.SkipWithError("open failed");
    for (auto _ : state)
        editor.BuildPresetNode(nullptr);
}

// A copy of the bank opened into the editor, changed, and saved under its own name.
void SaveThroughEditor(benchmark::State& state, const char* source) {
    App();
    if (!std::filesystem::exists(source)) return state.SkipWithError("bank not installed");
    const std::string copy = "/tmp/tv_sf_editor_bench/Saved.sf2";
    std::filesystem::create_directories("/tmp/tv_sf_editor_bench");
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    BankSaveHooks().MessageAt = [](const MessageRequest&, TDlgPos) { return int(mrNo); };
    double seconds = 0, peakMB = 0, modelMB = 0;
    for (auto _ : state) {
        TSf2Pool pool;
        TBrelundForm editor(Host(pool));
        if (!editor.OpenSoundFont(copy, false)) return state.SkipWithError("open failed");
        editor.GetCurrSf2()->Sf2File->FChanged = true;
        const long long before = bench::HeapLiveBytes();
        bench::ResetHeapPeak();
        seconds += Seconds([&] { editor.Save1Click(); });
        peakMB = double(bench::HeapPeakBytes() - before) / (1024.0 * 1024.0);
        const long long modelStart = bench::HeapLiveBytes();
        auto model = TSf2Riff::Create(copy, false, false);
        modelMB = double(bench::HeapLiveBytes() - modelStart) / (1024.0 * 1024.0);
    }
    state.counters["save_s"] = seconds / double(state.iterations());
    state.counters["peak_MB"] = peakMB;
    state.counters["model_MB"] = modelMB;
}

void BM_SaveTimGM6mbThroughEditor(benchmark::State& state) {
    SaveThroughEditor(state, "/usr/share/sounds/sf2/TimGM6mb.sf2");
}

void BM_SaveFluidR3ThroughEditor(benchmark::State& state) {
    SaveThroughEditor(state, kBank);
}

// A snapshot of FluidR3_GM with one preset renamed, under a plain name (a unique name waits a
// second by design).
void BM_SnapshotEditedFluidR3(benchmark::State& state) {
    App();
    if (!std::filesystem::exists(kBank)) return state.SkipWithError("FluidR3_GM.sf2 not installed");
    const std::string copy = "/tmp/tv_sf_editor_bench/Snapped.sf2";
    std::filesystem::copy_file(kBank, copy, std::filesystem::copy_options::overwrite_existing);
    TSf2Pool pool;
    TBrelundForm editor(Host(pool));
    if (!editor.OpenSoundFont(copy, false)) return state.SkipWithError("open failed");
    editor.ActionNamed("UniqueSnapshots1")->setChecked(false);
    TSf2Riff& bank = *editor.GetCurrSf2()->Sf2File;
    bank.AllPresets[0]->PresetName = "Edited";
    bank.FChanged = true;
    for (auto _ : state)
        editor.btnSaveSnapClick();
}

BENCHMARK(BM_OpenFluidR3IntoEmptyTab)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RebuildFluidR3Presets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTimGM6mbThroughEditor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveFluidR3ThroughEditor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SnapshotEditedFluidR3)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
