// The MIDI edit model on a song of 100,000 notes (PPQN 480), either in one track or spread
// over 16 tracks of 6,250: moving a note with its undo step (CreateUndoData, RepositionEvent,
// the track's analysis) as the first step of the track and on a stack of earlier steps,
// undoing it, and inserting 10,000 events at once.
#include "bench/heap_meter.h"
#include "bench/multi_track_song.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/track_undo.h"

#include <benchmark/benchmark.h>


namespace {

using namespace tv;

constexpr int kEvents = 100000;

// Fills the song's tracks with notes a sixteenth apart; tracks = 1 or 16.
void BuildSong(int tracks) {
    bench::FillMultiTrackSong(tracks, kEvents / tracks, 0);
}

// Moves a note of track 1 back and forth, each move with its undo step; the stack is emptied
// whenever it holds stackLimit steps.
void NoteMoves(benchmark::State& state, size_t stackLimit) {
    BuildSong(int(state.range(0)));
    MidiEditModel model;
    TrackInfoRec& track = Song().TrackInfo[1];
    const int middle = int(track.Data.size() / 2);
    int32_t shift = 1000;
    const long long heapBefore = bench::HeapLiveBytes();
    for (auto _ : state) {
        CreateUndoData(model, 1);
        track.Data[size_t(middle)].When += shift;
        benchmark::DoNotOptimize(model.RepositionEvent(1, middle, false));
        shift = -shift;
        if (track.UndoData.size() >= stackLimit) {
            state.PauseTiming();
            track.UndoData.clear();
            state.ResumeTiming();
        }
    }
    // What the stack holds at the end, against whole copies (100,000 x 48 bytes a step).
    if (track.UndoData.empty()) return;
    state.counters["steps"] = double(track.UndoData.size());
    state.counters["stack_MB"] = double(bench::HeapLiveBytes() - heapBefore) / 1e6;
}

// The first step of the track (after an open or a save).
void BM_NoteMoveWithUndoStep(benchmark::State& state) {
    NoteMoves(state, 1);
}
BENCHMARK(BM_NoteMoveWithUndoStep)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// In an editing session: the track already holds the steps of the earlier moves, so each new
// step shares the blocks those moves left alone.
void BM_NoteMoveOnUndoStack(benchmark::State& state) {
    NoteMoves(state, 100);
}
BENCHMARK(BM_NoteMoveOnUndoStack)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_Undo(benchmark::State& state) {
    BuildSong(int(state.range(0)));
    MidiEditModel model;
    for (auto _ : state) {
        state.PauseTiming();
        CreateUndoData(model, 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(UndoTrack(model, 1));
    }
}
BENCHMARK(BM_Undo)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_BulkInsert10000(benchmark::State& state) {
    BuildSong(int(state.range(0)));
    MidiEditModel model;
    TrackEvents added;
    for (int i = 0; i < 10000; ++i) {
        TrackDataRec e;
        e.When = (i * 7919) % (kEvents * 120 / int(state.range(0)));
        e.Ctrl = kController;
        e.Note = 7;
        e.Vel = uint8_t(i % 128);
        added.push_back(e);
    }
    const TrackEvents original = Song().TrackInfo[1].Data;
    for (auto _ : state) {
        state.PauseTiming();
        Song().TrackInfo[1].Data = original;
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.InsertEvents(1, added));
    }
}
BENCHMARK(BM_BulkInsert10000)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
