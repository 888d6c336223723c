// Piano roll chord and keyboard figures: reading a chord file of 50 groups of 20 chords, and a
// keyboard-strip press (engine check and note queued, then its release) on a running engine.
#include "core/song.h"
#include "editors/midi/chord_file.h"
#include "editors/midi/ui/keyboard_preview.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "engine/voice/lookup_tables.h"
#include "platform/audio_null.h"
#include "platform/format.h"
#include "tests/support/model_bank.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace tv;

void BM_LoadChordFile1000(benchmark::State& state) {
    const std::string file =
        (std::filesystem::temp_directory_path() / "tonvale_bench_chords.txt").string();
    {
        // The inner block closes the stream, which flushes the text to disk before the first Load
        // reads it.
        std::ofstream out(file);
        for (int g = 0; g < 50; ++g) {
            out << Format("[Group %d]\n", g);
            // The second number runs from 1 to 11 and the third from 5 to 11; for c = 12 the line
            // reads "Chord 12=0,2,10,12,24".
            for (int c = 0; c < 20; ++c)
                out << Format("Chord %d=0,%d,%d,%d,%d\n", c, 1 + c % 11, 5 + c % 7, 12, 24);
        }
    }
    for (auto _ : state) {
        ChordLibrary library; // a new library reads the file every time
        benchmark::DoNotOptimize(library.Load(file));
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadChordFile1000)->Unit(benchmark::kMillisecond);

// The least the engine needs from a host here: a live block of 1024 frames, and no message
// handling while it waits.
struct QuietHost : engine::EngineHost {
    void FillRenderSettings(engine::RenderSettings& s) override { s.LiveBlockFrames = 1024; }
    void ProcessMessages() override {}
};

void BM_KeyPressQueuesItsNote(benchmark::State& state) {
    QuietHost host;
    // The engine is handed a pointer to a local object, so it is set back to nullptr before this
    // function returns.
    engine::SetEngineHost(&host);
    engine::Init_4();
    test::ModelBank bank;
    RSampleData& sample = bank.AddSample(4410, 100, 4000);
    RInstData& inst = bank.AddInstrument();
    test::ModelBank::AddSplit(inst, &sample, {{54, 1}});
    RPresetData& preset = bank.AddPreset(0, 0);
    test::ModelBank::AddLayer(preset, &inst);
    Song().NumTracks = Song().NumMidiTracks = 1;
    TrackInfoRec& track = Song().TrackInfo[1];
    track.MidiChnl = 0;
    track.Progs.resize(1);
    // The song is global but the preset belongs to the local bank, so the track must be reset
    // before the bank goes out of scope.
    track.Progs[0].PPreset = &preset;
    // A null device in instant mode stands in for the speaker, so the run needs no sound hardware.
    engine::OutputOptions().SpeakerDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
    };
    // The engine is owned here, and the preview reaches it through a hook that returns the address
    // of this pointer. It is declared before the preview so that it outlives it.
    std::unique_ptr<engine::TRenderLive> live;
    KeyboardPreview preview;
    preview.hooks.LiveSlot = [&live] { return &live; };
    // Starts the engine outside the measured time; the Start inside the loop then only finds it
    // running.
    preview.Start();
    for (auto _ : state) {
        preview.Start();
        preview.PlayNote(1, 60, 100);
        // Velocity 0 is the release of the key pressed just before, so no pass leaves a note held.
        preview.PlayNote(1, 60, 0);
    }
    // The engine is stopped and destroyed first, while the track, preset and sample it plays from
    // still exist; only then are the song, the device factory and the host taken back.
    live->Stop();
    live.reset();
    track = TrackInfoRec{};
    Song().NumTracks = Song().NumMidiTracks = 0;
    engine::OutputOptions().SpeakerDevice = {};
    engine::SetEngineHost(nullptr);
}
BENCHMARK(BM_KeyPressQueuesItsNote)->Unit(benchmark::kMicrosecond);

} // namespace
