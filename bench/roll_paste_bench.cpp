// The piano roll's paste on one track of 50,000 events (PPQN 480, the event-list benchmarks'
// notes with a controller after every fourth): a copy of 2,000 such events pasted 50 times bar
// after bar, with its undo step, bulk insert and analysis; and the parse of a clipboard text of
// 500,000 events (about 10 MB).
#include "bench/event_list_track.h"
#include "core/song.h"
#include "editors/midi/clipboard_events.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/roll_paste.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

// The first events of a track of that many.
TrackEvents Events(int count) {
    bench::FillEventListTrack(32, count);
    return Song().TrackInfo[1].Data;
}

void BM_Paste2000x50(benchmark::State& state) {
    const TrackEvents source = Events(2000);
    MidiEditModel model;
    PasteRequest request;
    request.Track = 1;
    request.Cursor = 480 * 4 * 10;
    request.Repeats = 50;
    for (auto _ : state) {
        state.PauseTiming();
        bench::FillEventListTrack(32, 50000);
        state.ResumeTiming();
        PasteIntoSong(model, source, 480, request);
    }
    state.counters["events"] = double(Song().TrackInfo[1].Data.size());
}
BENCHMARK(BM_Paste2000x50)->Unit(benchmark::kMillisecond);

void BM_ParseClipboard500000(benchmark::State& state) {
    const std::string text = ClipboardTextOf(Events(500000), 480);
    size_t events = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(events = ParseClipboardText(text, 960).Events.size());
    state.counters["bytes"] = double(text.size());
    state.counters["events"] = double(events);
}
BENCHMARK(BM_ParseClipboard500000)->Unit(benchmark::kMillisecond);

} // namespace
