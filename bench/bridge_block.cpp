// One bridged effect block of 2048 stereo frames (target: median at most 150 µs), and MIDI
// events plus one instrument block (at most 250 µs), with the allocations the client makes
// per block (target: none). This tree's bridge program stands in for the other bitness's
// under the edition's name, hosting this tree's test plug-ins.
#include "bench/heap_meter.h"
#include "bridge/protocol/bridge_protocol.h"
#include "vst/host_time_info.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both benchmarks go through the same steps: StartBridged sets up a temporary folder, the host and
// the plug-in, one untimed block warms up the path, the loop runs with the allocation counter read
// on either side, and Finish reports and tears down. The host is a global object, so each
// benchmark must reach Finish before the next one starts its own setup.
constexpr int kFrames = 2048;
constexpr tv::TDLLType kOtherType = tv::kOwnDLLType == tv::T64BIT ? tv::T32BIT : tv::T64BIT;

// A host whose program folder holds the bridge; the plug-in opened as one of the other
// bitness. nullptr (and an error on the state) when that fails.
tv::TVSTPlugin* StartBridged(benchmark::State& state, const char* pluginPath, std::string& folder) {
    // mkdtemp replaces the X characters in place, so from then on the string holds the real folder
    // name.
    folder = (std::filesystem::temp_directory_path() / "tonvale-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return nullptr;
    }
    // Set before the host is created and the plug-in opened, so that whatever reads these
    // variables from then on gets the temporary folder.
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::filesystem::copy_file(TONVALE_BRIDGE_PATH,
                               folder + "/" + tv::bridge::kEditionBridgeExecutable);
    tv::TfVSTHost& host = tv::fVSTHost();
    host.FormCreate();
    host.ProgramFolder = folder + "/";
    host.SetSampleRate(44100);
    host.SetBlockSize(kFrames);
    auto plugin = std::make_unique<tv::TVSTPlugin>();
    if (!plugin->Open(pluginPath, kOtherType, false)) {
        state.SkipWithError("cannot open the plug-in through the bridge");
        return nullptr;
    }
    tv::InitVstTimeInfo(500000);
    // Ownership moves to the plug-in list; the caller gets a plain pointer that it must not
    // delete.
    return tv::VSTPlugins().Add(std::move(plugin));
}

// A run without blocks reports 0 instead of dividing by zero. The folder goes last, after the host
// is destroyed, since it holds the host's program folder.
void Finish(benchmark::State& state, std::string& folder, long blocks, long long allocations) {
    state.counters["allocs_per_block"] =
        blocks ? static_cast<double>(allocations) / static_cast<double>(blocks) : 0;
    tv::fVSTHost().FormDestroy();
    std::filesystem::remove_all(folder);
}

void BM_BridgedEffectBlock(benchmark::State& state) {
    std::string folder;
    tv::TVSTPlugin* plugin = StartBridged(state, TVT_GAIN_PATH, folder);
    if (!plugin) return;
    plugin->replace = true;
    std::vector<float> left(kFrames, 0.5f), right(kFrames, 0.5f);
    float* channels[] = {left.data(), right.data()};
    tv::fVSTHost().Process(*plugin, channels, kFrames); // sends the block size once
    long blocks = 0;
    // Starts after the warm-up block, so one-time allocations there are not charged to the
    // measured blocks.
    const long long before = tv::bench::HeapAllocations();
    for (auto _ : state) {
        tv::fVSTHost().Process(*plugin, channels, kFrames);
        ++blocks;
    }
    const long long allocations = tv::bench::HeapAllocations() - before;
    if (!plugin->BridgeIsValid) state.SkipWithError("the bridge went away");
    Finish(state, folder, blocks, allocations);
}
// Real time is used because the bridge works in another process, whose CPU time this process's own
// clock would miss.
BENCHMARK(BM_BridgedEffectBlock)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BridgedEventsAndInstrumentBlock(benchmark::State& state) {
    std::string folder;
    tv::TVSTPlugin* plugin = StartBridged(state, TVT_SYNTH_PATH, folder);
    if (!plugin) return;
    constexpr int kEvents = 16;
    std::vector<tv::vst2::VstMidiEvent> midi(kEvents);
    // VstEvents ends in an array of pointers, so the buffer is its header plus 16 pointers, 128
    // bytes of them with 8-byte pointers.
    std::vector<std::uint8_t> block(offsetof(tv::vst2::VstEvents, events) +
                                    kEvents * sizeof(tv::vst2::VstEvent*));
    auto* events = reinterpret_cast<tv::vst2::VstEvents*>(block.data());
    events->numEvents = kEvents;
    for (int i = 0; i < kEvents; ++i) {
        midi[i].type = tv::vst2::kVstMidiType;
        midi[i].byteSize = 24;
        // Note-on for the first channel; the loop gives the notes 48 to 63, each at velocity 100.
        midi[i].midiData[0] = static_cast<char>(0x90);
        midi[i].midiData[1] = static_cast<char>(48 + i);
        midi[i].midiData[2] = 100;
        // The list points into midi, which must therefore not be resized while events is in use.
        events->events[i] = reinterpret_cast<tv::vst2::VstEvent*>(&midi[i]);
    }
    std::vector<float> left(kFrames), right(kFrames);
    float* channels[] = {left.data(), right.data()};
    tv::fVSTHost().ProcessInst(*plugin, channels);
    long blocks = 0;
    const long long before = tv::bench::HeapAllocations();
    for (auto _ : state) {
        // The same 16 events go ahead of each block, so the timed figure covers both calls.
        plugin->ProcessEvents(events);
        tv::fVSTHost().ProcessInst(*plugin, channels);
        ++blocks;
    }
    const long long allocations = tv::bench::HeapAllocations() - before;
    if (!plugin->BridgeIsValid) state.SkipWithError("the bridge went away");
    Finish(state, folder, blocks, allocations);
}
BENCHMARK(BM_BridgedEventsAndInstrumentBlock)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
