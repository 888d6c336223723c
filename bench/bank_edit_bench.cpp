// Bank editing on the Debian FluidR3_GM SoundFont: an undo state of everything (time, and its
// heap bytes against the model's own, "state_MB" against "model_MB"), its restore, the stereo
// link repair over every sample, and the import of a 10-minute 24-bit stereo WAV file (headers
// only; the file is sparse). Targets: 20 ms, 20 ms, 50 ms and 2 ms.
#include "banks/sf2_reader.h"
#include "banks/stereo_links.h"
#include "banks/undo_states.h"
#include "banks/wav_import.h"
#include "bench/heap_meter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr const char* kFluidR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

struct ReadBank {
    std::unique_ptr<tv::TSf2Riff> bank;
    long long modelBytes = 0;
};

// The bank as the editor holds it, and the heap bytes its objects take.
ReadBank Read(benchmark::State& state) {
    ReadBank r;
    if (!std::filesystem::exists(kFluidR3)) {
        state.SkipWithError("FluidR3_GM.sf2 not installed (scripts/packages/banks.txt)");
        return r;
    }
    const long long before = tv::bench::HeapLiveBytes();
    r.bank = std::make_unique<tv::TSf2Riff>();
    {
        tv::TSf2RawData raw;
        if (!tv::ReadSf2(*r.bank, kFluidR3, raw)) {
            state.SkipWithError("read failed");
            r.bank.reset();
            return r;
        }
        tv::BuildPresets(*r.bank, raw);
    }
    r.modelBytes = tv::bench::HeapLiveBytes() - before;
    return r;
}

double MB(long long bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_SaveUndoStateAll(benchmark::State& state) {
    ReadBank r = Read(state);
    if (!r.bank) return;
    long long stateBytes = 0;
    for (auto _ : state) {
        const long long before = tv::bench::HeapLiveBytes();
        tv::SaveUndoState(*r.bank, tv::TUndoActions::UndoAll);
        stateBytes = tv::bench::HeapLiveBytes() - before;
        state.PauseTiming();
        tv::DeleteLastUndoState(*r.bank);
        state.ResumeTiming();
    }
    state.counters["model_MB"] = MB(r.modelBytes);
    state.counters["state_MB"] = MB(stateBytes);
}

void BM_RestoreUndoStateAll(benchmark::State& state) {
    ReadBank r = Read(state);
    if (!r.bank) return;
    for (auto _ : state) {
        state.PauseTiming();
        tv::SaveUndoState(*r.bank, tv::TUndoActions::UndoAll);
        state.ResumeTiming();
        tv::RestoreUndoState(*r.bank);
    }
}

void BM_FindStereoLinkAll(benchmark::State& state) {
    ReadBank r = Read(state);
    if (!r.bank) return;
    int count = 0;
    for (auto _ : state) {
        // Each run meets the links as they were read.
        state.PauseTiming();
        tv::SaveUndoState(*r.bank, tv::TUndoActions::UndoEditSamples);
        state.ResumeTiming();
        tv::FindStereoLink(*r.bank, nullptr, count, nullptr, nullptr);
        state.PauseTiming();
        tv::RestoreUndoState(*r.bank);
        state.ResumeTiming();
    }
    state.counters["samples"] = static_cast<double>(r.bank->AllSamples.size());
    state.counters["pairs_made"] = count;
}

// "RIFF"/"WAVE", a 24-bit stereo format chunk and a "data" chunk of 10 minutes at 44.1 kHz; the
// data are a hole in the file.
std::string LongWav() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/bench_long C4.wav";
    const uint32_t rate = 44100, frames = 600 * rate, dataBytes = frames * 6;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 6);
    u16(6);
    u16(24);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    std::fclose(f);
    if (::truncate(path.c_str(), 44 + static_cast<off_t>(dataBytes)) != 0) return {};
    return path;
}

void BM_ImportLongWav(benchmark::State& state) {
    const std::string wav = LongWav();
    if (wav.empty()) {
        state.SkipWithError("cannot write the WAV file");
        return;
    }
    for (auto _ : state) {
        tv::TSf2Riff bank;
        bank.FileType = tv::ftype::Sf2;
        tv::RSampleData *left = nullptr, *right = nullptr;
        if (tv::ImportWavSample(bank, wav, left, right) != 2) {
            state.SkipWithError("import failed");
            break;
        }
    }
    std::filesystem::remove(wav);
}

BENCHMARK(BM_SaveUndoStateAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreUndoStateAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindStereoLinkAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLongWav)->Unit(benchmark::kMicrosecond);

} // namespace
