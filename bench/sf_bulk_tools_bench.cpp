// The SoundFont editor's bulk tools: "Add samples in folder" of 130 one-second WAV files with the
// trees rebuilt (target 3 s), change-all of one generator on FluidR3_GM's instruments with its
// undo state (target 100 ms), and the purge of a FluidR3_GM copy holding 100 unused samples
// (target 500 ms). Offscreen platform.
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "banks/undo_states.h"
#include "bench/one_second_wav.h"
#include "editors/soundfont/bulk_change_all.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/ui_host.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

using namespace tv;
using tv::bench::WriteWav;

const char* kTim = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const char* kFluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
const std::string kFolder = "/tmp/tv_sf_bulk_tools_bench/";

// Boxes take their default answer; the preset name box is answered.
class NamingUi : public UiHost {
public:
    // Installs itself as the global UI host and leaves none behind when destroyed, so an instance
    // has to outlive the calls that may ask something.
    NamingUi() { SetUiHost(this); }
    ~NamingUi() override { SetUiHost(nullptr); }
    int ShowMessage(const MessageRequest& request) override { return DefaultAnswer(request); }
    void SetStatusText(int, const std::string&) override {}
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
    // Returning true means the box was accepted. The answer is the same whatever the prompt asks.
    bool InputQuery(const std::string&, const std::string&, std::string& value) override {
        value = "Bench";
        return true;
    }
};

struct Editor {
    // Must stay above the form, which is destroyed first and holds a pointer to the pool.
    TSf2Pool pool;
    std::unique_ptr<TBrelundForm> form;
    explicit Editor(const std::string& folder = {}) {
        SfEditorHost host;
        host.ProgramFolder = host.UserFolder = kFolder + "program/";
        std::filesystem::create_directories(host.ProgramFolder);
        host.Pool = &pool;
        // Stands in for the folder dialog. The path is captured by value because the callback
        // outlives the constructor's argument; it is empty in the benchmarks that add no folder.
        host.ChooseFolder = [folder](const std::string&, const std::string&) { return folder; };
        form = std::make_unique<TBrelundForm>(std::move(host));
        // Dialogs are accepted without being shown, so no run waits for input.
        form->ExecDialog = [](QDialog&) { return int(mrOk); };
    }
    // The bank in the first slot. Call it only after OpenSoundFont has succeeded, since the
    // pointer is not checked.
    TSf2Riff& Bank() { return *form->Slots()[0].Sf2File; }
};

// Overwriting lets each call start again from the installed bank, whatever an earlier run left
// under that name.
std::string CopyOf(const char* bank, const char* name) {
    const std::string copy = kFolder + name;
    std::filesystem::copy_file(bank, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

void BM_AddSamplesInFolder130(benchmark::State& state) {
    if (!std::filesystem::exists(kTim)) return state.SkipWithError("TimGM6mb.sf2 not installed");
    const std::string wavs = kFolder + "wavs";
    std::filesystem::create_directories(wavs);
    for (int i = 0; i < 130; ++i)
        WriteWav(wavs + "/Tone " + std::to_string(1000 + i) + ".wav");
    NamingUi ui;
    for (auto _ : state) {
        state.PauseTiming();
        Editor e(wavs);
        // The bank is copied and opened anew for each iteration, so the samples added last time
        // are not there and the count below starts from the same number.
        if (!e.form->OpenSoundFont(CopyOf(kTim, "tim.sf2"), false))
            return state.SkipWithError("TimGM6mb not opened");
        const size_t insts = e.Bank().AllInsts.size();
        state.ResumeTiming();
        e.form->mnuAddSamplesClick();
        state.PauseTiming();
        // Checks the shape of the result: the 130 files must give exactly two more instruments,
        // the last with 3 splits. At one split per file that leaves 127 for the first.
        if (e.Bank().AllInsts.size() != insts + 2 || e.Bank().AllInsts.back()->numSplits() != 3)
            return state.SkipWithError("the folder was not added");
        // The library stops the timer itself when the loop ends, so the timer has to be running
        // again by then.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddSamplesInFolder130)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChangeAllFluid(benchmark::State& state) {
    Editor e;
    if (!std::filesystem::exists(kFluid) || !e.form->OpenSoundFont(kFluid, false))
        return state.SkipWithError("FluidR3_GM.sf2 not installed or not opened");
    int16_t value = 0;
    for (auto _ : state) {
        SaveUndoState(e.Bank(), TUndoActions::UndoEditAllInstr);
        // The value differs from the one before, so each pass has a real change to make: the first
        // passes write 2, 3 and so on up to 100, then 1, then 2 again.
        ChangeGenForAllInstruments(e.Bank(), 48, int16_t(++value % 100 + 1), false);
        state.PauseTiming();
        // Drops the state saved above outside the timing, so that undo data does not pile up over
        // the iterations.
        DeleteLastUndoState(e.Bank());
        state.ResumeTiming();
    }
    state.counters["instruments"] = double(e.Bank().AllInsts.size());
}
BENCHMARK(BM_ChangeAllFluid)->Unit(benchmark::kMillisecond);

void BM_PurgeFluid100Unused(benchmark::State& state) {
    if (!std::filesystem::exists(kFluid)) return state.SkipWithError("FluidR3_GM not installed");
    const std::string copy = CopyOf(kFluid, "fluid.sf2");
    NamingUi ui;
    for (auto _ : state) {
        state.PauseTiming();
        Editor e;
        if (!e.form->OpenSoundFont(copy, false)) return state.SkipWithError("FluidR3 not opened");
        TSf2Riff& bank = e.Bank();
        for (int i = 0; i < 100; ++i) {
            // No instrument refers to these samples, which is what makes them unused.
            auto s = std::make_unique<RSampleData>();
            s->SName = "Unused " + std::to_string(i);
            s->SampleType = smpl::Mono;
            s->SampleRate = 44100;
            // Taken before push_back, so it equals the position the sample is about to get: with N
            // samples in the bank the new ones get N to N + 99.
            s->Indx = uint16_t(bank.AllSamples.size());
            bank.AllSamples.push_back(std::move(s));
        }
        const size_t samples = bank.AllSamples.size();
        state.ResumeTiming();
        e.form->PurgeUnusedItems1Click();
        state.PauseTiming();
        // The count was taken with the 100 extras in it. With 1,000 samples of its own the bank
        // stood at 1,100 and must end at 1,000 or fewer; the purge may also remove unused samples
        // the bank already had.
        if (bank.AllSamples.size() > samples - 100) return state.SkipWithError("nothing purged");
        state.ResumeTiming();
    }
}
// A fixed count, because the untimed opening of the bank is repeated each time and the library
// would otherwise choose the count from the timed part alone.
BENCHMARK(BM_PurgeFluid100Unused)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
