// sfArk archives of 1 and 30 MB decoded by the system's library in this process, through a
// decoding child started for the archive (as the tools do) and through the child the program
// keeps started ahead of use, wall time each: for 30 MB the program's child may cost at most
// 10 % more. The 1 MB archive shows each route's fixed cost.
#include "banks/sfark_decoder/sfark_child.h"
#include "banks/sfark_decoder/sfark_library.h"
#include "tests/support/sfark_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The archive of the given megabytes (made once, removed at exit): varied bytes stored as
// "Bench.sf2".
struct ArchiveFile {
    std::string path;
    ~ArchiveFile() { fs::remove(path); }
};

std::string Archive(int megabytes) {
    static std::map<int, ArchiveFile> files;
    ArchiveFile& file = files[megabytes];
    if (!file.path.empty()) return file.path;
    {
        tv::test::Bytes bytes(std::size_t(megabytes) << 20);
        uint32_t x = 89;
        for (uint8_t& b : bytes) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(x >> 24);
        }
        const tv::test::Bytes archive = tv::test::SfArkArchive(bytes, "Bench.sf2");
        const std::string name =
            fs::temp_directory_path() / ("tonvale_bench" + std::to_string(megabytes) + ".sfArk");
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()),
                   static_cast<std::streamsize>(archive.size()));
        file.path = name;
    }
    return file.path;
}

// A fresh private folder for one decode; removed by the caller.
std::string Folder() {
    std::string pattern = fs::temp_directory_path() / "tvbench-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

void BM_DecodeInProcess(benchmark::State& state) {
    static const TvSfArkHost host{nullptr, nullptr, nullptr, nullptr};
    tv::TSfArkLibrary library;
    if (!library.Load(TONVALE_SFARK_SHIM, "libsfark.so.0", host)) {
        state.SkipWithError("libsfark.so.0 cannot be loaded here");
        return;
    }
    const std::string archive = Archive(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string folder = Folder();
        if (library.DecodeInFolder(archive, folder) < 0) state.SkipWithError("decode failed");
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (state.range(0) << 20)));
}

// The job for the state's archive, without its folder.
tv::SfArkChildJob ChildJob(const benchmark::State& state) {
    tv::SfArkChildJob job;
    job.program = TONVALE_SFARK_DECODE;
    job.archive = Archive(static_cast<int>(state.range(0)));
    job.shim = TONVALE_SFARK_SHIM;
    job.library = "libsfark.so.0";
    return job;
}

// Decodes the state's archive through decode(job, progress, licence) in a fresh folder each
// time; the folder, and a rest of `rest` before each decode, are not timed.
template <typename Decode>
void DecodeThroughChildren(benchmark::State& state, Decode decode,
                           std::chrono::milliseconds rest = {}) {
    tv::SfArkChildJob job = ChildJob(state);
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(rest);
        job.folder = Folder();
        state.ResumeTiming();
        const auto answer = decode(
            job, [](int) {}, [](const std::string&) { return false; });
        if (!answer || *answer <= 0) state.SkipWithError("decode failed");
        state.PauseTiming();
        fs::remove_all(job.folder);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (state.range(0) << 20)));
}

// The tools' route: a child started for each archive.
void BM_DecodeInChild(benchmark::State& state) {
    DecodeThroughChildren(state, tv::DecodeInChildProcess);
}

// The program's route: the decode hands its job to the child started ahead, which has had the
// time a user leaves between two archives to get ready, and starts the next one.
void BM_DecodeInSpareChild(benchmark::State& state) {
    tv::TSfArkChildren children;
    children.StartSpare(ChildJob(state));
    DecodeThroughChildren(
        state,
        [&children](const tv::SfArkChildJob& job, const tv::SfArkProgress& progress,
                    const tv::SfArkLicence& licence) {
            return children.Decode(job, progress, licence);
        },
        std::chrono::milliseconds(300));
}

BENCHMARK(BM_DecodeInProcess)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeInChild)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeInSpareChild)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
