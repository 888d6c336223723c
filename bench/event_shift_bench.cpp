// The roll's "Edit track" Move on 16 tracks of 30,000 events (PPQN 480): all events EARLIER
// than bar 100 one bar towards the end, the old events of the destination merged back, with
// each track's undo step and the song's analysis.
#include "bench/multi_track_song.h"
#include "core/song.h"
#include "editors/midi/event_shift_command.h"
#include "editors/midi/midi_edit_model.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

constexpr int kTracks = 16, kEvents = 30000;

void MoveWithMerge(benchmark::State& state) {
    bench::FillMultiTrackSong(kTracks, kEvents, 8);
    MidiEditModel model;
    ShiftCommand c;
    c.AllTracks = true;
    c.Range = ShiftRange::Earlier;
    c.LimitBar = 100;
    c.Amount = {1, 0, 0};
    c.HandleOld = true;
    for (auto _ : state) {
        const ShiftOutcome out = ApplyShift(model, c);
        if (out.Changed.size() != size_t(kTracks)) {
            state.SkipWithError("the move did not change every track");
            break;
        }
        state.PauseTiming();
        for (int t = 1; t <= kTracks; ++t) // the stacks stay one step deep
            Song().TrackInfo[size_t(t)].UndoData.clear();
        bench::FillMultiTrackSong(kTracks, kEvents, 8);
        state.ResumeTiming();
    }
}
BENCHMARK(MoveWithMerge)->Unit(benchmark::kMillisecond);

} // namespace
