// Opening SFZ instruments with many samples: one region per sample, every sample a file of its
// own, the files present (tiny WAV files) or missing. Target: 70,000 samples within 1 s; past
// 65,535 samples the file is refused after reading them.
#include "banks/sfz_reader.h"
#include "platform/ui_host.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void Le(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>(v >> (8 * i) & 0xFF);
}

// A mono 16-bit WAV file of four frames.
std::string TinyWav() {
    std::string fmt, wav = "RIFF";
    Le(fmt, 1, 2);
    Le(fmt, 1, 2);
    Le(fmt, 44100, 4);
    Le(fmt, 88200, 4);
    Le(fmt, 2, 2);
    Le(fmt, 16, 2);
    Le(wav, 4 + 8 + 16 + 8 + 8, 4);
    wav += "WAVEfmt ";
    Le(wav, 16, 4);
    wav += fmt + "data";
    Le(wav, 8, 4);
    return wav + std::string(8, '\0');
}

// The folder with the instrument "inst.sfz" of count regions (made once per size and kind).
std::string Instrument(int count, bool present) {
    const fs::path folder = fs::temp_directory_path() /
                            ("tv_sfz_bench_" + std::to_string(count) + (present ? "p" : "m"));
    const fs::path sfz = folder / "inst.sfz";
    if (fs::exists(sfz)) return sfz.string();
    fs::create_directories(folder / "samples");
    std::ofstream text(sfz);
    const std::string wav = TinyWav();
    for (int i = 0; i < count; ++i) {
        const std::string name = "s" + std::to_string(i) + ".wav";
        text << "<region> sample=samples/" << name << " lokey=" << i % 128 << "\n";
        if (present) std::ofstream(folder / "samples" / name, std::ios::binary) << wav;
    }
    return sfz.string();
}

void OpenSfz(benchmark::State& state, bool present) {
    const int count = static_cast<int>(state.range(0));
    const std::string sfz = Instrument(count, present);
    size_t samples = 0;
    for (auto _ : state) {
        tv::TSf2Riff bank;
        tv::ReadSFZFile(sfz, bank);
        samples = bank.AllSamples.size();
        benchmark::DoNotOptimize(bank.AllSamples.data());
    }
    state.counters["samples"] = static_cast<double>(samples);
}

void BM_SfzOpenMissingSamples(benchmark::State& state) {
    OpenSfz(state, false);
}
void BM_SfzOpenPresentSamples(benchmark::State& state) {
    OpenSfz(state, true);
}

BENCHMARK(BM_SfzOpenMissingSamples)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(65535)
    ->Arg(70000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SfzOpenPresentSamples)
    ->Arg(10000)
    ->Arg(65535)
    ->Arg(70000)
    ->Unit(benchmark::kMillisecond);

} // namespace
