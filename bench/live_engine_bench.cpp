// Live engine figures: time per 1024-frame block with 128 and 512 sounding voices (as a share of
// the block's duration), the linear voice loop's voice-samples per second, heap allocations per
// block once notes sound, how many blocks a queued note-on needs to sound, and the round trip of
// an editor's bank write through the gate while the engine plays in real time.
#include "banks/zone_edits.h"
#include "bench/first_loud_block.h"
#include "bench/heap_meter.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "engine/render/play_notes.h"
#include "engine/render_globals.h"
#include "engine/run_state.h"
#include "engine/voice/create_wave.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice_settings.h"
#include "platform/audio_null.h"
#include "tests/support/model_bank.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <numbers>
#include <thread>

namespace {

using namespace tv;
constexpr int kBlock = 1024;
constexpr double kRate = 44100;

// A looped 1000-point sine in a one-zone preset that sustains at full level.
struct SineBank {
    SineBank() {
        auto s = std::make_unique<RSampleData>();
        auto data = std::make_unique<TWaveArr>(1000);
        for (size_t i = 0; i < data->size(); ++i)
            (*data)[i] = int16_t(12000 * std::sin(2 * std::numbers::pi * double(i) / 100));
        s->NumSamples = 1000;
        s->Startloop = 100;
        s->Endloop = 1000;
        s->SampleRate = 44100;
        s->OriginalKey = 60;
        s->SampleType = smpl::Mono;
        s->SetWave(std::move(data));
        bank.Bank().AllSamples.push_back(std::move(s));
        RInstData& inst = bank.AddInstrument();
        test::ModelBank::AddSplit(inst, bank.Bank().AllSamples.back().get(),
                                  {{gen::sampleModes, 1}, {gen::vibLfoToPitch, 40}});
        preset = &bank.AddPreset(0, 0);
        test::ModelBank::AddLayer(*preset, &inst);
    }
    test::ModelBank bank;
    RPresetData* preset = nullptr;
};

// The engine's settings: 1024-frame blocks, the rest as the options start.
struct BenchHost : engine::EngineHost {
    void FillRenderSettings(engine::RenderSettings& s) override { s.LiveBlockFrames = kBlock; }
    void ProcessMessages() override {}
};

// A running keyboard engine with `voices` notes sounding.
struct LiveScene {
    explicit LiveScene(int voices, NullAudioDevice::Mode mode = NullAudioDevice::Mode::Instant) {
        engine::SetEngineHost(&host);
        engine::Init_4();
        Song().NumTracks = Song().NumMidiTracks = 0;
        engine::OutputOptions().SpeakerDevice = [mode] {
            return std::make_unique<NullAudioDevice>(mode);
        };
        live = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboard);
        while (live && !live->Playing())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine::TCreateWaveEx sound;
        sound.Preset = sines.preset;
        for (int n = 0; n < voices; ++n)
            live->PlayOneNote(sound, n / 64, 0, 127, 30 + n % 64);
        const uint64_t at = live->BlocksRendered();
        while (live->BlocksRendered() < at + 4)
            std::this_thread::yield();
    }
    ~LiveScene() {
        live.reset();
        engine::OutputOptions().SpeakerDevice = {};
        engine::SetEngineHost(nullptr);
    }
    void OneBlock() const {
        const uint64_t at = live->BlocksRendered();
        while (live->BlocksRendered() == at)
            std::this_thread::yield();
    }
    BenchHost host;
    SineBank sines;
    std::unique_ptr<engine::TRenderLive> live;
};

