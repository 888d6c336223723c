// VST instruments in a render, with plug-ins made here: the cost of collecting one event for an
// instrument, sixteen instruments through the render's block step against the same plug-in
// calls alone (the counter "overhead" is the render's share above the plug-ins' time), and
// the purge of a delay whose tail halves every block.
#include "core/song.h"
#include "engine/render/vst_instruments.h"
#include "vst/abi/vst2.h"
#include "vst/vst_plugin.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace tv;
using namespace tv::engine;

constexpr int kFrames = 2048;

// A plug-in that takes events and renders a sine of fixed cost per block, plus a tail.
struct BenchPlugin {
    vst2::AEffect effect{};
    TVSTPlugin plugin;
    float phase = 0, tail = 0, decay = 0.5f;
    int events = 0;

    BenchPlugin() {
        effect.magic = vst2::kEffectMagic;
        effect.dispatcher = [](vst2::AEffect* e, std::int32_t op, std::int32_t, std::intptr_t,
                               void* ptr, float) -> std::intptr_t {
            if (op == vst2::effProcessEvents)
                static_cast<BenchPlugin*>(e->object)->events +=
                    static_cast<vst2::VstEvents*>(ptr)->numEvents;
            return 0;
        };
        effect.processReplacing = [](vst2::AEffect* e, float**, float** out, std::int32_t n) {
            static_cast<BenchPlugin*>(e->object)->Render(out, n);
        };
        effect.object = this;
        plugin.PVSTEffect = &effect;
        plugin.CanReplacing = true;
    }
    ~BenchPlugin() { plugin.PVSTEffect = nullptr; }
    void Render(float** out, int n) {
        for (int i = 0; i < n; ++i) {
            phase += 0.01f;
            out[0][i] = out[1][i] = 0.1f * std::sin(phase) * std::cos(phase * 0.5f) + tail;
        }
        tail *= decay;
    }
};

struct Rig {
    std::unique_ptr<SongGlobals> song = std::make_unique<SongGlobals>();
    std::vector<std::unique_ptr<BenchPlugin>> plugins;
    VstInstrumentSet set;
    explicit Rig(int count, bool multi = false) {
        for (int t = 1; t <= count; ++t) {
            plugins.push_back(std::make_unique<BenchPlugin>());
            TrackInfoRec& track = song->TrackInfo[size_t(t)];
            track.VSTInstrument = &plugins.back()->plugin;
            track.MidiChnl = int8_t(t - 1);
            track.Data.resize(1);
        }
        VstInstrumentSet::Options o;
        o.MultiCoreWanted = multi;
        set.Create(*song, count, o);
    }
};

void BM_CollectEvents(benchmark::State& state) {
    Rig rig(1);
    TrackDataRec e;
    e.Trck = 1;
    e.Ctrl = 0x90;
    e.Note = 60;
    e.Vel = 100;
    const TrackInfoRec& track = rig.song->TrackInfo[1];
    int delta = 0;
    for (auto _ : state) {
        rig.set.HandleEvent(track, 1, e, delta, false, false, false);
        delta = (delta + 7) & (kFrames - 1);
        e.Note = uint8_t(40 + (delta & 31));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CollectEvents);

// Sixteen instruments through ProcessAll and MixInto, against their process calls alone.
void BM_SixteenInstruments(benchmark::State& state) {
    const bool multi = state.range(0) != 0;
    Rig rig(16, multi);
    std::array<std::array<float, kFrames>, 64> l{}, r{};
    auto left = [&](int ch) { return l[size_t(ch)].data(); };
    auto right = [&](int ch) { return r[size_t(ch)].data(); };
    std::vector<float> ol(kFrames), orr(kFrames);
    float* outs[2] = {ol.data(), orr.data()};
    double render = 0, alone = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        rig.set.ProcessAll();
        rig.set.MixInto(*rig.song, left, right);
        auto t1 = std::chrono::steady_clock::now();
        for (auto& p : rig.plugins)
            p->plugin.ProcessReplacing(outs, outs, kFrames);
        auto t2 = std::chrono::steady_clock::now();
        render += std::chrono::duration<double>(t1 - t0).count();
        alone += std::chrono::duration<double>(t2 - t1).count();
    }
    // Across threads the plug-ins' time is shared: compare with a sixteenth of the plug-ins'
    // own time times the wall-clock share only on one thread.
    state.counters["overhead"] = multi ? 0 : (render - alone) / alone;
    state.counters["render/alone"] = render / alone;
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_SixteenInstruments)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A delay whose tail halves every block, flushed with the purge's real pauses.
void BM_PurgeDelay(benchmark::State& state) {
    Rig rig(1);
    for (auto _ : state) {
        rig.plugins[0]->tail = 1;
        benchmark::DoNotOptimize(rig.set.Purge());
    }
}
BENCHMARK(BM_PurgeDelay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
