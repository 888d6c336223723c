// Start-up cost of the engine tables and the per-sample cost of envelopes, LFOs and band-limited
// interpolation for one voice.
#include "engine/voice/envelope_setters.h"
#include "engine/voice/envelopes.h"
#include "engine/voice/filter_tables.h"
#include "engine/voice/interpolation.h"
#include "engine/voice/lookup_tables.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace tv;

void BM_Init4(benchmark::State& state) {
    for (auto _ : state) {
        engine::Tables().TablesBuilt = false;
        engine::Init_4();
        benchmark::DoNotOptimize(engine::FilterTables().FilterTable_c[96][12008]);
    }
}
BENCHMARK(BM_Init4)->Unit(benchmark::kMillisecond);

void BM_ComputeFilterCoeffs(benchmark::State& state) {
    for (auto _ : state) {
        engine::ComputeFilterCoeffs(44100);
        benchmark::DoNotOptimize(engine::FilterTables().FilterTable_c[96][12008]);
    }
}
BENCHMARK(BM_ComputeFilterCoeffs)->Unit(benchmark::kMillisecond);

// A voice decaying over 10 s with both LFOs and the modulation envelope active, as the voice loop
// steps it, started again when it ends; a block of 2048 samples per iteration.
void BM_EnvelopesAndLfos(benchmark::State& state) {
    engine::Init_4();
    engine::WNoteWaveRec v;
    v.WVolEnv.Attack = v.WVolEnv.Hold = 10;
    v.WVolEnv.Sustain = 0;
    v.WModEnv.Attack = v.WModEnv.Hold = 10;
    v.WModEnv.Sustain = 0;
    engine::SetDecayVolEnv(v, 0, 4000);
    engine::SetDecayModEnv(v, 0, 4000);
    engine::SetVibLFOfactor(v, 0, 0);
    engine::SetModLFOfactor(v, 0, 300);
    v.WModLFOToVolume = state.range(0);
    constexpr uint32_t kBlock = 2048;
    uint32_t j = 0;
    for (auto _ : state) {
        engine::ModEnvPiece piece;
        for (uint32_t n = 0; n < kBlock; ++n, ++j) {
            if (!engine::VolEnvKeyDown(v, j, 1e-6f)) {
                j = 0; // the note starts over
                v.WVolEnvIx = v.WModEnvIx = 0;
            }
            engine::ModEnvKeyDown(v, j, piece);
            engine::VibLfoStep(v, j);
            engine::ModLfoStep(v, j);
        }
        benchmark::DoNotOptimize(&v);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
}
BENCHMARK(BM_EnvelopesAndLfos)->Arg(0)->Arg(60);

// Output samples of band-limited interpolation along a sample (step 0.7 up, 2 down).
void BM_BandLimited(benchmark::State& state) {
    engine::Init_4();
    std::vector<int16_t> data(1 << 16);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = int16_t(std::lrint(12000 * std::sin(i * 0.05)));
    engine::WNoteWaveRec v;
    v.Wave.L = data.data();
    v.WSize = uint32_t(data.size());
    const bool down = state.range(0) != 0;
    const int64_t step = down ? 2 << 15 : 22938; // 0.7 x 32768
    const int64_t end = int64_t(data.size() - 16) << 15;
    int64_t pos = int64_t(16) << 15;
    int sink = 0;
    constexpr int kBlock = 2048;
    for (auto _ : state) {
        for (int n = 0; n < kBlock; ++n) {
            sink += down ? engine::FilterDn(v, pos, false, 16384, 6564, {})
                         : engine::FilterUp(v, pos, false, {});
            pos += step;
            if (pos >= end) pos = int64_t(16) << 15;
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
}
BENCHMARK(BM_BandLimited)->ArgName("down")->Arg(0)->Arg(1);

} // namespace
