// UseRecording on 16 recorded channels of 50,000 events each (notes a note-on and note-off
// 60 ms apart, controllers between), mixed into 16 tracks of 50,000 notes each at PPQN 480:
// the undo step of each track, the conversion with note pairing, the time-ordered merge and
// the analysis of the song, with the program's heap policy. The aim is under 100 ms.
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/recorded_events.h"
#include "platform/allocator_policy.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tv;

constexpr int kChannels = 16;
constexpr int kEvents = 50000;

void BuildSong() {
    SongGlobals& song = Song();
    for (int t = 1; t <= 255; ++t)
        DefaultTrack(t);
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->PPQN = 480;
    song.CurrentTempo = 500000;
    song.NumMidiTracks = song.NumTracks = kChannels;
    for (int t = 1; t <= kChannels; ++t) {
        TrackInfoRec& ti = song.TrackInfo[size_t(t)];
        ti.MidiChnl = ti.DefMidiChnl = int8_t(t - 1);
        ti.Data.reserve(kEvents);
        for (int i = 0; i < kEvents; ++i) {
            TrackDataRec e;
            e.When = i * 60;
            e.Ctrl = kNoteOn;
            e.Chnl = ti.MidiChnl;
            e.Note = uint8_t(40 + i % 40);
            e.Vel = 100;
            e.NLength = 50;
            e.Trck = uint16_t(t);
            ti.Data.push_back(e);
        }
    }
}

RecordedLists BuildRecording() {
    RecordedLists lists;
    for (auto& list : lists) {
        list.reserve(kEvents);
        for (int i = 0; list.size() < size_t(kEvents); ++i) {
            const uint32_t ms = uint32_t(i) * 125;
            const uint8_t key = uint8_t(48 + i % 24);
            list.push_back({kNoteOn, key, 90, ms});
            list.push_back({0x80, key, 0, ms + 60});
            if (i % 4 == 0) list.push_back({kController, 7, uint8_t(i % 128), ms + 70});
        }
        list.resize(size_t(kEvents));
    }
    return lists;
}

void BM_UseRecordingMix(benchmark::State& state) {
    KeepFreedHeapInProcess();
    const RecordedLists recording = BuildRecording();
    MidiEditModel model;
    RecordingChoice choice;
    choice.Taken.fill(true);
    choice.Use = RecordingUse::Mix;
    // One untimed run grows the heap as a running program's has grown; the loop measures the
    // steady state.
    BuildSong();
    RecordedLists warm = recording;
    UseRecording(model, warm, choice);
    for (auto _ : state) {
        state.PauseTiming();
        BuildSong();
        RecordedLists lists = recording;
        state.ResumeTiming();
        benchmark::DoNotOptimize(UseRecording(model, lists, choice));
    }
    state.SetItemsProcessed(state.iterations() * kChannels * kEvents);
}
BENCHMARK(BM_UseRecordingMix)->Unit(benchmark::kMillisecond);

} // namespace
