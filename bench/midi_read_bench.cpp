// Reading a generated format-1 file of 16 tracks x 50,000 notes plus controllers (about 7 MB)
// from disk. Target: under 300 ms in the release build; the counters show the size of the
// final event arrays and the process's peak resident memory.
#include "core/song.h"
#include "tests/support/smf_builder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

// The path is a function-local static, so the first call generates and writes the file and each
// later call in the same process only returns the stored path. The file stays in the temp
// directory afterwards, and the next process to run the benchmark writes it again.
const std::string& LargeMidiFile() {
    static const std::string path = [] {
        std::vector<tv::test::SmfTrack> tracks(16);
        for (int t = 0; t < 16; ++t) {
            auto& track = tracks[static_cast<size_t>(t)];
            track.Program(0, t, t * 8).Controller(0, t, 7, 100);
            for (int n = 0; n < 50000; ++n) {
                // Keys stay within 36 to 95. As 7 and 60 share no factor, a track visits 60
                // different keys before repeating one, and t shifts the starting key per track.
                int key = 36 + (n * 7 + t) % 60;
                // The first argument is the delta time: each note lasts 30 ticks and every third
                // one starts 12 ticks late, so three notes take 102 ticks and never overlap within
                // a track.
                track.NoteOn(n % 3 ? 0 : 12, t, key, 64 + n % 60).NoteOff(30, t, key);
                if (n % 10 == 0) track.Controller(0, t, 11, n % 128);
            }
            track.EndOfTrack();
        }
        std::string p =
            (std::filesystem::temp_directory_path() / "tonvale_bench_large.mid").string();
        tv::test::WriteFile(p, tv::test::SmfFile(1, 480, tracks));
        return p;
    }();
    return path;
}

void BM_ReadLargeMidiFile(benchmark::State& state) {
    // Fetched before the loop, so generating the file is not part of the measured time.
    const std::string& path = LargeMidiFile();
    tv::Song().MidiIO = std::make_unique<tv::TMidiIO>();
    for (auto _ : state) {
        bool ok = tv::Song().MidiIO->ReadFile(path, true);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("file not read");
    }
    size_t events = 0;
    // Tracks count from 1, so slot 0 is left out. The sum describes the song as the last read left
    // it.
    for (int t = 1; t <= tv::Song().NumMidiTracks; ++t)
        events += tv::Song().TrackInfo[static_cast<size_t>(t)].Data.size();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["events"] = static_cast<double>(events);
    state.counters["event_arrays_MB"] =
        static_cast<double>(events * sizeof(tv::TrackDataRec)) / 1e6;
    // On Linux ru_maxrss is in kilobytes, hence the division by 1e3. It is the peak of the whole
    // process, so building the file in memory counts towards it too.
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}
BENCHMARK(BM_ReadLargeMidiFile)->Unit(benchmark::kMillisecond);

} // namespace
