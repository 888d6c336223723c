// The "Sample" page: `ShowSampleData` of a loaded FluidR3_GM sample (target 5 ms), of a
// 10-minute 44.1 kHz stereo pair read from disk (target 300 ms), and "Update Sample wave data
// with changes" of that pair including the bank gate (target 100 ms). Offscreen platform.
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "tests/support/sf2_builder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tv;

// Ends in a slash because the bank's file name is appended directly.
constexpr const char* kFolder = "/tmp/tv_sf_wave_edit_bench/";

// Opens one bank in an offscreen editor. Check `ok` before using `Bank()`, which dereferences the
// first slot's file without a test. `pool` comes first so that it outlives the editor, which was
// given its address through the host.
struct Editor {
    TSf2Pool pool;
    std::unique_ptr<TBrelundForm> editor;
    bool ok = false;
    explicit Editor(const std::string& bank) {
        SfEditorHost host;
        host.ProgramFolder = host.UserFolder = kFolder;
        std::filesystem::create_directories(kFolder);
        host.Pool = &pool;
        editor = std::make_unique<TBrelundForm>(std::move(host));
        ok = std::filesystem::exists(bank) && editor->OpenSoundFont(bank, false);
    }
    TSf2Riff& Bank() { return *editor->Slots()[0].Sf2File; }
    TWaveEdit& Wave() { return *editor->WaveEdit; }
};

// A bank with a left and a right sample of 10 minutes at 44.1 kHz.
std::string LongPairBank() {
    const std::string path = std::string(kFolder) + "long_pair.sf2";
    // A bank written by an earlier run is reused as it is, so a change to the data below only
    // shows after the file is deleted.
    if (std::filesystem::exists(path)) return path;
    std::filesystem::create_directories(kFolder);
    constexpr uint32_t n = 44100 * 600;
    test::Sf2Builder b;
    // Each sample has n = 26,460,000 points, and 46 more follow each. The right one therefore runs
    // from n + 46 to 2n + 46, and the whole array holds 2n + 92. The link fields name each other's
    // index, 1 and 0, and the types 4 and 2 mark left and right.
    b.samples.push_back({"Long L", 0, n, 1000, n - 1000, 44100, 60, 0, 1, 4});
    b.samples.push_back({"Long R", n + 46, 2 * n + 46, 1000, n - 1000, 44100, 60, 0, 0, 2});
    b.points.assign(2 * size_t(n) + 92, 0);
    // The values run from -10000 to 9999; i = 600 gives 22200 % 20000 - 10000 = -7800. The
    // arithmetic is unsigned, so a negative result wraps first and the cast to 16 bits brings it
    // back: i = 0 ends as -10000.
    for (size_t i = 0; i < b.points.size(); ++i)
        b.points[i] = int16_t((i * 37) % 20000 - 10000);
    const test::Bytes bytes = b.Build();
    // The stream is a temporary that closes at the end of this statement, so the file is written
    // out before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

void BM_ShowSampleDataLoaded(benchmark::State& state) {
    Editor e("/usr/share/sounds/sf2/FluidR3_GM.sf2");
    if (!e.ok) return state.SkipWithError("FluidR3_GM.sf2 not installed or not opened");
    RSampleData* a = e.Bank().AllSamples[10].get();
    RSampleData* b = e.Bank().AllSamples[11].get();
    // Both waves are fetched before the loop, which keeps reading the bank file out of the
    // measurement.
    e.Bank().GetRSampleDataWav(a);
    e.Bank().GetRSampleDataWav(b);
    int i = 0;
    // Alternates between the two samples, beginning with `b`, so no call shows the sample that is
    // already on the page.
    for (auto _ : state)
        e.Wave().ShowSampleData(i++ % 2 ? a : b);
}

void BM_ShowSampleDataFromDisk10Minutes(benchmark::State& state) {
    const std::string bank = LongPairBank();
    for (auto _ : state) {
        state.PauseTiming();
        // A new editor per round means that no wave read by an earlier round is still in the
        // model.
        Editor e(bank);
        if (!e.ok) return state.SkipWithError("the long bank was not opened");
        RSampleData* s = e.Bank().AllSamples[0].get();
        state.ResumeTiming();
        e.Wave().ShowSampleData(s);
        state.PauseTiming();
        // Takes the form down while the clock is stopped; otherwise its destruction at the end of
        // the round would be timed.
        e.editor.reset();
        state.ResumeTiming();
    }
}

void BM_UpdateWaveData10MinutePair(benchmark::State& state) {
    Editor e(LongPairBank());
    if (!e.ok) return state.SkipWithError("the long bank was not opened");
    TWaveEdit& w = e.Wave();
    // This call has to come first: the lines below read `SampleData` and `SampleDataLink` from the
    // page. The partner's wave is then fetched explicitly, because its pointer is dereferenced for
    // the copy.
    w.ShowSampleData(e.Bank().AllSamples[0].get());
    e.Bank().GetRSampleDataWav(w.SampleDataLink);
    TWaveArr wave(*w.SampleData->Wave()), partner(*w.SampleDataLink->Wave());
    for (auto _ : state) {
        state.PauseTiming();
        // Hands over the working pair again before every click, untimed, so each click has a full
        // pair to write into the bank.
        w.SetWorkingWaves(wave, partner);
        state.ResumeTiming();
        w.btnSaveNewWaveClick();
    }
}

BENCHMARK(BM_ShowSampleDataLoaded)->Unit(benchmark::kMillisecond);
// Few fixed rounds, since each one also opens the long bank outside the measured time.
BENCHMARK(BM_ShowSampleDataFromDisk10Minutes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateWaveData10MinutePair)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
