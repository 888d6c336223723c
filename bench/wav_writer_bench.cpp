// Throughput of the WAV outputs: block conversion plus the file write per depth, and the
// normalisation pass over a raw float render (bytes/s of raw input).
#include "engine/output/normalize.h"
#include "engine/output/sample_convert.h"
#include "engine/output/wav_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrames = 2048;
constexpr int kBlocks = 215; // ten seconds at 44.1 kHz

std::string Temp(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + name;
}

// The amplitudes bound the peaks at 20000 left and 15000 right, the same figures BM_Normalize
// hands to its job, so change both together. Both vectors must already hold kFrames samples.
void Sine(std::vector<float>& l, std::vector<float>& r) {
    for (uint32_t i = 0; i < kFrames; ++i) {
        l[i] = float(20000 * std::sin(i * 0.05));
        r[i] = float(15000 * std::sin(i * 0.07));
    }
}

void BM_WriteWav(benchmark::State& state) {
    const int depth = int(state.range(0));
    std::vector<float> l(kFrames), r(kFrames);
    Sine(l, r);
    // Sized for the chosen depth, since one byte buffer serves all three converters.
    std::vector<uint8_t> block(tv::engine::BlockBytes(depth, kFrames));
    const std::string name = Temp("bench.wav");
    for (auto _ : state) {
        // A new writer for each pass puts Create and Close inside the measured time, along with
        // the conversion and the block writes.
        tv::engine::WavWriter w;
        w.Create(name, depth, 44100);
        for (int b = 0; b < kBlocks; ++b) {
            if (depth == tv::engine::wdPcm16)
                tv::engine::ConvertBlock16(l.data(), r.data(), kFrames, 1, 1,
                                           reinterpret_cast<int16_t*>(block.data()));
            else if (depth == tv::engine::wdPcm24)
                tv::engine::ConvertBlock24(l.data(), r.data(), kFrames, 1, 1, block.data());
            else
                tv::engine::ConvertBlockFloat(l.data(), r.data(), kFrames, 1, 1, false,
                                              reinterpret_cast<float*>(block.data()));
            w.WriteBlock(block.data(), uint32_t(block.size()));
        }
        w.Close();
    }
    // Counts converted output bytes, so a deeper format moves more bytes for the same number of
    // frames.
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlocks * block.size());
    std::remove(name.c_str());
}
BENCHMARK(BM_WriteWav)
    ->Arg(tv::engine::wdPcm16)
    ->Arg(tv::engine::wdPcm24)
    ->Arg(tv::engine::wdFloat)
    ->Unit(benchmark::kMillisecond);

void BM_Normalize(benchmark::State& state) {
    std::vector<float> l(kFrames), r(kFrames), block(kFrames * 2);
    Sine(l, r);
    tv::engine::ConvertBlockFloat(l.data(), r.data(), kFrames, 1, 1, true, block.data());
    const std::string raw = Temp("bench.wav.raw");
    for (auto _ : state) {
        // Writing the raw input is kept out of the measured time; only the normalisation below is
        // timed.
        state.PauseTiming();
        tv::engine::WavWriter w;
        w.Create(raw, tv::engine::wdFloat, 44100);
        for (int b = 0; b < kBlocks; ++b)
            w.WriteBlock(block.data(), kFrames * 8);
        w.Close();
        state.ResumeTiming();
        tv::engine::NormalizeJob job;
        job.rawName = raw;
        job.output.BitDepth = int(state.range(0));
        // The peaks are given here instead of being measured from the file, so they have to agree
        // with what Sine produced.
        job.peakL = 20000;
        job.peakR = 15000;
        std::string error;
        tv::engine::WriteNormalizedFile(job, error);
    }
    // Counts raw input, 215 * 2048 * 8 = 3522560 bytes per pass whatever the output depth, so the
    // three results compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlocks * kFrames * 8);
    std::remove(Temp("bench.wav").c_str());
}
BENCHMARK(BM_Normalize)
    ->Arg(tv::engine::wdPcm16)
    ->Arg(tv::engine::wdPcm24)
    ->Arg(tv::engine::wdFloat)
    ->Unit(benchmark::kMillisecond);

} // namespace
