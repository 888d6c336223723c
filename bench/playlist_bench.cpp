// The parts of a play-list run's start that grow with the list: expanding a "/**" entry over
// 10,000 MIDI files in 500 folders (budget 300 ms), shuffling 10,000 songs (20 ms) and reading
// a list file of 10,000 lines (50 ms).
#include "browser/playlist_build.h"
#include "browser/playlist_file.h"
#include "platform/file_util.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace tv;

// Builds the tree on the first call and returns the same path afterwards. A tree left by an
// earlier run is removed first, so stray files can't change the count. Folder 37 becomes f1/g37:
// 20 parents with 25 folders each, and 20 songs per folder give the 10,000.
const std::string& SongTree() {
    static const std::string root = [] {
        const std::string r =
            (std::filesystem::temp_directory_path() / "tv_playlist_bench").string();
        std::filesystem::remove_all(r);
        for (int folder = 0; folder < 500; ++folder) {
            const std::string dir =
                r + "/f" + std::to_string(folder / 25) + "/g" + std::to_string(folder);
            std::filesystem::create_directories(dir);
            for (int song = 0; song < 20; ++song)
                std::ofstream(dir + "/song" + std::to_string(song) + ".mid") << "MThd";
            // One file per folder that is not a song, so the expansion has something to filter
            // out; counting them would give 10,500.
            std::ofstream(dir + "/cover.jpg") << "x";
        }
        return r;
    }();
    return root;
}

// Makes path texts only, with no files behind them, 20 to a folder: song 45 is folder2/song45.mid.
std::vector<std::string> Songs(int count) {
    std::vector<std::string> songs;
    for (int i = 0; i < count; ++i)
        songs.push_back("/music/collection/folder" + std::to_string(i / 20) + "/song" +
                        std::to_string(i) + ".mid");
    return songs;
}

void BM_ExpandRecursiveFolder(benchmark::State& state) {
    // Calling SongTree here keeps the creation of the files out of the timed loop.
    const std::string entry = FolderEntryText(SongTree(), true);
    const PlayListOutputRule rule;
    for (auto _ : state) {
        std::vector<std::string> list;
        AddSong(entry, rule, list);
        if (list.size() != 10000) state.SkipWithError("not 10,000 songs");
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_ExpandRecursiveFolder)->Unit(benchmark::kMillisecond);

void BM_Shuffle10000(benchmark::State& state) {
    const std::vector<std::string> songs = Songs(10000);
    // The fixed seed makes runs repeatable. The generator lives outside the loop, so successive
    // iterations go on through its sequence instead of repeating one shuffle.
    std::mt19937 generator(1);
    for (auto _ : state) {
        // Each shuffle starts from the ordered list; this copy is part of the measured time.
        std::vector<std::string> list = songs;
        RandomizePlayList(list, poRandom, generator);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_Shuffle10000)->Unit(benchmark::kMillisecond);

void BM_ReadListFile10000(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "tv_playlist_bench.playlist").string();
    // Written once, before timing starts, so the loop measures reading alone.
    WritePlayListFile(path, Songs(10000));
    for (auto _ : state) {
        std::vector<std::string> entries;
        ReadPlayListFile(path, entries);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_ReadListFile10000)->Unit(benchmark::kMillisecond);

} // namespace
