// The SoundFont editor's new-item commands: Add Samples of 100 one-second WAV files into a new
// instrument and preset with the trees rebuilt (target 1 s), and the new-splits dialog filled
// with FluidR3_GM's samples (target 100 ms). Offscreen platform.
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "bench/one_second_wav.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/new_splits_form.h"

#include <benchmark/benchmark.h>

#include <QListWidget>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

using namespace tv;
using tv::bench::WriteWav;

const char* kTim = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const char* kFluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
// The trailing slash matters: subfolders and file names are appended to this string directly.
const std::string kFolder = "/tmp/tv_sf_editor_new_items_bench/";

// The host hands the form the address of `pool`. As members are destroyed in reverse order,
// declaring `pool` first keeps it alive until the form is gone, and an `Editor` must stay where it
// was built.
struct Editor {
    TSf2Pool pool;
    std::unique_ptr<TBrelundForm> form;
    Editor() {
        SfEditorHost host;
        host.ProgramFolder = host.UserFolder = kFolder + "program/";
        std::filesystem::create_directories(host.ProgramFolder);
        host.Pool = &pool;
        form = std::make_unique<TBrelundForm>(std::move(host));
    }
};

void BM_AddHundredSamples(benchmark::State& state) {
    if (!std::filesystem::exists(kTim)) return state.SkipWithError("TimGM6mb.sf2 not installed");
    // `Files` starts empty and is filled by the loop below. `Folder` ends in a slash because each
    // file name is appended to it as it stands.
    AddSamplesChoice choice{kFolder + "wavs/", {}, true, "Hundred", true, "Hundred"};
    std::filesystem::create_directories(choice.Folder);
    for (int i = 0; i < 100; ++i) {
        choice.Files.push_back("Tone " + std::to_string(i) + ".wav");
        WriteWav(choice.Folder + choice.Files.back());
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Each round overwrites the copy with the installed bank and opens it in a new editor, so
        // samples added by an earlier round can't change the split count checked below. All of
        // this is untimed.
        const std::string copy = kFolder + "tim.sf2";
        std::filesystem::copy_file(kTim, copy, std::filesystem::copy_options::overwrite_existing);
        Editor e;
        if (!e.form->OpenSoundFont(copy, false)) return state.SkipWithError("TimGM6mb not opened");
        // Stands in for the file dialog: the click gets the prepared choice at once. The lambda
        // holds `choice` by reference, which works because `choice` outlives `e`.
        e.form->ChooseWavFiles = [&](const std::string&) { return std::optional(choice); };
        state.ResumeTiming();
        e.form->NewSample1Click();
        state.PauseTiming();
        // The new instrument is expected last in the list. Its count has one entry besides the 100
        // samples, hence 101.
        if (e.form->Slots()[0].Sf2File->AllInsts.back()->numSplits() != 101)
            return state.SkipWithError("the samples were not added");
        state.ResumeTiming();
    }
}
// The fixed count stops the library from choosing its own number of rounds, each of which also
// pays for the untimed copying and opening.
BENCHMARK(BM_AddHundredSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NewSplitsFormFluid(benchmark::State& state) {
    Editor e;
    // `OpenSoundFont` takes no tab number, so the tab is selected before the call. Tab 0 is
    // selected again before the list is filled.
    e.form->SelectTab(1);
    if (!std::filesystem::exists(kFluid) || !e.form->OpenSoundFont(kFluid, false))
        return state.SkipWithError("FluidR3_GM.sf2 not installed or not opened");
    e.form->SelectTab(0);
    // One form serves all rounds, so from the second round on the fill also has to replace the
    // entries of the round before.
    TNewSplitsForm f;
    for (auto _ : state) {
        f.FillList(1, e.form->Slots(), 0, false);
        benchmark::DoNotOptimize(f.clbSamples->count());
    }
    // Reports the list's length after the last fill, which shows how many entries the measured
    // time stands for.
    state.counters["samples"] = f.clbSamples->count();
}
BENCHMARK(BM_NewSplitsFormFluid)->Unit(benchmark::kMillisecond);

} // namespace
