// The render's extras on their hot paths: the voice limit before a note-on with 1,000 voices
// sounding, audio-track mixing (items are frames), the final output's frame loop with fade-out
// and metronome click against the plain loop, and a whole test-mode render of a typical song
// (TimGM6mb.sf2) without (0) and with (1) metronome and fade-out.
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "engine/effects/fade_out.h"
#include "engine/engine_host.h"
#include "engine/render/audio_track.h"
#include "engine/render/headless_sounds.h"
#include "engine/render/metronome.h"
#include "engine/render/render.h"
#include "engine/render/voice_limit.h"
#include "engine/voice/lookup_tables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

using namespace tv;
using namespace tv::engine;

// 500 held notes of two voices on two workers, and a new note of two voices: the limit has
// room, so each call recounts and lets the note through (the per-note-on cost).
void BM_CheckNumVoices1(benchmark::State& state) {
    RenderContext ctx;
    PlayNotesWorkers workers(ctx, 2);
    // The first 500 entries become the held notes; the one at index 500 is the candidate and never
    // enters a worker's list.
    std::deque<TrackDataRec> notes(501);
    for (size_t i = 0; i < notes.size(); ++i) {
        notes[i].E = new ExtraEventRec;
        notes[i].E->WKeyState = KEY_DOWN;
        for (int v = 0; v < 2; ++v)
            notes[i].E->WTRz.push_back(new WNoteWaveRec);
        // Even indexes go to worker 0 and odd ones to worker 1, so each holds 250 notes or 500
        // voices. The candidate would bring the total to 1,002, still under the 1,100 passed
        // below.
        if (i < 500) workers.Worker(int(i % 2)).zAllNotes.push_back(&notes[i]);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckNumVoices1(workers, &notes[500], 1100, false));
    workers.DisposeAllNotes();
    // The candidate is in no worker's list, so it needs its own disposal.
    workers.DisposeEvent(&notes[500]);
}
BENCHMARK(BM_CheckNumVoices1);

void BM_AudioTrackMix16Stereo(benchmark::State& state) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/bench_audio_track.wav";
    const uint32_t frames = 1 << 20;
    {
        // The 22 extra samples are 44 bytes, the room HeaderSize skips. They hold the same ramp as
        // the audio, not a real WAV header, so the format fields are set by hand below. The ramp
        // wraps at 16 bits: i = 886 gives 32782, stored as -32754.
        std::vector<int16_t> data(size_t(frames) * 2 + 22);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = int16_t(i * 37);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(data.data(), 2, data.size(), f);
        std::fclose(f);
    }
    AudioTrackRec a;
    a.FileName = path;
    a.HeaderSize = 44;
    a.NumSmpls = int32_t(frames);
    a.typ = 3, a.Bits = 16, a.Chnls = 2;
    if (!OpenAudioTrack(a)) {
        state.SkipWithError("no track file");
        return;
    }
    // Kept so the loop can rewind: the file holds 2^20 / 2048 = 512 blocks, and a run may need
    // more.
    const void* start = a.data;
    std::vector<float> L(2048), R(2048);
    for (auto _ : state) {
        if (!a.Active) a.data = start, a.Active = true;
        MixAudioTrack(a, 0.8f, L.data(), R.data(), 2048);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2048);
    CloseAudioTrack(a);
    std::remove(path.c_str());
}
BENCHMARK(BM_AudioTrackMix16Stereo);

