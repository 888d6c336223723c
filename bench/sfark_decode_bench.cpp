// sfArk archives of 1 and 30 MB decoded by the system's library in this process and through
// the decoding child the program uses, wall time each: for 30 MB the child may cost at most
// 10 % more. The 1 MB archive shows the child's fixed cost (its start and library load).
#include "banks/sfark_decoder/sfark_child.h"
#include "banks/sfark_decoder/sfark_library.h"
#include "tests/support/sfark_writer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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

void BM_DecodeInChild(benchmark::State& state) {
    tv::SfArkChildJob job;
    job.program = TONVALE_SFARK_DECODE;
    job.archive = Archive(static_cast<int>(state.range(0)));
    job.shim = TONVALE_SFARK_SHIM;
    job.library = "libsfark.so.0";
    for (auto _ : state) {
        job.folder = Folder();
        const auto answer = tv::DecodeInChildProcess(
            job, [](int) {}, [](const std::string&) { return false; });
        if (!answer || *answer <= 0) state.SkipWithError("decode failed");
        state.PauseTiming();
        fs::remove_all(job.folder);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (state.range(0) << 20)));
}

BENCHMARK(BM_DecodeInProcess)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeInChild)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
