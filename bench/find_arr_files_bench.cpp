// FindArrFiles over 1,000 arrangements of about 200 KB each (MIDI data after the names), with
// the files in the page cache after the first run.
#include "core/arrangement_cache.h"
#include "core/common.h"
#include "core/drive_paths.h"
#include "platform/file_util.h"
#include "platform/folders.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace tv;

std::string MakeArrangements() {
    const std::string folder = SystemTempFolder() + "tv_find_arr_bench/";
    const std::string midiFolder = folder + "midi/";
    ForceDirectories(midiFolder);
    std::string body;
    body.reserve(210000);
    body += "[Midi data]\nNum tracks=16\nPPQN=480\n";
    // A pass adds a little over 8,030 bytes, so the loop ends after 25 passes with about 200,850
    // bytes, within the reserved 210,000.
    for (int t = 1; body.size() < 200000; ++t) {
        body += "[Midi track " + std::to_string(t) + "]\nBlocks=1,8000\n0=";
        body.append(8000, 'A');
        body += "\n";
    }
    for (int i = 0; i < 1000; ++i) {
        const std::string midi = midiFolder + "song" + std::to_string(i) + ".mid";
        // Multiples of ten are even, so the 100 arrangements whose MIDI file is missing are all
        // .tvarr files.
        if (i % 10 != 0) WriteFileAtomic(midi, "MThd"); // every tenth MIDI file is missing
        // Twenty sub-folders take 50 arrangements each. As i % 20 is odd exactly when i is, a
        // sub-folder holds a single kind: .t2arr in the odd ones, .tvarr in the even ones.
        const std::string sub = folder + "arr/" + std::to_string(i % 20) + "/";
        ForceDirectories(sub);
        const std::string ext = i % 2 ? ".t2arr" : ".tvarr";
        WriteFileAtomic(sub + "song" + std::to_string(i) + ext,
                        "[File]\nVersion=2601\nHas midi data=1\n[Arrangement]\nMidi file=" + midi +
                            "\nPlay Tracks=,1,1\n" + body);
    }
    return folder;
}

void BM_FindArrFiles(benchmark::State& state) {
    const std::string folder = MakeArrangements();
    SetMountedDrives({"/"});
    // The MIDI files lie in midi/ beside arr/, outside the folder set here.
    Common().ArrFolder = folder + "arr/";
    FindArrFiles(); // warms the page cache
    for (auto _ : state) {
        FindArrFiles();
        benchmark::DoNotOptimize(ArrangementCaches().T2Arr.Arrs.size());
    }
    // Read after the timed loop, so it shows what the last run left in the two caches together.
    state.counters["kept"] = static_cast<double>(ArrangementCaches().T2Arr.Arrs.size() +
                                                 ArrangementCaches().TvArr.Arrs.size());
    // The library may call this function several times while it settles the number of iterations;
    // each call writes the folder anew and removes it, both outside the timed loop.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FindArrFiles)->Unit(benchmark::kMillisecond);

} // namespace
