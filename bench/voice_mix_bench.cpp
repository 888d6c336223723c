// The voice loop on the voices a song really has: the notes of the generated example song started
// and released on their tracks' presets of TimGM6mb or FluidR3_GM, the workers rendering every
// piece between two note events, nothing else of the render (no controllers, mixing or output).
// Reports nanoseconds per voice-sample for the scalar loop and each lane kernel: the mix of
// steady, decaying, released, modulation-LFO, moving-filter and paired voices the song produces.
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "engine/render/headless_sounds.h"
#include "engine/render/play_notes.h"
#include "engine/voice/create_wave.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice_settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tv;

enum class Loop { Scalar, Avx2, Avx512 };

// The generated songs, written once into a temporary folder.
std::string SongPath(const std::string& name) {
    // Runs at the first call only and keeps its result for the rest of the process. When the
    // script fails, the folder is an empty path, so every later call returns just the bare file
    // name.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f =
            std::filesystem::temp_directory_path() / "tonvale_bench_voices";
        std::filesystem::create_directories(f);
        const std::string cmd = "python3 '" TONVALE_SOURCE_DIR "/scripts/generate_songs' '" +
                                f.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return std::filesystem::path();
        return f;
    }();
    return (folder / name).string();
}

TSf2Riff* Bank(const std::string& name) {
    // Keeps each loaded bank until the process ends, so the runs that share a bank read it once.
    // The unique_ptr keeps the returned pointer valid when the vector grows. A failed load is not
    // stored and is tried again at the next call.
    static std::vector<std::pair<std::string, std::unique_ptr<TSf2Riff>>> banks;
    for (auto& [n, b] : banks)
        if (n == name) return b.get();
    auto bank = TSf2Riff::Create("/usr/share/sounds/sf2/" + name, false, false);
    if (!bank || bank->FileType != ftype::Sf2) return nullptr;
    banks.emplace_back(name, std::move(bank));
    return banks.back().second.get();
}

// A note start or end at a sample of the song (120 beats per minute).
struct NoteEvent {
    int64_t At;
    bool On;
    // Points into the song's own track data, so the list is usable only while that song stays
    // loaded and its Data vectors are not resized.
    TrackDataRec* E;
    RPresetData* Preset;
};

std::vector<NoteEvent> NoteEvents() {
    const SongGlobals& song = Song();
    // Microseconds per tick, turned into samples at 44.1 kHz. With a PPQN of 480, a tick lasts
    // 1041.67 µs or 45.9375 samples, and a quarter note 22050 samples.
    const double samplesPerTick = 500000.0 / song.MidiIO->PPQN / 1e6 * 44100;
    std::vector<NoteEvent> events;
    for (int t = 1; t <= song.NumTracks; ++t) {
        TrackInfoRec& track = Song().TrackInfo[size_t(t)];
        if (track.Progs.empty() || !track.Progs[0].PPreset) continue;
        for (TrackDataRec& e : track.Data) {
            // A MIDI note-on with velocity 0 is a release, not a start. Ends are taken from
            // NLength instead, so each start kept here adds its own end.
            if (e.Ctrl != kNoteOn || e.Vel == 0) continue;
            const auto at = int64_t(e.When * samplesPerTick);
            const auto end = int64_t((e.When + e.NLength) * samplesPerTick);
            events.push_back({at, true, &e, track.Progs[0].PPreset});
            events.push_back({end, false, &e, nullptr});
        }
    }
    // At the same sample, ends go before starts: when one note stops and another begins at 22050,
    // the first is released before the second gets its voices. Being stable, the sort leaves other
    // ties in track order.
    std::stable_sort(events.begin(), events.end(), [](const NoteEvent& a, const NoteEvent& b) {
        return a.At != b.At ? a.At < b.At : !a.On && b.On;
    });
    return events;
}

