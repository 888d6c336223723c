// Wave data and modulator lists of TimGM6mb.sf2. Targets: loading all wave data within 60 ms
// (warm cache); the three modulator collectors within 300 ns per split with no heap
// allocation (counted: "heap_allocs" must be 0).
#include "banks/modulator_queries.h"
#include "banks/sf2_riff.h"
#include "bench/heap_meter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

// Both benchmarks open the bank through OpenTim and return early when it gives nullptr. One frees
// the waves with the timer paused and times only the loading; the other flattens presets, layers
// and splits into a list of zones, then runs the three collectors on one zone per iteration. The
// counters are filled after the loops, so their cost is not timed.
const char* const kTimGm6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// When this returns nullptr, the state already carries its error, so callers just return. A failed
// read shows in FileType, not in the pointer.
std::unique_ptr<tv::TSf2Riff> OpenTim(benchmark::State& state) {
    if (!std::filesystem::exists(kTimGm6mb)) {
        state.SkipWithError("TimGM6mb not installed (scripts/packages/banks.txt)");
        return nullptr;
    }
    auto bank = tv::TSf2Riff::Create(kTimGm6mb, false, false);
    if (bank->FileType != tv::ftype::Sf2) {
        state.SkipWithError("read failed");
        return nullptr;
    }
    return bank;
}

void BM_LoadAllWavesTimGM6mb(benchmark::State& state) {
    auto bank = OpenTim(state);
    if (!bank) return;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& s : bank->AllSamples)
            s->FreeWave();
        state.ResumeTiming();
        for (auto& s : bank->AllSamples)
            bank->GetRSampleDataWav(s.get());
    }
    long long bytes = 0;
    for (auto& s : bank->AllSamples)
        bytes += s->Wave() ? static_cast<long long>(s->Wave()->size() * 2) : 0;
    state.counters["wave_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Borrowed pointers into the bank's layer and split vectors, valid only while the bank lives and
// those vectors keep their elements.
struct Zone {
    const tv::RPresetLayersData* layer;
    const tv::RPresetLayersData* globalLayer;
    const tv::RInstGenList* split;
    const tv::RInstGenList* globalSplit;
};

void BM_ModulatorCollectorsPerSplit(benchmark::State& state) {
    auto bank = OpenTim(state);
    if (!bank) return;
    std::vector<Zone> zones;
    for (const auto& p : bank->AllPresets)
        for (size_t l = 1; l < p->Layers.size(); ++l) {
            const tv::RInstData* inst = p->Layers[l].Inst;
            if (!inst) continue;
            // Entry 0 is passed as the global split, so an instrument with 5 entries gives 4 zones
            // per layer that uses it.
            for (size_t s = 1; s < inst->SplitIGENs.size(); ++s)
                zones.push_back(
                    {&p->Layers[l], &p->Layers[0], &inst->SplitIGENs[s], &inst->SplitIGENs[0]});
        }
    tv::TPCCModulatorArray presetMods, velocityMods, controllerMods;
    size_t i = 0;
    // Read after the zone list is built, so its push_back calls stay out of the count.
    const long long before = tv::bench::HeapAllocations();
    for (auto _ : state) {
        const Zone& z = zones[i];
        if (++i == zones.size()) i = 0;
        benchmark::DoNotOptimize(tv::GetPresetModulators(*z.layer, presetMods, z.globalLayer));
        benchmark::DoNotOptimize(tv::GetVelocityModulators(*z.split, velocityMods, z.globalSplit));
        benchmark::DoNotOptimize(
            tv::GetControllerModulators(*z.split, controllerMods, z.globalSplit));
    }
    // A total over all iterations, not an average, so even one allocation shows.
    state.counters["heap_allocs"] = static_cast<double>(tv::bench::HeapAllocations() - before);
    state.counters["splits"] = static_cast<double>(zones.size());
}

BENCHMARK(BM_LoadAllWavesTimGM6mb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModulatorCollectorsPerSplit)->Unit(benchmark::kNanosecond);

} // namespace
