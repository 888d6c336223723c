// Reading and planning an advanced play list job of 1,000 songs (empty files in a temporary
// folder) with one scheme of 10 variations over 16 tracks: 10,000 planned renders.
#include "browser/batch_job.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace tv::browser;

// A job text for 1,000 songs is built once, then read and planned in every iteration. The track
// data comes from a callback with a fixed answer, so the figure leaves out the parsing of songs.
// The planned count is checked each time, so a plan of the wrong size is reported as an error, not
// as a fast run.
constexpr int kSongs = 1000;
constexpr int kTracks = 16;

struct Job {
    std::string folder, text;
    Job() {
        folder = (std::filesystem::temp_directory_path() / "tonvale-batch-bench").string() + "/";
        std::filesystem::create_directories(folder + "out");
        text = "[Files]\n";
        for (int i = 1; i <= kSongs; ++i) {
            const std::string song = folder + "song" + std::to_string(i) + ".mid";
            // Files left by an earlier run are kept, so only the first run pays for creating them.
            if (!std::filesystem::exists(song)) std::ofstream(song) << "MThd";
            text += std::to_string(i) + "=" + song + "\n";
        }
        text += "[Schemes]\nAdd running number=1\n1=[filename]_[Mix]\n[Mix]\nTracks=T\n"
                "Label=Demo\nfull=100\nsoft=50\noff=0\n[T]\n";
        for (int v = 1; v <= 10; ++v) {
            text += std::to_string(v) + "=V" + std::to_string(v);
            // The levels rotate with track and variation: for v = 1, tracks 0, 1 and 2 get soft,
            // full and off, and v = 2 starts at full.
            for (int t = 0; t < kTracks; ++t)
                text += (t + v) % 3 == 0 ? ",off" : (t + v) % 3 == 1 ? ",soft" : ",full";
            text += "\n";
        }
        text += "[Output]\nFolder=" + folder + "out\nFormat=mp3,VBR,4\nSkip converted=1\n";
    }
};

void BM_ReadAndPlanJob(benchmark::State& state) {
    // Static, so the files and the text are made once even when the library calls this function
    // repeatedly.
    static const Job job;
    BatchJobContext context;
    context.have.Mp3 = true;
    const BatchSongTracks song{std::vector<int>(kTracks, 10), std::vector<int>(kTracks, 100),
                               std::vector<int>(kTracks, 1)};
    for (auto _ : state) {
        const BatchPlan plan =
            PlanBatchJob(ReadBatchJob(job.text, context), [&](const std::string&) { return song; });
        if (plan.variations != kSongs * 10) state.SkipWithError("wrong plan");
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_ReadAndPlanJob)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
