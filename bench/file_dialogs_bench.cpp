// The MIDI/arrangement dialog over a folder of 20,000 songs: the list read and the given file
// selected; one auto-complete keystroke; and the search below a folder of 100,000 files in
// 2,000 sub-folders. Runs on the offscreen platform; the folders are made once in /tmp.
#include "browser/file_search.h"
#include "browser/ui/file_name_combo.h"
#include "browser/ui/open_midi_arr_dialog.h"
#include "platform/file_util.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace tv;

// Widgets need this to have run first, so the dialog benchmarks call it at their start.
// QApplication keeps references to argc and argv, so these are static and last as long as it does.
// The 0 in setenv leaves a platform already chosen in the environment as it is.
QApplication& App() {
    static int argc = 1;
    static char name[] = "file_dialogs";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Empty files named like songs; made once.
std::string MakeFolder(const std::string& name, int folders, int filesPerFolder) {
    const std::string root = "/tmp/tv_file_dialogs_bench/" + name + "/";
    const std::string done = root + ".complete";
    // The marker is written only after the last song, so a run that was broken off fills the
    // folder again. It does not record the counts: with other numbers under the same name, the old
    // files stay in use until the folder is deleted.
    if (FileExists(done)) return root;
    for (int f = 0; f < folders; ++f) {
        const std::string folder = folders == 1 ? root : root + "f" + std::to_string(f) + "/";
        std::filesystem::create_directories(folder);
        for (int i = 0; i < filesPerFolder; ++i)
            std::ofstream(folder + "song" + std::to_string(i) + (i % 5 ? ".mid" : ".kar"));
    }
    std::ofstream(done) << "1";
    return root;
}

void BM_ListFilledAndFileSelected(benchmark::State& state) {
    App();
    const std::string folder = MakeFolder("flat", 1, 20000);
    const std::string file = folder + "song12346.mid"; // every fifth song is a .kar
    for (auto _ : state) {
        browser::TfOpenMidiArrDlg dialog(false, "/tmp/");
        QElapsedTimer clock;
        // The clock starts after the constructor, so building the dialog is not part of the
        // figure.
        clock.start();
        dialog.SelectFile(file);
        dialog.show();
        // The list and the selection make progress while events are processed, so the loop keeps
        // pumping them and ends only when both are there.
        while (!dialog.ListLoaded() || dialog.SelectedPath() != file) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (clock.elapsed() > 30000) {
                state.SkipWithError("the file was not selected within 30 s");
                return;
            }
        }
        // The benchmark uses manual time, in seconds, so nanoseconds are divided by 1e9.
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ListFilledAndFileSelected)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_AutoCompleteKeystroke(benchmark::State& state) {
    App();
    const std::string folder = MakeFolder("flat", 1, 20000);
    browser::TfOpenMidiArrDlg dialog(false, "/tmp/");
    dialog.SelectFile(folder + "*");
    dialog.show();
    while (!dialog.ListLoaded())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Another 200 ms of event processing keeps work still pending after the load out of the first
    // timed keystroke.
    QTest::qWait(200);
    QLineEdit* edit = dialog.cbFileName->lineEdit();
    for (auto _ : state) {
        // Each pass starts from the same text, with the cursor at its end, so the typed 2 gives
        // "song12". The rows are song12 itself, 10 names with one more digit, 100 with two and
        // 1,000 with three. The time includes this setText.
        edit->setText("song1");
        QTest::keyClick(edit, Qt::Key_2); // "song12": 1,111 rows
    }
}
BENCHMARK(BM_AutoCompleteKeystroke)->Unit(benchmark::kMillisecond);

void BM_SearchBelowFolder(benchmark::State& state) {
    const std::string folder = MakeFolder("deep", 2000, 50);
    for (auto _ : state) {
        // Eleven names in each sub-folder start with song4 (song4 and song40 to song49), which
        // makes 22,000 in the whole tree; the two masks cover both extensions in use.
        const browser::SearchResult result = browser::SearchFiles(folder, "song4", "*.mid;*.kar");
        benchmark::DoNotOptimize(result.Files.data());
        state.counters["found"] = static_cast<double>(result.Files.size());
    }
}
BENCHMARK(BM_SearchBelowFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
