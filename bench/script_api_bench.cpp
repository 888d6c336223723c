// A script walks a track of 200,000 events (notes and controllers) with RMidiData, sets the
// velocity of every note and moves one event's time, so the disposal's UpdateTrack re-sorts
// the whole track. The time is that of one run of the script.
#include "core/song.h"
#include "core/song_document.h"
#include "options/script/api_registration.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

constexpr int kEvents = 200000;

void FillTrack() {
    SongGlobals& song = Song();
    song.MidiIO = std::make_unique<TMidiIO>();
    song.NumMidiTracks = song.NumTracks = 1;
    TrackEvents& data = song.TrackInfo[1].Data;
    data.clear();
    for (int i = 0; i < kEvents; ++i) {
        TrackDataRec e;
        e.When = i / 2 * 24;
        e.Ctrl = i % 4 == 3 ? kController : kNoteOn;
        e.Note = uint8_t(i % 4 == 3 ? 7 : 60 + i % 12);
        e.Vel = 100;
        e.NLength = 20;
        data.push_back(e);
    }
}

void BM_ScriptApiSetEveryVelocity(benchmark::State& state) {
    ScriptApiHost host;
    script::ScriptRunState run;
    SongDocument doc;
    ScriptApiContext context{run, doc, host};
    script::Engine engine;
    RegisterScriptApi(engine, context);
    if (auto e = engine.compile("unit B; interface procedure Main; implementation\n"
                                "procedure Main;\nvar m: RMidiData;\nbegin\n"
                                "  if m.GetFirstEvent(1, 0) > 0 then begin\n"
                                "    m.AbsTickTime := 1;\n"
                                "    repeat\n"
                                "      if m.IsNote then m.Velocity := 33;\n"
                                "    until not m.GetNextEvent;\n"
                                "  end;\nend;\nend.")) {
        state.SkipWithError(e->message.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        FillTrack();
        state.ResumeTiming();
        if (auto e = engine.run("Main")) state.SkipWithError(e->message.c_str());
    }
    if (Song().TrackInfo[1].Data[1].Vel != 33) state.SkipWithError("velocity not set");
}
BENCHMARK(BM_ScriptApiSetEveryVelocity)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
