// The effect stages of a render: reverb then equalizer on 16 channels and the master, alone on
// blocks (items are frames of one output block) and inside a whole song render to a 16-bit
// WAV file with TimGM6mb.sf2, against the same render without effects (the figure to compare
// is the ratio of the two render times); and the example song with the reverb a song's open
// switches on, against its dry render and beside FluidSynth's reverb on and off.
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "engine/effects/comb_reverb.h"
#include "engine/effects/equalizer.h"
#include "engine/effects/output_effects.h"
#include "engine/effects/reverb_instances.h"
#include "engine/effects/reverb_settings.h"
#include "engine/engine_host.h"
#include "engine/render/headless_sounds.h"
#include "engine/render/render.h"
#include "engine/voice/lookup_tables.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace tv;

constexpr int kFrames = 2048;
constexpr int kChannels = 16;

struct Blocks {
    std::vector<std::vector<float>> l, r;
    Blocks() : l(kChannels + 1, std::vector<float>(kFrames)), r(l) {
        for (int c = 0; c <= kChannels; ++c)
            for (int i = 0; i < kFrames; ++i)
                l[size_t(c)][size_t(i)] = r[size_t(c)][size_t(i)] =
                    float(4000 * std::sin(i * 0.013 * (c + 1)));
    }
};

// Reverb (model 0 comb, 1 plate) and a ten-band curve on every output, or everything off.
void SetEffects(int model, bool on) {
    engine::ReverbModel() = model;
    engine::LiveValues().ReverbModel = model;
    for (int index = -1; index < 64; ++index) {
        engine::ReverbSettings(index) = {.Amount = 30,
                                         .Room = 3,
                                         .Width = 80,
                                         .Damping = 20,
                                         .Model = model ? 4 : 0,
                                         .Enabled = on};
        engine::TEqualizer& eq = engine::Equalizers()[size_t(index + 1)];
        eq.Enabled = on;
        for (int band = 0; band < engine::TEqualizer::kBands; ++band)
            eq.SetGain(int8_t(band), int8_t(band % 3 == 0 ? 3 : -2));
    }
}

// Arg: 0 comb reverb, 1 plate reverb.
void BM_EffectStagesAllOutputs(benchmark::State& state) {
    SetEffects(int(state.range(0)), true);
    engine::PrepareOutputEffects(44100, kFrames);
    Blocks b;
    for (auto _ : state) {
        for (int index = -1; index < kChannels; ++index)
            engine::ProcessOutputEffects(index, b.l[size_t(index + 1)].data(),
                                         b.r[size_t(index + 1)].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    SetEffects(0, false);
    engine::ResetOutputEffects();
}
BENCHMARK(BM_EffectStagesAllOutputs)->Arg(0)->Arg(1);

class QuietHost : public engine::EngineHost {
public:
    engine::RenderSettings Settings;
    void FillRenderSettings(engine::RenderSettings& s) override { s = Settings; }
    void StatusText(int, const std::string&) override {}
    void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
};

// A typical song: 16 tracks, one note at a time per channel, 20 seconds at 120 BPM.
void BuildSong() {
    SongGlobals& song = Song();
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->PPQN = 480;
    song.CurrentTempo = 500000;
    song.PlayRangeStart = song.PlayRangeStop = 0;
    std::mt19937 rng(7);
    int32_t end = 0;
    for (int t = 1; t <= kChannels; ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        track = TrackInfoRec{};
        track.MidiChnl = int8_t(t - 1);
        track.Progs.resize(1);
        track.Progs[0].DefPreset = uint8_t((t * 8) % 128);
        for (int32_t when = 0; when < 20 * 2 * 480;) {
            TrackDataRec e;
            e.When = when;
            e.Ctrl = kNoteOn;
            e.Note = uint8_t(t == 10 ? std::array{36, 38, 42, 46}[rng() % 4] : 48 + rng() % 25);
            e.Vel = uint8_t(60 + rng() % 50);
            e.Chnl = track.MidiChnl;
            e.Trck = uint16_t(t);
            e.NLength = std::array{120, 240, 480}[rng() % 3];
            track.Data.push_back(e);
            ++track.NumNotes;
            when += e.NLength;
            end = std::max(end, when);
        }
    }
    song.NumTracks = song.NumMidiTracks = kChannels;
    song.MidiIO->lastNoteEnd = song.MidiIO->FullStopWhen = end;
}

// Arg 0: effects off (-1) or on with model 0 comb / 1 plate; one render to a WAV file per
// iteration.
void BM_SongRenderToWav(benchmark::State& state) {
    const std::string sf2 = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(sf2, false, false);
    if (!bank || bank->AllPresets.empty()) {
        state.SkipWithError("TimGM6mb.sf2 is not installed");
        return;
    }
    engine::Init_4();
    BuildSong();
    engine::PlayTracksFromBank(*bank);
    const int mode = int(state.range(0));
    SetEffects(std::max(mode, 0), mode >= 0);
    QuietHost host;
    const std::string out =
        (std::filesystem::temp_directory_path() / "tonvale_effects_bench.wav").string();
    host.Settings.OutputFileName = out;
    engine::SetEngineHost(&host);
    for (auto _ : state) {
        engine::TRender::Start(false, true, false)->Wait();
    }
    engine::SetEngineHost(nullptr);
    SetEffects(0, false);
    for (int t = 1; t <= kChannels; ++t)
        Song().TrackInfo[size_t(t)] = TrackInfoRec{};
    Song().NumTracks = Song().NumMidiTracks = 0;
    std::filesystem::remove(out);
}
BENCHMARK(BM_SongRenderToWav)
    ->Arg(-1)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reverb a song's open gives every output (the comb model with the main output's
// settings, its combs in 16 lanes where the CPU has them or in 4), or every output dry.
void OpenReverbs(bool on, bool wide = true) {
    engine::ReverbModel() = 0;
    engine::LiveValues().ReverbModel = 0;
    for (int index = -1; index < 64; ++index) {
        engine::ReverbSettings(index) = {
            .Amount = 60, .Room = 3, .Width = 80, .Damping = 10, .Enabled = on};
        engine::CombReverb(index).UseWideLanes(wide);
        engine::Equalizers()[size_t(index + 1)].Enabled = false;
    }
}

// Wall and CPU seconds of a run: the CPU time of this process (the render's threads) and of the
// child processes it waited for (the peer), which the load of other programs sways less.
struct Times {
    double Wall = 0, Cpu = 0;
    Times& operator+=(const Times& t) {
        Wall += t.Wall, Cpu += t.Cpu;
        return *this;
    }
};

double CpuSeconds() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
           seconds(children.ru_stime);
}

Times Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    run();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            CpuSeconds() - cpu};
}

