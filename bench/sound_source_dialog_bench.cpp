// The sound-source dialog on the Debian General MIDI banks: from show to a filled preset list of
// FluidR3_GM (target 200 ms), one "Sort by name" click on its list (10 ms), and a switch from
// FluidR3_GM to TimGM6mb while the keyboard's live engine runs with no note (150 ms, of which
// the dialog's first 100 ms round for release tails). Runs on the offscreen platform.
#include "browser/ui/open_sf2_dialog.h"
#include "platform/file_util.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace tv;

const std::string kFluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
const std::string kTim = "/usr/share/sounds/sf2/TimGM6mb.sf2";

QApplication& App() {
    static int argc = 1;
    static char name[] = "sound_source_dialog";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The program's pool, and a live engine that runs with nothing sounding for a keyboard that
// is always there.
class QuietLiveHost : public browser::SoundSourceHost {
public:
    bool LiveRunning() override { return true; }
    bool DockKeyboard(QWidget*, std::function<RPresetData*()>) override { return true; }
};

// Until the dialog lists the presets of the file.
void WaitForRows(const browser::TfOpenSf2Dlg& dialog, const std::string& file) {
    while (!dialog.FselSf2File || dialog.FselSf2File->FileName != file ||
           dialog.ListBox->count() == 0)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool HaveBanks(benchmark::State& state) {
    if (FileExists(kFluid) && FileExists(kTim)) return true;
    state.SkipWithError("fluid-soundfont-gm and timgm6mb-soundfont are not installed");
    return false;
}

void BM_ShowToFilledList(benchmark::State& state) {
    App();
    if (!HaveBanks(state)) return;
    browser::TfOpenSf2Dlg dialog(false);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        dialog.SelectFile(kFluid);
        dialog.show();
        WaitForRows(dialog, kFluid);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        dialog.reject();
    }
}
BENCHMARK(BM_ShowToFilledList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortByNameClick(benchmark::State& state) {
    App();
    if (!HaveBanks(state)) return;
    browser::TfOpenSf2Dlg dialog(false);
    dialog.SelectFile(kFluid);
    dialog.show();
    WaitForRows(dialog, kFluid);
    for (auto _ : state)
        dialog.cbSortByName->click();
    dialog.reject();
}
BENCHMARK(BM_SortByNameClick)->Unit(benchmark::kMillisecond);

void BM_SwitchWithQuietLiveEngine(benchmark::State& state) {
    App();
    if (!HaveBanks(state)) return;
    browser::TfOpenSf2Dlg dialog(false, std::make_unique<QuietLiveHost>());
    dialog.show();
    for (auto _ : state) {
        // Untimed: back to FluidR3_GM; timed: the switch to TimGM6mb.
        dialog.SelectFile(kFluid);
        WaitForRows(dialog, kFluid);
        QElapsedTimer clock;
        clock.start();
        dialog.SelectFile(kTim);
        WaitForRows(dialog, kTim);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    dialog.reject();
}
BENCHMARK(BM_SwitchWithQuietLiveEngine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
