// The merge of "Merge/Split tracks": three tracks of 20,000 events each, a third of them on
// ticks the tracks share, merged by tick with exact duplicates dropped.
#include "core/track_combine.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

TrackEvents DrumTrack(uint16_t track, int count) {
    TrackEvents data;
    data.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        TrackDataRec e;
        e.When = i % 3 == 0 ? i * 10 : i * 10 + track;
        e.Ctrl = i % 2 ? kNoteOn : kController;
        e.Chnl = 9;
        e.Note = uint8_t(35 + track);
        e.Vel = uint8_t(i % 128);
        e.NLength = 5;
        e.Trck = track;
        data.push_back(e);
    }
    return data;
}

void BM_CombineThreeTracks(benchmark::State& state) {
    const TrackEvents a = DrumTrack(1, 20000), b = DrumTrack(2, 20000), c = DrumTrack(3, 20000);
    for (auto _ : state) {
        TrackEvents merged = CombineTracks({&a, &b, &c});
        benchmark::DoNotOptimize(merged.data());
    }
    state.SetItemsProcessed(state.iterations() * 60000);
}
BENCHMARK(BM_CombineThreeTracks)->Unit(benchmark::kMillisecond);

// Two identical tracks: every event of the second is a duplicate.
void BM_CombineIdenticalTracks(benchmark::State& state) {
    const TrackEvents a = DrumTrack(1, 30000), copy = a;
    for (auto _ : state) {
        TrackEvents merged = CombineTracks({&a, &copy});
        benchmark::DoNotOptimize(merged.data());
    }
}
BENCHMARK(BM_CombineIdenticalTracks)->Unit(benchmark::kMillisecond);

} // namespace