// The example song on TimGM6mb to a 16-bit WAV file, dry and with the open's comb reverb on
// every output, one after the other in each iteration; FluidSynth's fast render of the same
// song and bank with its reverb off and on beside them. Counters: the seconds of each and the
// ratios reverb / dry, by wall and by CPU time. Arg: 1 the combs in 16 lanes where the CPU has
// them, 0 in 4.
void BM_ExampleSongOpenReverbs(benchmark::State& state) {
    const std::string sf2 = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    const std::string song = TONVALE_SOURCE_DIR "/examples/example.mid";
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(sf2, false, false);
    if (!bank || bank->AllPresets.empty() || !engine::ReadSongHeadless(song)) {
        state.SkipWithError("TimGM6mb.sf2 is not installed");
        return;
    }
    engine::Init_4();
    engine::PlayTracksFromBank(*bank);
    QuietHost host;
    const std::string out =
        (std::filesystem::temp_directory_path() / "tonvale_effects_bench.wav").string();
    host.Settings.OutputFileName = out;
    engine::SetEngineHost(&host);
    const bool peer = std::system("fluidsynth --version >/dev/null 2>&1") == 0;
    auto fluidsynth = [&](bool reverb) {
        const std::string cmd = "fluidsynth -n -i -q -F '" + out + "' -r 44100 -R " +
                                (reverb ? "1" : "0") + " -C 0 -O s16 -T wav '" + sf2 + "' '" +
                                song + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("fluidsynth failed");
    };
    Times dry, wet, peerDry, peerWet;
    for (auto _ : state) {
        OpenReverbs(false);
        dry += Seconds([] { engine::TRender::Start(false, true, false)->Wait(); });
        OpenReverbs(true, state.range(0) != 0);
        wet += Seconds([] { engine::TRender::Start(false, true, false)->Wait(); });
        if (peer) {
            peerDry += Seconds([&] { fluidsynth(false); });
            peerWet += Seconds([&] { fluidsynth(true); });
        }
    }
    engine::SetEngineHost(nullptr);
    OpenReverbs(false);
    for (TrackInfoRec& track : Song().TrackInfo)
        track = TrackInfoRec{};
    Song().NumTracks = Song().NumMidiTracks = 0;
    std::filesystem::remove(out);
    const double n = double(state.iterations());
    state.counters["dry_s"] = dry.Wall / n;
    state.counters["reverb_s"] = wet.Wall / n;
    state.counters["ratio"] = wet.Wall / dry.Wall;
    state.counters["cpu_ratio"] = wet.Cpu / dry.Cpu;
    if (peer) {
        state.counters["fs_dry_s"] = peerDry.Wall / n;
        state.counters["fs_reverb_s"] = peerWet.Wall / n;
        state.counters["fs_ratio"] = peerWet.Wall / peerDry.Wall;
        state.counters["fs_cpu_ratio"] = peerWet.Cpu / peerDry.Cpu;
    }
}
BENCHMARK(BM_ExampleSongOpenReverbs)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
