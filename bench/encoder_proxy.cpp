// The encoder proxies' cost through a bridge program of this tree (the same code as the
// 32-bit bridge): one step 3 with count 0 (the round trip every block pays; target: median at
// most 50 µs) and MP3 encoding of 44.1 kHz stereo (target: at least 10 times real time,
// reported as the "realtime" counter).
#include "bridge/protocol/bridge_protocol.h"
#include "bridge/services/encoder_records.h"
#include "vst/vst_host.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The host with this tree's bridge in a folder of its own; false when it does not start.
bool StartHost(fs::path& folder) {
    std::string name = (fs::temp_directory_path() / "tonvale-encoder-XXXXXX").string();
    if (!mkdtemp(name.data())) return false;
    folder = name;
    fs::create_symlink(TONVALE_OWN_BRIDGE_PATH, folder / tv::bridge::kEditionBridgeExecutable);
    tv::fVSTHost().FormCreate();
    tv::fVSTHost().ProgramFolder = folder.string() + "/";
    return tv::fVSTHost().LoadBridge();
}

void StopHost(const fs::path& folder) {
    tv::fVSTHost().FormDestroy();
    fs::remove_all(folder);
}

void BM_EncoderStepRoundTrip(benchmark::State& state) {
    fs::path folder;
    if (!StartHost(folder)) {
        state.SkipWithError("the bridge does not start");
        return;
    }
    auto link = tv::HostEncoderLink(tv::fVSTHost());
    using namespace tv::bridge;
    const std::int64_t handle = link->Send(MSG_WMA, EncoderWParam(StepCreate), 0).value_or(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(link->Send(MSG_WMA, EncoderWParam(StepEncode, 0), handle));
    link->Send(MSG_WMA, EncoderWParam(StepFinish), handle);
    StopHost(folder);
}
BENCHMARK(BM_EncoderStepRoundTrip)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Mp3ThroughBridge(benchmark::State& state) {
    fs::path folder;
    if (!StartHost(folder)) {
        state.SkipWithError("the bridge does not start");
        return;
    }
    auto link = tv::HostEncoderLink(tv::fVSTHost());
    constexpr std::uint32_t kFrames = 2048, kRate = 44100, kSeconds = 10;
    std::vector<std::int16_t> block(kFrames * 2);
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        block[2 * i] = std::int16_t(10000 * std::sin(i * 0.0627));
        block[2 * i + 1] = std::int16_t(10000 * std::sin(i * 0.0941));
    }
    const std::string file = (folder / "bench.mp3").string();
    for (auto _ : state) {
        tv::TMP3Record out(*link);
        if (!out.Create(file, 128, 0, kRate, reinterpret_cast<const std::uint8_t*>(block.data()),
                        {})) {
            state.SkipWithError("no MP3 encoder in the bridge");
            break;
        }
        for (std::uint32_t n = 0; n < kRate * kSeconds; n += kFrames)
            out.DoOutput(kFrames * 4);
        out.Done();
    }
    state.counters["realtime"] =
        benchmark::Counter(double(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
    StopHost(folder);
}
BENCHMARK(BM_Mp3ThroughBridge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
