// The effect stages of a render block: reverb then equalizer on 16 channels and the master,
// against the same blocks without effects; items are frames of one output block.
#include "engine/equalizer.h"
#include "engine/output_effects.h"
#include "engine/reverb_settings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kFrames = 2048;
constexpr int kChannels = 16;

struct Blocks {
    std::vector<std::vector<float>> l, r;
    Blocks() : l(kChannels + 1, std::vector<float>(kFrames)), r(l) {
        for (int c = 0; c <= kChannels; ++c)
            for (int i = 0; i < kFrames; ++i)
                l[size_t(c)][size_t(i)] = r[size_t(c)][size_t(i)] =
                    float(4000 * std::sin(i * 0.013 * (c + 1)));
    }
};

void SetEffects(int model, bool on) {
    tv::ReverbModel() = model;
    for (int index = -1; index < kChannels; ++index) {
        auto& rev = tv::ReverbSettings(index);
        rev = {.Amount = 30, .Room = 3, .Width = 80, .Damping = 20, .Enabled = on};
        auto& eq = tv::Equalizers()[size_t(index + 1)];
        eq.Enabled = on;
        for (int band = 0; band < 10; ++band)
            eq.SetGain(int8_t(band), int8_t(band % 3 == 0 ? 3 : -2));
    }
    tv::PrepareOutputEffects(44100, kFrames);
}

// Arg 0: comb reverb; 1: plate reverb.
void BM_EffectStagesAllOutputs(benchmark::State& state) {
    SetEffects(int(state.range(0)), true);
    Blocks b;
    for (auto _ : state) {
        for (int index = -1; index < kChannels; ++index)
            tv::ProcessOutputEffects(index, b.l[size_t(index + 1)].data(),
                                     b.r[size_t(index + 1)].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    SetEffects(0, false);
    tv::ResetOutputEffects();
}
BENCHMARK(BM_EffectStagesAllOutputs)->Arg(0)->Arg(1);

} // namespace
