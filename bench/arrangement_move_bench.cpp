// The arrangement folder changed on the "Files and Folders" page: 10,000 arrangements in 100
// subfolders of the previous folder moved flat into the new one on the same file system
// (budget 2 s). The tree is made again, untimed, before each move.
#include "options/files_folders.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

void MakeArrangements(const fs::path& folder, int subfolders, int perFolder) {
    for (int s = 0; s < subfolders; ++s) {
        const fs::path sub = folder / ("songs" + std::to_string(s));
        fs::create_directories(sub);
        for (int i = 0; i < perFolder; ++i)
            std::ofstream(sub / ("arr" + std::to_string(s * perFolder + i) + ".t2arr"))
                << "[Arrangement]\nSong=song" << i << ".mid\n";
    }
}

void BM_MoveArrangements10000(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / "tv_arrangement_move_bench";
    const fs::path previous = root / "previous", chosen = root / "chosen";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        MakeArrangements(previous, 100, 100);
        fs::create_directories(chosen);
        state.ResumeTiming();
        const int moved = tv::MoveArrangements(previous.string() + "/", chosen.string() + "/");
        if (moved != 10000) state.SkipWithError("not every arrangement moved");
        benchmark::DoNotOptimize(moved);
    }
    fs::remove_all(root);
}
BENCHMARK(BM_MoveArrangements10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
