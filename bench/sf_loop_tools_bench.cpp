// "Smooth loop" at the bar's widest setting on 10 s at 44.1 kHz, and "Delete silence" (the
// threshold's proposal and the cut) on 10 minutes whose first second is quiet.
#include "editors/soundfont/loop_tools.h"

#include <benchmark/benchmark.h>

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

void BM_DeleteSilence10min(benchmark::State& state) {
    const uint32_t count = 44100 * 600;
    const std::vector<int16_t> wave = Tone(count, 44100);
    RSampleDataX header;
    header.NumSamples = count;
    header.Startloop = 50000;
    header.Endloop = count - 100;
    for (auto _ : state) {
        const uint32_t n = ProposedSilence(wave, count, std::nullopt, 100);
        WaveEdit edit = DeleteSilence(header, wave, n, header.Startloop, header.Endloop);
        benchmark::DoNotOptimize(edit);
    }
}
BENCHMARK(BM_DeleteSilence10min)->Unit(benchmark::kMillisecond);

} // namespace
