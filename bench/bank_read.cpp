// ReadSf2 + BuildPresets of the Debian GM SoundFonts (no wave data), with the bytes the built
// model holds. Targets: FluidR3_GM.sf2 within 150 ms and 30 MB, TimGM6mb.sf2 within 20 ms.
#include "banks/sf2_reader.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>

namespace {

std::atomic<long long> liveBytes{0};

} // namespace

// Counts live heap bytes so the model's memory can be reported.
void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

namespace {

void ReadBank(benchmark::State& state, const char* path) {
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("SoundFont not installed (scripts/packages/banks.txt)");
        return;
    }
    long long modelBytes = 0;
    for (auto _ : state) {
        const long long before = liveBytes;
        tv::TSf2Riff bank;
        tv::TSf2RawData raw;
        if (!tv::ReadSf2(bank, path, raw)) {
            state.SkipWithError("read failed");
            return;
        }
        tv::BuildPresets(bank, raw);
        modelBytes = liveBytes - before;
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
