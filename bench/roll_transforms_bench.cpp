// The piano roll's batch commands on big songs (PPQN 480), with their undo steps and the
// analysis after them: the quantize ("Closest" to a sixteenth, lengths resized) of one track of
// 100,000 notes off the grid, and the stretch by 2 of all 16 tracks of a 500,000-event song
// with its tempos and markers.
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/note_quantize.h"
#include "editors/midi/time_transforms.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tv;

void NewSong(int tracks) {
    SongGlobals& song = Song();
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->PPQN = song.MidiIO->PPQNorig = 480;
    song.NumMidiTracks = song.NumTracks = tracks;
    song.CurrentTempo = 500000;
    for (int t = 1; t <= tracks; ++t) {
        TrackInfoRec& ti = song.TrackInfo[size_t(t)];
        ti.Data.clear();
        ti.UndoData.clear();
        ti.MidiChnl = ti.DefMidiChnl = int8_t(t % 16);
    }
}

TrackDataRec Note(int32_t when, int key, int32_t length) {
    TrackDataRec ev;
    ev.When = when;
    ev.Ctrl = kNoteOn;
    ev.Note = uint8_t(key);
    ev.Vel = 100;
    ev.NLength = length;
    return ev;
}

// Notes a little off a sixteenth grid, of lengths near the standard ones; a few triplets.
TrackEvents OffGridNotes(int count) {
    TrackEvents data;
    data.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        data.push_back(Note(i * 120 + (i * 37) % 50, 36 + i % 60, 60 + (i * 53) % 400));
    return data;
}

void BM_QuantizeTrack(benchmark::State& state) {
    NewSong(1);
    const TrackEvents notes = OffGridNotes(100000);
    MidiEditModel model;
    QuantizeOptions options;
    options.Resolution = 120;
    options.Direction = SnapDirection::Closest;
    for (auto _ : state) {
        state.PauseTiming();
        TrackInfoRec& ti = Song().TrackInfo[1];
        ti.Data = notes;
        ti.UndoData.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(QuantizeTrack(model, 1, options));
    }
    state.counters["notes"] = double(notes.size());
}
BENCHMARK(BM_QuantizeTrack)->Unit(benchmark::kMillisecond);

void BM_StretchSong(benchmark::State& state) {
    constexpr int kTracks = 16, kPerTrack = 500000 / kTracks;
    NewSong(kTracks);
    for (int t = 1; t <= kTracks; ++t) {
        TrackEvents& data = Song().TrackInfo[size_t(t)].Data;
        data.reserve(kPerTrack);
        for (int i = 0; i < kPerTrack; ++i) {
            if (t == 1 && i % 1000 == 0) {
                TrackDataRec tempo;
                tempo.When = i * 120;
                tempo.Ctrl = kMeta;
                tempo.Note = 0x51;
                tempo.Chnl = -1;
                tempo.Tempo = 500000 + i;
                data.push_back(tempo);
            } else {
                data.push_back(Note(i * 120, 40 + i % 40, 110));
            }
        }
    }
    MidiEditModel model;
    float amount = 2;
    for (auto _ : state) {
        state.PauseTiming();
        for (int t = 1; t <= kTracks; ++t)
            Song().TrackInfo[size_t(t)].UndoData.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(StretchTracks(model, 1, {amount, true, true}));
        amount = 1 / amount; // back and forth: the ticks stay in range
    }
    state.counters["events"] = kTracks * kPerTrack;
}
BENCHMARK(BM_StretchSong)->Unit(benchmark::kMillisecond);

} // namespace
