// The beat-time table of a song of 20,000 beats (4/4, PPQN 480) whose track 1 holds 5,000
// tempo events: building it, GetTimeArray on the built table (the range times only), and the
// fade-out's start found on the built table (budget 1 ms).
#include "core/track_data.h"
#include "player/beat_time_table.h"
#include "player/fade_out_position.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tv;

constexpr int32_t kPpqn = 480;
constexpr int32_t kBeats = 20000;

std::unique_ptr<SongGlobals> BuildSong() {
    auto song = std::make_unique<SongGlobals>();
    song->MidiIO = std::make_unique<TMidiIO>();
    song->MidiIO->PPQN = kPpqn;
    song->MidiIO->lastNoteEnd = (kBeats - 1) * kPpqn - 1;
    song->NumMidiTracks = song->NumTracks = 1;
    TrackEvents& data = song->TrackInfo[1].Data;
    for (int i = 0; i < 5000; ++i) {
        TrackDataRec e;
        e.When = i * 4 * kPpqn; // one tempo per bar
        e.Ctrl = kMeta;
        e.Note = 0x51;
        e.Tempo = 400000 + (i % 7) * 20000;
        data.push_back(e);
    }
    song->PlayRangeStart = 1000 * kPpqn + 17;
    song->PlayRangeStop = 15000 * kPpqn + 5;
    return song;
}

void BM_BuildBeatTimeTable(benchmark::State& state) {
    auto song = BuildSong();
    BeatTimeTable table;
    for (auto _ : state) {
        table.Clear();
        benchmark::DoNotOptimize(table.GetTimeArray(*song, 1.0f));
    }
    state.counters["beats"] = double(table.Entries().size());
}
BENCHMARK(BM_BuildBeatTimeTable)->Unit(benchmark::kMillisecond);

void BM_GetTimeArrayOnBuiltTable(benchmark::State& state) {
    auto song = BuildSong();
    BeatTimeTable table;
    table.GetTimeArray(*song, 1.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(table.GetTimeArray(*song, 1.0f));
}
BENCHMARK(BM_GetTimeArrayOnBuiltTable)->Unit(benchmark::kMicrosecond);

void BM_FadeOutSec2BBT(benchmark::State& state) {
    auto song = BuildSong();
    BeatTimeTable table;
    table.GetTimeArray(*song, 1.0f);
    double seconds = 10;
    for (auto _ : state) {
        seconds = seconds == 10 ? 30 : 10; // a start in another beat each time
        benchmark::DoNotOptimize(FadeOutSec2BBT(seconds, 44100, *song, table, 1.0f));
    }
}
BENCHMARK(BM_FadeOutSec2BBT)->Unit(benchmark::kMicrosecond);

} // namespace