void BM_LiveBlock(benchmark::State& state) {
    const int voices = int(state.range(0));
    LiveScene scene(voices);
    const long long before = bench::HeapAllocations();
    for (int i = 0; i < 20; ++i)
        scene.OneBlock();
    const long long allocated = bench::HeapAllocations() - before;
    for (auto _ : state)
        scene.OneBlock();
    if (engine::RunState().VoiceCount != voices) state.SkipWithError("voices ended");
    const double blockSeconds = kBlock / kRate;
    state.counters["share_of_block"] =
        benchmark::Counter(double(state.iterations()) * blockSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_block"] = double(allocated) / 20;
}

// Blocks from a queued note-on to the first block that sounds it.
void BM_NoteOnToSound(benchmark::State& state) {
    LiveScene scene(0);
    bench::FirstLoudBlock watch;
    auto& [blocks, firstLoud] = watch;
    engine::TCreateWaveEx sound;
    sound.Preset = scene.sines.preset;
    double sum = 0;
    int key = 30;
    for (auto _ : state) {
        firstLoud = 0;
        const uint64_t queued = blocks.load();
        scene.live->PlayOneNote(sound, 0, 0, 127, key);
        while (firstLoud.load() == 0)
            std::this_thread::yield();
        sum += double(firstLoud.load() - queued);
        scene.live->PlayOneNote(sound, 0, 0, 0, key);
        scene.live->AllLiveKeysOff(-1);
        key = key == 90 ? 30 : key + 1;
        for (int i = 0; i < 40; ++i)
            scene.OneBlock();
    }
    state.counters["blocks_to_sound"] = sum / double(state.iterations());
}

// The linear voice loop alone: 256 voices, one worker, whole pieces.
void BM_LinearVoiceLoop(benchmark::State& state) {
    engine::Init_4();
    SineBank sines;
    engine::RenderContext ctx;
    ctx.LinearInterpolation = true;
    engine::PlayNotesWorkers workers(ctx, 1, engine::WorkerDealing::ByStride,
                                     engine::ControllerRules::Live);
    workers.Controllers().ResetControllers(-1);
    std::deque<TrackDataRec> events;
    constexpr int kVoices = 256;
    for (int n = 0; n < kVoices; ++n) {
        TrackDataRec& e = events.emplace_back();
        e.Ctrl = kNoteOn;
        e.Chnl = int8_t(n % 16);
        e.Note = uint8_t(48 + n % 25);
        e.Vel = 127;
        engine::CreateWave(&e, sines.preset, true, nullptr);
        workers.AddNewNote(&e);
    }
    std::vector<float> l(engine::kBufferSize), r(engine::kBufferSize);
    const auto piece = [&] {
        workers.RenderPiece(0, engine::kBufferSize);
        for (int ch = 0; ch < 16; ++ch)
            workers.TakeChannelBuffers(ch, l.data(), r.data(), 0, engine::kBufferSize);
    };
    for (int i = 0; i < 4; ++i)
        piece();
    for (auto _ : state) {
        piece();
        benchmark::DoNotOptimize(l.data());
    }
    state.SetItemsProcessed(state.iterations() * kVoices * engine::kBufferSize);
    if (workers.CountNotes() != kVoices) state.SkipWithError("a voice ended");
}

// An editor's bank write through the gate, from the call to its return, with 32 voices sounding
// on a device that takes blocks in real time; the figure to hold is one block and 5 ms.
void BM_GateRoundTrip(benchmark::State& state) {
    LiveScene scene(32, NullAudioDevice::Mode::RealTime);
    RInstData& inst = *scene.sines.preset->Layers.back().Inst;
    int16_t cutoff = 4000;
    const std::function<void()> write = [&] {
        SetIgen(inst.SplitIGENs.back(), gen::initialFilterFc, cutoff);
        cutoff = int16_t(cutoff == 12000 ? 4000 : cutoff + 1);
    };
    for (auto _ : state)
        if (!scene.live->RunBetweenBlocks(write)) state.SkipWithError("the write timed out");
    state.counters["block_ms"] = 1000.0 * kBlock / kRate;
}

BENCHMARK(BM_LiveBlock)->Arg(128)->Arg(512)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearVoiceLoop)->UseRealTime();
BENCHMARK(BM_NoteOnToSound)->Iterations(20)->UseRealTime();
BENCHMARK(BM_GateRoundTrip)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