void BM_SongVoices(benchmark::State& state, const char* songName, const char* bankName, Loop loop) {
    // A null pointer selects the scalar loop, so a lane loop that found no kernel has to stop
    // below; otherwise it would report scalar times under a lane name.
    const engine::LaneKernels* kernels = nullptr;
    if (loop == Loop::Avx2 && engine::CpuHasAvx2()) kernels = engine::LaneKernelsAvx2();
    if (loop == Loop::Avx512 && engine::CpuHasAvx512()) kernels = engine::LaneKernelsAvx512();
    if (loop != Loop::Scalar && !kernels) {
        state.SkipWithError("this CPU or build has no such kernel");
        return;
    }
    TSf2Riff* bank = Bank(bankName);
    if (!bank || !engine::ReadSongHeadless(SongPath(songName))) {
        state.SkipWithError("needs python3, scripts/generate_songs and the bank");
        return;
    }
    engine::PlayTracksFromBank(*bank);
    // The settings are global, so they are put back to their defaults for each run to measure the
    // same voice model.
    engine::VoiceSettings() = engine::VoiceModelSettings{};
    engine::Init_4();
    const std::vector<NoteEvent> events = NoteEvents();
    double voiceSamples = 0;
    std::vector<float> mixL(engine::kBufferSize), mixR(engine::kBufferSize);
    for (auto _ : state) {
        engine::RenderContext ctx;
        ctx.Lanes = kernels;
        engine::PlayNotesWorkers workers(ctx, 1);
        workers.Controllers().ResetControllers(-1);
        int64_t now = 0;
        int blockPos = 0;
        for (const NoteEvent& ev : events) {
            while (now < ev.At) {
                // A piece ends at the next event or at the end of the buffer, whichever comes
                // first. With a buffer of 1000 samples, blockPos 900 and an event 250 samples
                // away, the pieces are 900 to 1000 and then 0 to 150.
                const int end = int(std::min<int64_t>(engine::kBufferSize, blockPos + ev.At - now));
                int voices = 0;
                // Voices are counted before the piece is rendered, and each counts for the piece's
                // full length. A note may own several, one per entry of WTRz.
                for (const TrackDataRec* e : workers.zAllNotes)
                    if (e && e->E) voices += int(e->E->WTRz.size());
                voiceSamples += double(voices) * (end - blockPos);
                workers.RenderPiece(blockPos, end);
                for (int ch = 0; ch < 16; ++ch) // the song's channels
                    workers.TakeChannelBuffers(ch, mixL.data(), mixR.data(), blockPos, end);
                now += end - blockPos;
                blockPos = end == engine::kBufferSize ? 0 : end;
            }
            if (ev.On) {
                if (engine::CreateWave(ev.E, ev.Preset, true, nullptr) > 0)
                    workers.AddNewNote(ev.E);
                else
                    workers.DisposeEvent(ev.E);
            } else if (ev.E->E) {
                workers.TurnKeyOff(ev.E, true);
            }
        }
        // Rendering stops at the last event, so whatever still sounds then is dropped unmeasured
        // and the next pass starts without notes.
        workers.DisposeAllNotes();
    }
    // An inverted rate is elapsed time divided by voice-samples. The value is in seconds, so
    // nanoseconds come from the unit prefix the console prints. UseRealTime makes it wall-clock
    // time.
    state.counters["ns_per_voice_sample"] =
        benchmark::Counter(voiceSamples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["voice_samples"] = voiceSamples / double(state.iterations());
}

void Register() {
    const struct {
        const char* Name;
        Loop L;
    } loops[] = {{"scalar", Loop::Scalar}, {"avx2", Loop::Avx2}, {"avx512", Loop::Avx512}};
    for (const char* bank : {"TimGM6mb.sf2", "FluidR3_GM.sf2"})
        for (const auto& l : loops)
            benchmark::RegisterBenchmark(
                (std::string("BM_ExampleSongVoices/") + bank + "/" + l.Name).c_str(),
                [bank, l](benchmark::State& s) { BM_SongVoices(s, "example.mid", bank, l.L); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
}

// Initialising this constant runs Register before main, so the benchmarks exist by the time the
// library looks for them. The comma expression only supplies a value to store.
const int registered = (Register(), 0);

} // namespace
