// The event list on one track of 200,000 events (PPQN 480): notes a sixteenth apart with a
// controller after every fourth, so that the rows hold 200,000 events and the notes' note-off
// rows. Building the rows (every kind shown), one cell's text (the data column of a controller
// deep in the track), and the text export of every row.
#include "bench/event_list_track.h"
#include "core/song.h"
#include "editors/midi/event_list_export.h"
#include "editors/midi/event_rows.h"
#include "editors/midi/event_texts.h"
#include "editors/midi/midi_edit_model.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

void BuildTrack() {
    bench::FillEventListTrack(40);
}

void BM_BuildRows(benchmark::State& state) {
    BuildTrack();
    MidiEditModel model;
    EventRows rows;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.Build(model, 1, {}));
    state.counters["rows"] = rows.Count();
}
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMillisecond);

void BM_OneCell(benchmark::State& state) {
    BuildTrack();
    MidiEditModel model;
    EventRows rows;
    rows.Build(model, 1, {});
    const int row = rows.Count() / 2 + 3;
    for (auto _ : state) {
        const auto ev = rows.Event(model, row);
        benchmark::DoNotOptimize(
            EventCellText(1, *ev, rows.Row(row).Index, EventColumn::Data, false));
    }
}
BENCHMARK(BM_OneCell)->Unit(benchmark::kMicrosecond);

void BM_ExportText(benchmark::State& state) {
    BuildTrack();
    MidiEditModel model;
    EventRows rows;
    EventKindFilter noNoteOffs;
    noNoteOffs.NoteOff = false; // 200,000 rows
    rows.Build(model, 1, noNoteOffs);
    for (auto _ : state)
        benchmark::DoNotOptimize(EventListText(model, rows, false));
    state.counters["rows"] = rows.Count();
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

} // namespace
