// Live engine figures for the low-latency output at 256 frames and 44.1 kHz: one block with 64
// sounding voices rendered back to back (instant null device) as a share of the period, and on
// a JACK dummy server the periods from a MIDI-input note-on to the first period that sounds it.
#include "bench/first_loud_block.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "engine/render_globals.h"
#include "engine/run_state.h"
#include "engine/voice/lookup_tables.h"
#include "platform/audio_null.h"
#include "platform/device_names.h"
#include "platform/midi_in.h"
#include "tests/support/jack_server.h"
#include "tests/support/model_bank.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace tv;
using namespace std::chrono_literals;
constexpr int kPeriod = 256;
constexpr double kRate = 44100;

struct BenchHost : engine::EngineHost {
    // Must be set before the engine is created; it chooses between the speaker device and the
    // low-latency output.
    bool Asio = false;
    void FillRenderSettings(engine::RenderSettings& s) override {
        // The same number goes to the JACK server as its period, so one engine block is one
        // period.
        s.LiveBlockFrames = kPeriod;
        s.UseASIO = Asio;
        s.MidiInputPort0 = 0;
    }
    void ProcessMessages() override {}
};

// A looped tone that sustains.
struct ToneBank {
    ToneBank() {
        RSampleData& s = bank.AddSample(4410, 100, 4000);
        RInstData& inst = bank.AddInstrument();
        // Sample mode 1 is the SoundFont mode that loops continuously, so a held voice does not
        // run out while it is measured.
        test::ModelBank::AddSplit(inst, &s, {{gen::sampleModes, 1}});
        preset = &bank.AddPreset(0, 0);
        test::ModelBank::AddLayer(*preset, &inst);
    }
    test::ModelBank bank;
    RPresetData* preset = nullptr;
};

// A MIDI-input engine with a track on channel 1 that sounds the tone.
struct Scene {
    // The host, the device factory, the MIDI input and the song are in place before Create, which
    // starts the engine. The wait also ends when there is no engine or it has ended, so a caller
    // that can meet a failed start has to check live and Playing itself.
    explicit Scene(bool asio) {
        host.Asio = asio;
        engine::SetEngineHost(&host);
        engine::Init_4();
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
        };
        engine::LiveEngineHooks().OpenMidiIn = ports->Factory();
        Song().NumTracks = Song().NumMidiTracks = 1;
        // Channels count from 0 here, matching the status byte 0x90, a note-on on the first
        // channel.
        Song().TrackInfo[1].MidiChnl = 0;
        Song().TrackInfo[1].Progs.resize(1);
        Song().TrackInfo[1].Progs[0].PPreset = tones.preset;
        live = engine::TRenderLive::Create(engine::PlayModes::LiveMidiInput);
        while (live && !live->Playing() && !live->Ended())
            std::this_thread::sleep_for(1ms);
    }
    ~Scene() {
        // The engine goes first, while the host, ports and preset it uses still exist. The global
        // hooks and the track entry, which holds a pointer into tones, are cleared before the
        // members go.
        live.reset();
        engine::TRenderLive::SetObserver({});
        engine::LiveEngineHooks() = {};
        engine::OutputOptions().SpeakerDevice = {};
        engine::SetEngineHost(nullptr);
        Song().TrackInfo[1] = TrackInfoRec{};
        Song().NumTracks = Song().NumMidiTracks = 0;
    }
    // Counts completed blocks, so one already under way counts as the first. The engine must be
    // running, or the count never gets there.
    void Blocks(int n) const {
        const uint64_t at = live->BlocksRendered();
        while (live->BlocksRendered() < at + uint64_t(n))
            std::this_thread::yield();
    }
    BenchHost host;
    ToneBank tones;
    std::shared_ptr<LoopbackMidiIns> ports = std::make_shared<LoopbackMidiIns>();
    std::unique_ptr<engine::TRenderLive> live;
};

void BM_Block64Voices(benchmark::State& state) {
    Scene scene(false);
    // Keys 30 to 93 are all different, one voice each; the check after the loop confirms that all
    // 64 still sound.
    for (int n = 0; n < 64; ++n)
        scene.ports->Send(0, 0x90, uint8_t(30 + n), 127, 0);
    scene.Blocks(4);
    for (auto _ : state)
        scene.Blocks(1);
    if (engine::RunState().VoiceCount != 64) state.SkipWithError("not 64 voices");
    // The rate is seconds of sound per second of wall time, and inverting it gives the share: a
    // block that takes 1 ms of its 5.8 ms period shows as about 0.17.
    state.counters["share_of_period"] =
        benchmark::Counter(double(state.iterations()) * kPeriod / kRate,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_JackNoteOnToSound(benchmark::State& state) {
    test::JackServer server(0, kPeriod);
    // The wait also ends early if the server process dies, which the second test then tells apart
    // from success.
    if (!test::WaitFor([&] { return !server.Running() || JackServerRunning(); }, 5000ms) ||
        !server.Running()) {
        state.SkipWithError("no JACK server");
        return;
    }
    Scene scene(true);
    if (!scene.live || !scene.live->Playing()) {
        state.SkipWithError("the engine did not start on the JACK server");
        return;
    }
    bench::FirstLoudBlock watch;
    // Binds by declaration order, so the two counters must stay the only members of
    // FirstLoudBlock, in this order.
    auto& [blocks, firstLoud] = watch;
    double sum = 0, worst = 0;
    uint8_t key = 40;
    for (auto _ : state) {
        firstLoud = 0;
        // Taken before the note is sent: with 500 blocks counted and the first loud one being 501,
        // the result is 1 period.
        const uint64_t arrived = blocks.load();
        scene.ports->Send(0, 0x90, key, 127, 0);
        while (firstLoud.load() == 0)
            std::this_thread::yield();
        const double periods = double(firstLoud.load() - arrived);
        sum += periods;
        worst = std::max(worst, periods);
        scene.ports->Send(0, 0x90, key, 0, 0);
        scene.live->AllLiveKeysOff(-1);
        key = key == 80 ? 40 : uint8_t(key + 1);
        // 40 periods are about 0.23 s, for the released note to fade out; a block still loud after
        // the reset would be taken for the next note. This pause is in the benchmark's time, so
        // the counters are the figures to read.
        scene.Blocks(40);
    }
    state.counters["periods_to_sound"] = sum / double(state.iterations());
    state.counters["worst_periods"] = worst;
}

BENCHMARK(BM_Block64Voices)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JackNoteOnToSound)->Iterations(20)->UseRealTime();

} // namespace
