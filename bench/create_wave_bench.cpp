// The voice start on a two-zone note with loaded wave data: building and freeing the voices,
// and the counting mode; items are notes.
#include "engine/voice/create_wave.h"
#include "engine/voice/lookup_tables.h"
#include "tests/support/model_bank.h"

#include <benchmark/benchmark.h>

namespace {

// Times CreateWave for note 60 at velocity 100 on a preset whose one layer leads to an instrument
// with two looped splits, panned 200 and -200. TwoZones builds the bank before the loop, so its
// cost is not measured. The first benchmark passes true and frees the voices in every pass, which
// makes their deletion part of the time; the second passes false and frees nothing in its loop.
struct TwoZones {
    tv::test::ModelBank mb;
    tv::RPresetData* preset = nullptr;
    TwoZones() {
        tv::engine::Init_4();
        tv::RSampleData& s = mb.AddSample(20000, 1000, 15000);
        tv::RInstData& inst = mb.AddInstrument({{tv::gen::releaseVolEnv, -1200}});
        tv::test::ModelBank::AddSplit(inst, &s, {{tv::gen::sampleModes, 1}, {tv::gen::pan, 200}});
        tv::test::ModelBank::AddSplit(inst, &s, {{tv::gen::sampleModes, 1}, {tv::gen::pan, -200}});
        preset = &mb.AddPreset();
        tv::test::ModelBank::AddLayer(*preset, &inst);
    }
};

void FreeVoices(tv::TrackDataRec& e) {
    for (tv::engine::WNoteWaveRec* v : e.E->WTRz)
        delete v;
    // The same e goes into the next pass, so no deleted pointer may stay in its list.
    e.E->WTRz.clear();
}

void BM_CreateWave(benchmark::State& state) {
    TwoZones z;
    tv::TrackDataRec e{};
    e.Note = 60;
    e.Vel = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tv::engine::CreateWave(&e, z.preset, true, nullptr));
        FreeVoices(e);
    }
    // FreeVoices leaves the record that holds the list, so it goes once, after the last pass.
    delete e.E;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateWave);

void BM_CreateWaveCount(benchmark::State& state) {
    TwoZones z;
    tv::TrackDataRec e{};
    e.Note = 60;
    e.Vel = 100;
    for (auto _ : state)
        benchmark::DoNotOptimize(tv::engine::CreateWave(&e, z.preset, false, nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateWaveCount);

} // namespace
