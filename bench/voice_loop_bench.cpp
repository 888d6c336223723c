// Voice loop throughput: 256 voices of a looped mono sample in sustain with vibrato depth at
// 44.1 kHz on one worker (quadratic with and without filter, band-limited at step 0.7, linked
// stereo pairs), more voices on 1, 2 and 4 workers, and heap allocations per piece.
#include "bench/heap_meter.h"
#include "core/song.h"
#include "engine/render/play_notes.h"
#include "engine/voice/create_wave.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice_settings.h"
#include "tests/support/model_bank.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <memory>
#include <numbers>

namespace {

using namespace tv;

enum class Kind { Quadratic, QuadraticFiltered, BandLimited, Linked };

// A looped 1000-point sine sample with loaded data.
RSampleData& SineSample(test::ModelBank& bank, uint32_t rate, uint16_t type) {
    auto s = std::make_unique<RSampleData>();
    auto data = std::make_unique<TWaveArr>(1000);
    for (size_t i = 0; i < data->size(); ++i)
        (*data)[i] = int16_t(12000 * std::sin(2 * std::numbers::pi * double(i) / 100));
    s->NumSamples = 1000;
    s->Startloop = 100;
    s->Endloop = 1000;
    s->SampleRate = rate;
    s->OriginalKey = 60;
    s->SampleType = type;
    s->SetWave(std::move(data));
    bank.Bank().AllSamples.push_back(std::move(s));
    return *bank.Bank().AllSamples.back();
}

// A render with `voices` sounding notes on 16 channels, past their attack.
struct Scene {
    Scene(Kind kind, int voices, int workers, const engine::LaneKernels* kernels) {
        ctx.Lanes = kernels;
        engine::VoiceSettings() = engine::VoiceModelSettings{};
        engine::Init_4();
        Song().NumTracks = 1;
        Song().TrackInfo[1] = TrackInfoRec{};
        Song().TrackInfo[1].PerfectPitch = kind == Kind::BandLimited ? 1 : 0;
        // Band-limited: a sample rate that gives step 0.7 at the root key.
        const uint32_t rate = kind == Kind::BandLimited ? 30870 : 44100;
        RSampleData& left = SineSample(bank, rate, kind == Kind::Linked ? smpl::Left : smpl::Mono);
        RInstData& inst = bank.AddInstrument();
        test::GenList gens = {{gen::sampleModes, 1}, {gen::vibLfoToPitch, 40}};
        test::GenList filtered = {{gen::sampleModes, 1},
                                  {gen::vibLfoToPitch, 40},
                                  {gen::initialFilterFc, 9000},
                                  {gen::initialFilterQ, 100}};
        RInstGenList& split = test::ModelBank::AddSplit(
            inst, &left, kind == Kind::QuadraticFiltered ? filtered : gens);
        if (kind == Kind::Linked) split.LinkedSample = &SineSample(bank, rate, smpl::Right);
        preset = &bank.AddPreset(0, 0);
        test::ModelBank::AddLayer(*preset, &inst);

        workersSet = std::make_unique<engine::PlayNotesWorkers>(ctx, workers);
        workersSet->Controllers().ResetControllers(-1);
        for (int n = 0; n < voices; ++n) {
            TrackDataRec& e = events.emplace_back();
            e.Ctrl = kNoteOn;
            e.Chnl = int8_t(n % 16);
            e.Note = uint8_t(kind == Kind::BandLimited ? 60 : 48 + n % 25);
            // Velocity 127: the default velocity-to-cut-off modulator leaves the filter off.
            e.Vel = 127;
            e.Trck = 1;
            engine::CreateWave(&e, preset, true, nullptr);
            workersSet->AddNewNote(&e);
        }
        for (int i = 0; i < 4; ++i)
            Piece();
    }
    ~Scene() {
        workersSet.reset();
        Song().TrackInfo[1] = TrackInfoRec{};
        Song().NumTracks = 0;
    }

