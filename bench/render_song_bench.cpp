// The song render in test mode on TimGM6mb.sf2, as a worker-scaling table: the generated
// 3-minute example song, the dense song (16 channels, four notes at a time), the example with the
// mod wheel up and the example whose piano channel holds most voices, with 1, 2, 4 and 8 workers
// (wall time); and the merge of a 100,000-note song with the samples already loaded.
// Songs come from scripts/generate_songs (fixed seed).
#include "banks/sf2_riff.h"
#include "bench/heap_meter.h"
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/render/headless_sounds.h"
#include "engine/render/merged_list.h"
#include "engine/render/render.h"
#include "engine/voice/create_wave.h"
#include "engine/voice/lookup_tables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace tv;

const char* kTimGm6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class QuietHost : public engine::EngineHost {
public:
    int Threads = 1;
    void FillRenderSettings(engine::RenderSettings& s) override {
        s.UseMultiCores = Threads > 1;
        s.NumCpuThreads = Threads;
    }
    void StatusText(int, const std::string&) override {}
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
};

// The generated songs, written once into a temporary folder.
std::string SongPath(const std::string& name) {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = std::filesystem::temp_directory_path() / "tonvale_bench";
        std::filesystem::create_directories(f);
        const std::string cmd = "python3 '" TONVALE_SOURCE_DIR "/scripts/generate_songs' '" +
                                f.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return std::filesystem::path();
        return f;
    }();
    return (folder / name).string();
}

TSf2Riff* Bank() {
    static std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(kTimGm6mb, false, false);
    return bank && bank->FileType == ftype::Sf2 ? bank.get() : nullptr;
}

void BM_RenderSong(benchmark::State& state, const char* name) {
    TSf2Riff* bank = Bank();
    const std::string song = SongPath(name);
    if (!bank || !engine::ReadSongHeadless(song)) {
        state.SkipWithError("needs python3, scripts/generate_songs and TimGM6mb.sf2");
        return;
    }
    engine::PlayTracksFromBank(*bank);
    engine::Init_4();
    QuietHost host;
    host.Threads = int(state.range(0));
    engine::SetEngineHost(&host);
    // Heap use after the first second (22 blocks): what note starts and the render allocate.
    long long blocks = 0, allocsAtOneSecond = 0;
    engine::TRender::Observer observer;
    observer.OnBlock = [&](const int16_t*, int) {
        if (++blocks == 22) allocsAtOneSecond = bench::HeapAllocations();
    };
    engine::TRender::SetObserver(observer);
    bench::ResetHeapPeak();
    const long long liveBefore = bench::HeapLiveBytes();
    engine::LaneFill fill;
    for (auto _ : state) {
        const std::unique_ptr<engine::TRender> render = engine::TRender::Start(true, false, false);
        render->Wait();
        fill = render->LaneBatches();
    }
    engine::TRender::SetObserver({});
    engine::SetEngineHost(nullptr);
    if (blocks > 22)
        state.counters["allocs_per_block_after_1s"] =
            double(bench::HeapAllocations() - allocsAtOneSecond) / double(blocks - 22);
    // Lanes per batch of the voice loop: below the kernel's width, workers render empty lanes.
    if (fill.Batches > 0)
        state.counters["lanes_per_batch"] = double(fill.Lanes) / double(fill.Batches);
    state.counters["peak_MB_besides_song_and_bank"] =
        double(bench::HeapPeakBytes() - liveBefore) / 1e6;
}
// 1, 2, 4 and 8 workers, one run each by wall time.
void WorkerCounts(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
}
BENCHMARK_CAPTURE(BM_RenderSong, example, "example.mid")->Apply(WorkerCounts);
BENCHMARK_CAPTURE(BM_RenderSong, dense, "bench_dense.mid")->Apply(WorkerCounts);
BENCHMARK_CAPTURE(BM_RenderSong, modwheel, "bench_modwheel.mid")->Apply(WorkerCounts);
BENCHMARK_CAPTURE(BM_RenderSong, one_channel, "bench_one_channel.mid")->Apply(WorkerCounts);

// 100,000 notes over 16 tracks, voices counted on TimGM6mb's presets as a render's merge does.
void BM_Merge100kNotes(benchmark::State& state) {
    TSf2Riff* bank = Bank();
    if (!bank) {
        state.SkipWithError("needs TimGM6mb.sf2");
        return;
    }
    engine::Init_4();
    SongGlobals& s = Song();
    s.MidiIO = std::make_unique<TMidiIO>();
    s.MidiIO->PPQN = 480;
    s.NumTracks = 16;
    for (int t = 1; t <= 16; ++t) {
        TrackInfoRec& track = s.TrackInfo[size_t(t)];
        track = TrackInfoRec{};
        track.MidiChnl = int8_t(t - 1);
        track.Progs.resize(1);
        track.Progs[0].DefPreset = uint8_t(t * 7);
        for (int i = 0; i < 100000 / 16; ++i) {
            TrackDataRec e;
            e.When = i * 120 + t;
            e.Ctrl = kNoteOn;
            e.Note = uint8_t(36 + (i * 7 + t) % 48);
            e.Vel = 100;
            e.Chnl = track.MidiChnl;
            e.NLength = 240;
            track.Data.push_back(e);
        }
    }
    engine::PlayTracksFromBank(*bank);
    s.MidiIO->lastNoteEnd = s.MidiIO->FullStopWhen = 6250 * 120 + 256;
    engine::RenderSettings settings;
    engine::ChannelPresets presets{};
    engine::ChannelFlags flags{};
    for (auto _ : state) {
        engine::TMergedList list;
        engine::MergeContext ctx;
        ctx.Settings = &settings;
        ctx.Presets = &presets;
        ctx.ChannelHasNoteData = &flags;
        ctx.FindPreset = [](int track, int) {
            return Song().TrackInfo[size_t(track)].Progs[0].PPreset;
        };
        ctx.PrepareNote = [](TrackDataRec* e, RPresetData* p) {
            engine::CreateWave(e, p, false, nullptr);
        };
        ctx.BeatTableEntries = 6300;
        ctx.SamplesPerTickFactor = float(1e-6 / 480 * 44100);
        benchmark::DoNotOptimize(list.Build(ctx));
        list.Clear();
    }
}
BENCHMARK(BM_Merge100kNotes)->Unit(benchmark::kMillisecond);

} // namespace
