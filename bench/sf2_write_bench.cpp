// SaveSoundFont of copies of the Debian GM SoundFonts (read once, written each iteration), with
// the peak heap bytes the save takes beyond the bank. Targets: FluidR3_GM.sf2 within 4 s and
// extra memory at most the longest sample + 1 MB ("extra_MB" against "longest_MB" + 1);
// TimGM6mb.sf2 within 150 ms.
#include "banks/sf2_reader.h"
#include "banks/sf2_writer.h"
#include "bench/heap_meter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

void WriteBank(benchmark::State& state, const char* path) {
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("SoundFont not installed (scripts/packages/banks.txt)");
        return;
    }
    tv::TSf2Riff bank;
    tv::TSf2RawData raw;
    if (!tv::ReadSf2(bank, path, raw)) {
        state.SkipWithError("read failed");
        return;
    }
    tv::BuildPresets(bank, raw);
    uint32_t longest = 0;
    for (const auto& s : bank.AllSamples)
        longest = std::max(longest, s->NumSamples);
    const char* tmp = std::getenv("TMPDIR");
    const std::string target = std::string(tmp ? tmp : "/tmp") + "/bench_sf2_write.sf2";
    long long extra = 0;
    for (auto _ : state) {
        const long long before = tv::bench::HeapLiveBytes();
        tv::bench::ResetHeapPeak();
        std::string name = target;
        bool asSnapshot = false;
        if (tv::SaveSoundFont(bank, name, false, true, false, false, asSnapshot) != 0) {
            state.SkipWithError("save failed");
            break;
        }
        extra = std::max(extra, tv::bench::HeapPeakBytes() - before);
    }
    std::filesystem::remove(target);
    state.counters["extra_MB"] = static_cast<double>(extra) / (1024.0 * 1024.0);
    state.counters["longest_MB"] = 2.0 * longest / (1024.0 * 1024.0);
}

void BM_WriteFluidR3(benchmark::State& state) {
    WriteBank(state, "/usr/share/sounds/sf2/FluidR3_GM.sf2");
}
void BM_WriteTimGM6mb(benchmark::State& state) {
    WriteBank(state, "/usr/share/sounds/sf2/TimGM6mb.sf2");
}

BENCHMARK(BM_WriteFluidR3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteTimGM6mb)->Unit(benchmark::kMillisecond);

} // namespace