    void Piece() {
        workersSet->RenderPiece(0, engine::kBufferSize);
        for (int ch = 0; ch < 16; ++ch)
            workersSet->TakeChannelBuffers(ch, mixL.data(), mixR.data(), 0, engine::kBufferSize);
    }

    test::ModelBank bank;
    RPresetData* preset = nullptr;
    engine::RenderContext ctx;
    std::deque<TrackDataRec> events;
    std::unique_ptr<engine::PlayNotesWorkers> workersSet;
    std::array<float, engine::kBufferSize> mixL{}, mixR{};
};

// The voice loop a benchmark runs: the scalar loop or a lane kernel.
enum class Loop { Scalar, Avx2, Avx512 };

// The kernels of a loop, or false when this CPU or build has none.
bool KernelsOf(Loop loop, const engine::LaneKernels*& kernels) {
    kernels = nullptr;
    if (loop == Loop::Avx2 && engine::CpuHasAvx2()) kernels = engine::LaneKernelsAvx2();
    if (loop == Loop::Avx512 && engine::CpuHasAvx512()) kernels = engine::LaneKernelsAvx512();
    return loop == Loop::Scalar || kernels;
}

void Run(benchmark::State& state, Kind kind, int voices, int workers, Loop loop = Loop::Scalar) {
    const engine::LaneKernels* kernels = nullptr;
    if (!KernelsOf(loop, kernels)) {
        state.SkipWithError("this CPU or build has no such kernel");
        return;
    }
    Scene scene(kind, voices, workers, kernels);
    // Allocations over pieces in steady state, outside the benchmark's own bookkeeping.
    const long long before = bench::HeapAllocations();
    for (int i = 0; i < 20; ++i)
        scene.Piece();
    const long long allocated = bench::HeapAllocations() - before;
    for (auto _ : state) {
        scene.Piece();
        benchmark::DoNotOptimize(scene.mixL.data());
    }
    state.SetItemsProcessed(state.iterations() * voices * engine::kBufferSize);
    state.counters["allocs_per_piece"] = double(allocated) / 20;
    state.counters["ns_per_voice_sample"] =
        benchmark::Counter(double(state.iterations()) * voices * engine::kBufferSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (scene.workersSet->CountNotes() != voices) state.SkipWithError("a voice ended");
}

void BM_QuadraticFiltered(benchmark::State& s, Loop loop) {
    Run(s, Kind::QuadraticFiltered, 256, 1, loop);
}
void BM_QuadraticNoFilter(benchmark::State& s, Loop loop) {
    Run(s, Kind::Quadratic, 256, 1, loop);
}
void BM_BandLimitedStep07(benchmark::State& s) {
    Run(s, Kind::BandLimited, 256, 1);
}
void BM_StereoLinked(benchmark::State& s) {
    Run(s, Kind::Linked, 256, 1);
}
void BM_Workers(benchmark::State& s) {
    Run(s, Kind::QuadraticFiltered, 1024, int(s.range(0)));
}

// The work runs on the worker threads: real time is the measure.
BENCHMARK_CAPTURE(BM_QuadraticFiltered, scalar, Loop::Scalar)->UseRealTime();
BENCHMARK_CAPTURE(BM_QuadraticFiltered, avx2, Loop::Avx2)->UseRealTime();
BENCHMARK_CAPTURE(BM_QuadraticFiltered, avx512, Loop::Avx512)->UseRealTime();
BENCHMARK_CAPTURE(BM_QuadraticNoFilter, scalar, Loop::Scalar)->UseRealTime();
BENCHMARK_CAPTURE(BM_QuadraticNoFilter, avx2, Loop::Avx2)->UseRealTime();
BENCHMARK_CAPTURE(BM_QuadraticNoFilter, avx512, Loop::Avx512)->UseRealTime();
BENCHMARK(BM_BandLimitedStep07)->UseRealTime();
BENCHMARK(BM_StereoLinked)->UseRealTime();
BENCHMARK(BM_Workers)->Arg(1)->Arg(2)->Arg(4)->UseRealTime();

} // namespace
