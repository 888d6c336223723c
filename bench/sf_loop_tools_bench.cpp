// "Smooth loop" at the bar's widest setting on 10 s at 44.1 kHz, and "Delete silence" (the
// threshold's proposal and the cut) on 10 minutes whose first second is quiet, once on a
// working wave and once as a sample's first edit, with and without huge pages.
#include "editors/soundfont/loop_tools.h"

#include <benchmark/benchmark.h>

#include <sys/prctl.h>

#include <cmath>
#include <vector>

namespace {

using namespace tv;

std::vector<int16_t> Tone(size_t length, size_t quiet) {
    std::vector<int16_t> wave(length);
    for (size_t j = quiet; j < length; ++j)
        wave[j] = static_cast<int16_t>(std::lround(std::sin(2 * M_PI * 440.0 * j / 44100) * 12000));
    return wave;
}

void BM_SmoothLoop10s(benchmark::State& state) {
    const std::vector<int16_t> wave = Tone(441000, 0);
    for (auto _ : state) {
        auto out = SmoothLoop(wave, 100000, 400000, 1000);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SmoothLoop10s)->Unit(benchmark::kMillisecond);

RSampleDataX TenMinutes() {
    RSampleDataX header;
    header.NumSamples = 44100 * 600;
    header.Startloop = 50000;
    header.Endloop = header.NumSamples - 100;
    return header;
}

// The editor's usual case: the working wave already holds the values and is cut in place.
void BM_DeleteSilence10min(benchmark::State& state) {
    const RSampleDataX header = TenMinutes();
    const std::vector<int16_t> own = Tone(header.NumSamples, 44100);
    TWaveArr working;
    for (auto _ : state) {
        state.PauseTiming();
        working.assign(own.begin(), own.end()); // refills the same memory
        state.ResumeTiming();
        const uint32_t n = ProposedSilence(working, header.NumSamples, std::nullopt, 100);
        WaveEdit edit =
            DeleteSilence(header, std::move(working), own, n, header.Startloop, header.Endloop);
        benchmark::DoNotOptimize(edit.Wave.data());
        working = std::move(edit.Wave);
    }
}
BENCHMARK(BM_DeleteSilence10min)->Unit(benchmark::kMillisecond);

// The first edit of a sample: no working wave yet, so the kept values go to fresh memory
// (advised onto huge pages where the kernel offers them).
void DeleteSilenceFreshCopy(benchmark::State& state) {
    const RSampleDataX header = TenMinutes();
    const std::vector<int16_t> own = Tone(header.NumSamples, 44100);
    for (auto _ : state) {
        const uint32_t n = ProposedSilence(own, header.NumSamples, std::nullopt, 100);
        WaveEdit edit = DeleteSilence(header, {}, own, n, header.Startloop, header.Endloop);
        benchmark::DoNotOptimize(edit.Wave.data());
    }
}

void BM_DeleteSilence10minFreshCopy(benchmark::State& state) {
    DeleteSilenceFreshCopy(state);
}
BENCHMARK(BM_DeleteSilence10minFreshCopy)->Unit(benchmark::kMillisecond);

// The same on a kernel whose huge pages are off: this process is refused them meanwhile.
void BM_DeleteSilence10minFreshCopyNoHugePages(benchmark::State& state) {
    if (::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
        state.SkipWithError("huge pages cannot be refused to this process");
        return;
    }
    DeleteSilenceFreshCopy(state);
    ::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
}
BENCHMARK(BM_DeleteSilence10minFreshCopyNoHugePages)->Unit(benchmark::kMillisecond);

} // namespace
