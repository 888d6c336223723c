// ReadSf2 + BuildPresets of the Debian GM SoundFonts (no wave data), with the bytes the built
// model holds. Targets: FluidR3_GM.sf2 within 150 ms and 30 MB, TimGM6mb.sf2 within 20 ms.
#include "banks/sf2_reader.h"
#include "bench/heap_meter.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void ReadBank(benchmark::State& state, const char* path) {
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("SoundFont not installed (scripts/packages/banks.txt)");
        return;
    }
    long long modelBytes = 0;
    for (auto _ : state) {
        const long long before = tv::bench::HeapLiveBytes();
        tv::TSf2Riff bank;
        tv::TSf2RawData raw;
        if (!tv::ReadSf2(bank, path, raw)) {
            state.SkipWithError("read failed");
            return;
        }
        tv::BuildPresets(bank, raw);
        modelBytes = tv::bench::HeapLiveBytes() - before;
        benchmark::DoNotOptimize(bank.AllPresets.data());
    }
    state.counters["model_MB"] = static_cast<double>(modelBytes) / (1024.0 * 1024.0);
}

void BM_ReadFluidR3(benchmark::State& state) {
    ReadBank(state, "/usr/share/sounds/sf2/FluidR3_GM.sf2");
}
void BM_ReadTimGM6mb(benchmark::State& state) {
    ReadBank(state, "/usr/share/sounds/sf2/TimGM6mb.sf2");
}

BENCHMARK(BM_ReadFluidR3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTimGM6mb)->Unit(benchmark::kMillisecond);

} // namespace
