// The event list's search on one track of 200,000 events (PPQN 480): notes a sixteenth apart
// over 32 keys with a controller after every fourth. "Find" for every note (rows with their
// note-off rows), and "Replace all" of the velocity over the 10,000 rows of one key.
#include "bench/event_list_track.h"
#include "core/song.h"
#include "editors/midi/event_find.h"
#include "editors/midi/event_replace.h"
#include "editors/midi/event_rows.h"
#include "editors/midi/midi_edit_model.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

void BuildTrack() {
    bench::FillEventListTrack(32);
}

void BM_FindAllNotes(benchmark::State& state) {
    BuildTrack();
    MidiEditModel model;
    EventRows rows;
    const FindCriteria notes = MakeFindCriteria(SearchKind::Notes, 0, true, 0, true, 0, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.BuildFound(model, 1, notes));
    state.counters["rows"] = rows.Count();
}
BENCHMARK(BM_FindAllNotes)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllWithoutPrompts(benchmark::State& state) {
    BuildTrack();
    MidiEditModel model;
    EventRows rows;
    // Key 40: 5,000 notes and their note-off rows.
    const FindCriteria key = MakeFindCriteria(SearchKind::Notes, 40, false, 0, true, 0, true);
    rows.BuildFound(model, 1, key);
    const ReplaceValues velocity{0, true, 90, false, 0, true};
    int replaced = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            replaced = ReplaceAll(model, rows, 0, SearchKind::Notes, velocity, false, {}));
    state.counters["rows"] = rows.Count();
    state.counters["replaced"] = replaced;
}
BENCHMARK(BM_ReplaceAllWithoutPrompts)->Unit(benchmark::kMillisecond);

} // namespace
