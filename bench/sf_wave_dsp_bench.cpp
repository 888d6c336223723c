// The wave editor's sound tools on generated piano-like tones at 44.1 kHz: `CalcFFT` with the
// fundamental on 131072 values, `ApplyEQ` and the one-key-up pitch change on 10 s.
#include "editors/soundfont/equalizer.h"
#include "editors/soundfont/pitch_change.h"
#include "editors/soundfont/root_key_detect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace tv;

// Sums eight harmonics of 220.5 Hz, each with amplitude 1/k. At 44.1 kHz one period is exactly 200
// values.
std::vector<int16_t> Tone(size_t length) {
    std::vector<int16_t> wave(length);
    for (size_t j = 0; j < length; ++j) {
        double v = 0;
        for (int k = 1; k <= 8; ++k)
            v += std::sin(2 * M_PI * 220.5 * k * j / 44100) / k;
        // The sum of the eight sines stays below 1.86, so the scaled value stays below about
        // 22,300 and fits into 16 bits without clipping.
        wave[j] = static_cast<int16_t>(std::lround(v * 12000));
    }
    return wave;
}

void BM_CalcFFT131072(benchmark::State& state) {
    const std::vector<int16_t> wave = Tone(131072);
    PitchSource s;
    s.Wave = wave;
    // The length is passed separately from the wave and has to agree with it.
    s.NumSamples = static_cast<uint32_t>(wave.size());
    s.SampleRate = 44100;
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcFFT(s).FFTFreq);
}
BENCHMARK(BM_CalcFFT131072)->Unit(benchmark::kMillisecond);

void BM_ApplyEQ10s(benchmark::State& state) {
    const std::vector<int16_t> wave = Tone(441000);
    // Kept outside the loop, so later rounds hand over the vector the round before has filled. The
    // input is const and thus the same each time.
    std::vector<int16_t> out;
    // Mixes raised, lowered and untouched bands: only the first, fourth and last gains differ from
    // 0.
    const EqGains gains = {3, 0, 0, -2, 0, 0, 0, 6};
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyEQ(wave, gains, EqNormalize::Maximum, out));
}
BENCHMARK(BM_ApplyEQ10s)->Unit(benchmark::kMillisecond);

void BM_PitchOneKeyUp10s(benchmark::State& state) {
    const std::vector<int16_t> wave = Tone(441000);
    PitchPlan plan;
    // The plan is made once, before the loop, so only the resampling itself is measured. Keys 61
    // and 60 are one key apart.
    PlanPitchChange(PitchLengthFactor(61, 60, 0), static_cast<uint32_t>(wave.size()), plan);
    for (auto _ : state)
        benchmark::DoNotOptimize(ResampleWave(wave, plan).size());
}
BENCHMARK(BM_PitchOneKeyUp10s)->Unit(benchmark::kMillisecond);

} // namespace