// The final output's frame loop: gains, optional fade step and click, peaks and rounding.
void FinalOutputLoop(benchmark::State& state, bool extras) {
    std::vector<float> L(2048, 1000), R(2048, -1000);
    std::vector<int16_t> out(4096);
    // The events list holds pointers into this vector, so it must not grow or go away while they
    // are in use.
    std::vector<TrackDataRec> recs(2);
    std::vector<TrackDataRec*> events = {&recs[0], &recs[1]};
    TFadeOutNow fade;
    PrepareFadeOut(fade, extras, 44100 * 60, 1.0f, events, 0);
    StartFadeAt(fade, 1, extras, 1.0f);
    MetronomeClick click(44100);
    int block = 0;
    for (auto _ : state) {
        float gain = 1.0f, gainL = 1, gainR = 1, peakL = 0, peakR = 0;
        // A click every 11 blocks is one per 22,528 frames, about 0.51 s at 44,100 Hz, close to a
        // beat at 120 BPM. The first block starts one too.
        if (extras && block++ % 11 == 0) click.Start(10, 100);
        for (int i = 0; i < 2048; ++i) {
            // When StepFade returns false, both channels keep the gain they had.
            if (extras && StepFade(fade, gain)) gainL = gainR = gain;
            float l = gainL * L[size_t(i)], r = gainR * R[size_t(i)];
            // Mixed in after the gains, so the fade does not quieten the click, while the peaks
            // below include it.
            if (extras) click.Mix(uint32_t(i), 0.5f, l, r);
            peakL = std::max(peakL, std::abs(l)), peakR = std::max(peakR, std::abs(r));
            // The clamp comes before the cast because converting a float outside the int16_t range
            // is undefined. The peaks are taken before it and can exceed full scale.
            out[size_t(2 * i)] = int16_t(std::nearbyint(std::clamp(l, -32768.0f, 32767.0f)));
            out[size_t(2 * i + 1)] = int16_t(std::nearbyint(std::clamp(r, -32768.0f, 32767.0f)));
        }
        if (extras) click.BlockDone();
        benchmark::DoNotOptimize(peakL + peakR);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2048);
}
void BM_FinalOutputPlain(benchmark::State& state) {
    FinalOutputLoop(state, false);
}
void BM_FinalOutputFadeAndMetronome(benchmark::State& state) {
    FinalOutputLoop(state, true);
}
BENCHMARK(BM_FinalOutputPlain);
BENCHMARK(BM_FinalOutputFadeAndMetronome);

// Eight tracks of two-beat chords and running eighths over 64 bars at 120 BPM.
class ExtrasHost : public EngineHost {
public:
    bool Extras = false;
    void FillRenderSettings(RenderSettings& s) override {
        s.Metronome = s.MetronomeToFile = Extras;
        s.MetronomeVolIndex = 5;
        s.FadeOut = Extras;
        s.FadeLengthSamples = 44100 * 10;
        // Bar 49 of 64, at 96 s. Ten seconds are five bars at 120 BPM, so the fade spans bars 49
        // to 53.
        s.FadeStartTick = 48 * 1920;
    }
    void StatusText(int, const std::string&) override {}
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
};

void BM_RenderTypicalSong(benchmark::State& state) {
    // Static, so the bank is loaded once and serves both arguments and every repeated call.
    static std::unique_ptr<TSf2Riff> bank =
        TSf2Riff::Create("/usr/share/sounds/sf2/TimGM6mb.sf2", false, false);
    if (!bank || bank->FileType != ftype::Sf2) {
        state.SkipWithError("needs TimGM6mb.sf2");
        return;
    }
    SongGlobals& song = Song();
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->PPQN = 480;
    song.CurrentTempo = 500000;
    song.NumTracks = song.NumMidiTracks = 8;
    for (int t = 1; t <= 8; ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        track = TrackInfoRec{};
        // Track 8 takes channel 9, the General MIDI drum channel counted from zero; the others
        // take 0 to 6.
        track.MidiChnl = int8_t(t == 8 ? 9 : t - 1);
        track.Progs.resize(1);
        track.Progs[0].DefPreset = uint8_t(t * 9);
        // Tracks 1 to 4 get 128 half notes each and tracks 5 to 8 get 512 eighths, 2,560 notes in
        // all. Each lasts a full step, so it ends where the next begins.
        const int step = t <= 4 ? 960 : 240;
        for (int32_t when = 0; when < 64 * 1920; when += step) {
            TrackDataRec e;
            e.When = when;
            e.Ctrl = kNoteOn;
            e.Note = uint8_t(t == 8 ? 36 + (when / 240) % 8 : 40 + t * 4 + (when / step) % 7);
            e.Vel = 90;
            e.Chnl = track.MidiChnl;
            e.Trck = uint16_t(t);
            e.NLength = step;
            track.Data.push_back(e);
        }
    }
    song.MidiIO->lastNoteEnd = song.MidiIO->FullStopWhen = 64 * 1920;
    PlayTracksFromBank(*bank);
    Init_4();
    ExtrasHost host;
    host.Extras = state.range(0) != 0;
    SetEngineHost(&host);
    for (auto _ : state) {
        TRender::Start(true, false, false)->Wait();
    }
    // The host is a local object, so its pointer is withdrawn before it goes out of scope.
    SetEngineHost(nullptr);
}
// Wall time is measured because the calling thread only waits for the render, and its own CPU time
// could miss the work.
BENCHMARK(BM_RenderTypicalSong)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
