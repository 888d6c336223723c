// Reverbs and equalizer on 2048-frame blocks at 44.1 kHz; items are frames.
#include "engine/effects/comb_reverb.h"
#include "engine/effects/equalizer.h"
#include "engine/effects/plate_reverb.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Measures two reverbs and the equalizer by calling Process again and again on one pair of channel
// buffers. The effect is set up before the timed loop, and the buffers must hold kFrames samples
// each. Except in the silent-tail case nothing refills them, so what one pass leaves there is the
// input of the next.
constexpr int kFrames = 2048;

struct Block {
    std::vector<float> l, r;
    Block() : l(kFrames), r(kFrames) {
        // Both channels get the same sine; at 0.031 radians a frame its period is about 203
        // frames, so a block holds some ten periods.
        for (int i = 0; i < kFrames; ++i)
            l[i] = r[i] = float(8000 * std::sin(i * 0.031));
    }
};

void BM_PlateReverb(benchmark::State& state) {
    tv::engine::TMVerb verb;
    verb.SetRateAndSize(44100, kFrames);
    verb.SelectProgram(4);
    Block b;
    for (auto _ : state) {
        verb.Process(b.l.data(), b.r.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PlateReverb);

// A tail decaying into silence must not slow down (no denormals).
void BM_PlateReverbSilentTail(benchmark::State& state) {
    tv::engine::TMVerb verb;
    verb.SetRateAndSize(44100, kFrames);
    verb.SelectProgram(4);
    Block b;
    // One loud block, outside the timing, gives the reverb a tail to decay.
    verb.Process(b.l.data(), b.r.data());
    std::vector<float> l(kFrames), r(kFrames);
    for (auto _ : state) {
        // Process works in these buffers, so they are zeroed on each pass; otherwise the reverb
        // would be fed its own output and not silence.
        std::fill(l.begin(), l.end(), 0.0f);
        std::fill(r.begin(), r.end(), 0.0f);
        verb.Process(l.data(), r.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
// The fixed count makes every machine cover the same stretch of the decay: 1300 x 2048 = 2,662,400
// frames.
BENCHMARK(BM_PlateReverbSilentTail)->Iterations(1300); // about 60 s of audio

// Arg: 1 the combs in 16 lanes where the CPU has them, 0 in 4.
void BM_CombReverb(benchmark::State& state) {
    tv::engine::TfReeverb verb;
    verb.UseWideLanes(state.range(0) != 0);
    verb.SetSampleRate(44100);
    verb.SetAmount(60);
    verb.SetDamp(0.1f);
    // Process takes only the two pointers, so the block length goes in here and must not exceed
    // the buffers.
    verb.sampleframes = kFrames;
    Block b;
    for (auto _ : state) {
        verb.Process(b.l.data(), b.r.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_CombReverb)->Arg(1)->Arg(0);

void BM_Equalizer(benchmark::State& state) {
    tv::engine::TEqualizer eq;
    eq.Init(-1);
    int8_t gains[10] = {3, -2, 5, 0, 1, -4, 6, 2, -1, 3};
    eq.CreateBands(44100, kFrames, gains);
    Block b;
    for (auto _ : state) {
        eq.Process(b.l.data(), b.r.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_Equalizer);

} // namespace
