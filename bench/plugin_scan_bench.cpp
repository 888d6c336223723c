// Scanning a folder of real VST 2 libraries (TONVALE_SCAN_FOLDER, else /usr/lib/vst) into a
// fresh registry: in the program's own process, and through the probe in the bridge program;
// then a rescan of the same folder, whose listed libraries are neither loaded nor probed.
#include "vst/registry/plugin_registry.h"
#include "vst/vst_host.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Folder() {
    const char* folder = std::getenv("TONVALE_SCAN_FOLDER");
    return folder ? folder : "/usr/lib/vst";
}

std::string FreshIni() {
    const fs::path ini = fs::temp_directory_path() / ("tonvale_scan_" + std::to_string(getpid()));
    fs::remove(ini);
    return ini.string();
}

// probed: the bridge program is found beside the program; otherwise no probe can start and
// every library opens in-process.
void Scan(benchmark::State& state, bool probed, bool rescan) {
    if (!fs::is_directory(Folder())) {
        state.SkipWithError("no plug-in folder");
        return;
    }
    tv::TfVSTHost& host = tv::fVSTHost();
    host.FormCreate();
    host.SetSampleRate(44100);
    host.SetBlockSize(2048);
    host.ProgramFolder =
        probed ? fs::path(TONVALE_BRIDGE_PATH).parent_path().string() : "/nonexistent";
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string ini = FreshIni();
        tv::TPluginRegistry registry(ini);
        if (rescan) registry.PopulateNew(Folder(), false, nullptr, tv::kScanBoth);
        state.ResumeTiming();
        registry.PopulateNew(Folder(), false, nullptr, tv::kScanBoth);
        listed = registry.NumVSTeffs() + registry.NumVSTInst();
        fs::remove(ini);
    }
    state.counters["listed"] = listed;
    host.FormDestroy();
}

void BM_ScanInProcess(benchmark::State& state) {
    Scan(state, false, false);
}
void BM_ScanProbed(benchmark::State& state) {
    Scan(state, true, false);
}
void BM_RescanListed(benchmark::State& state) {
    Scan(state, true, true);
}

BENCHMARK(BM_ScanInProcess)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanProbed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RescanListed)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
