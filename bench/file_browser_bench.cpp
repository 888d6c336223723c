// The file browser page over a folder of 5,000 MIDI files and 1,000 arrangements of 200 KB each:
// the list shown with the "Arrangement" column of its visible rows, then scrolled end to end
// (counting how often each arrangement is read); and a folder run built over 10,000 songs.
// Runs on the offscreen platform; the folders are made once in /tmp.
#include "browser/folder_run.h"
#include "browser/ui/explorer_form.h"
#include "platform/file_util.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace tv;

// Makes folders of songs on disk, then times the browser form and BuildFolderRun over them. App
// keeps one QApplication for the process, with static arguments because Qt goes on referring to
// them, and picks the offscreen platform only if the environment names none. The form benchmarks
// call it before ShowFolder, since widgets need it, and report their own QElapsedTimer readings.
// CountingHost tallies the arrangement lookups in a map that each pass owns. The folder run needs
// no widgets and uses the library's clock.
QApplication& App() {
    static int argc = 1;
    static char name[] = "file_browser";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

const std::string kRoot = "/tmp/tv_file_browser_bench/";

std::string Song(int i) {
    return kRoot + "songs/song" + std::to_string(i) + ".mid";
}
std::string Arrangement(int i) {
    return kRoot + "songs/song" + std::to_string(i) + ".t2arr";
}

// 5,000 songs, the first 1,000 with a 200 KB arrangement beside them; made once.
std::string MakeSongs() {
    // The marker is written last, so a run broken off halfway makes the files again. Once it
    // exists nothing is rewritten: after a change to the contents below, the old folder has to be
    // deleted by hand.
    const std::string done = kRoot + "songs/.complete";
    if (FileExists(done)) return kRoot + "songs";
    std::filesystem::create_directories(kRoot + "songs");
    const std::string padding(200 * 1024, ';');
    for (int i = 0; i < 5000; ++i) {
        std::ofstream(Song(i)) << "MThd";
        if (i < 1000)
            std::ofstream(Arrangement(i))
                << "[File]\nVersion=2601\nHas midi data=" << (i % 2) << "\n[Tracks]\n"
                << padding;
    }
    std::ofstream(done) << "1";
    return kRoot + "songs";
}

// 10,000 songs in 100 folders; made once.
std::string MakeRunFolder() {
    const std::string root = kRoot + "run/";
    if (FileExists(root + ".complete")) return root;
    for (int f = 0; f < 100; ++f) {
        const std::string folder = root + "f" + std::to_string(f) + "/";
        std::filesystem::create_directories(folder);
        // Every fourth file, from 0 on, ends in .KAR: 25 of the 100 in a folder, 2,500 of the
        // 10,000 in all. The files stay empty.
        for (int i = 0; i < 100; ++i)
            std::ofstream(folder + "Song" + std::to_string(i) + (i % 4 ? ".mid" : ".KAR"));
    }
    std::ofstream(root + ".complete") << "1";
    return root;
}

// The callback keeps a reference to reads, so the map must outlive the form that gets this host.
// Only lookups that find a file are counted.
browser::ExplorerHost CountingHost(std::map<std::string, int>& reads) {
    browser::ExplorerHost host;
    host.FindArrFile = [&reads](const std::string& midi) {
        // Cuts four characters, the dot and a three-letter extension: song7.mid gives song7.t2arr.
        const std::string arr = midi.substr(0, midi.size() - 4) + ".t2arr";
        if (!FileExists(arr)) return std::string();
        ++reads[arr];
        return arr;
    };
    return host;
}

// A shown browser; the clock starts before it goes to the folder.
std::unique_ptr<browser::TExplorerForm>
ShowFolder(std::map<std::string, int>& reads, const std::string& folder, QElapsedTimer& clock) {
    auto form = std::make_unique<browser::TExplorerForm>(CountingHost(reads));
    form->resize(1000, 700);
    form->show();
    clock.start();
    form->GoToFolder(folder);
    // Loading goes on while events run, so this loop keeps handing them out until the form reports
    // the list as loaded.
    while (!form->ListLoaded())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return form;
}

void BM_FolderShownWithArrangementColumn(benchmark::State& state) {
    App();
    const std::string folder = MakeSongs();
    for (auto _ : state) {
        // Declared before the form and so destroyed after it, which keeps the callback's reference
        // valid.
        std::map<std::string, int> reads;
        QElapsedTimer clock;
        const auto form = ShowFolder(reads, folder, clock);
        // repaint draws at once, where update would only queue the drawing past the clock reading.
        form->ListView()->viewport()->repaint();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        // The map's size is the number of different arrangements found, not the number of lookups.
        state.counters["arrangements read"] = static_cast<double>(reads.size());
    }
}
BENCHMARK(BM_FolderShownWithArrangementColumn)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ScrolledEndToEnd(benchmark::State& state) {
    App();
    const std::string folder = MakeSongs();
    for (auto _ : state) {
        std::map<std::string, int> reads;
        QElapsedTimer clock;
        const auto form = ShowFolder(reads, folder, clock);
        QScrollBar* bar = form->ListView()->verticalScrollBar();
        // Starting the clock again leaves the loading of the folder out of the time.
        clock.start();
        // The second round brings the same rows back into view, so an arrangement that is looked
        // up again shows in its count.
        for (int round = 0; round < 2; ++round)
            for (int value = bar->minimum(); value <= bar->maximum(); value += bar->pageStep()) {
                bar->setValue(value);
                form->ListView()->viewport()->repaint();
            }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        // The lookups made while the folder was first shown are in the same map and count too.
        int most = 0;
        for (const auto& [arr, count] : reads)
            most = std::max(most, count);
        state.counters["most reads of one arrangement"] = most;
    }
}
BENCHMARK(BM_ScrolledEndToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FolderRunBuilt(benchmark::State& state) {
    browser::FolderRunRequest request;
    request.Folder = MakeRunFolder();
    // The songs lie in f0 to f99 and none in the root itself, so the run depends on the subfolders
    // being included.
    request.SubFolders = state.range(0) != 0;
    // Appends without looking for duplicates, so the "songs" counter equals the number of songs
    // handed over.
    const browser::AddSongFn add = [](std::vector<std::string>& list, const std::string& song) {
        list.push_back(song);
    };
    for (auto _ : state) {
        const std::vector<std::string> list = browser::BuildFolderRun(request, add);
        benchmark::DoNotOptimize(list.data());
        state.counters["songs"] = static_cast<double>(list.size());
    }
}
BENCHMARK(BM_FolderRunBuilt)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
