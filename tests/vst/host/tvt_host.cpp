// A headless host: opens one plug-in in the process, runs a number of stereo blocks through
// it (a note for instruments, an impulse for effects) and prints the peak of the output.
// Usage: tvt_host <plugin.so> <blocks> [--dump <file>] [--fxp <file>]
// --dump writes every block's left then right samples as raw floats; --fxp saves the plug-in's
// program before the blocks run (the bridge tests compare both with the bridged plug-in).
#include "vst/host_time_info.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBlockSize = 512;
constexpr int kChannels = 8;

} // namespace

int main(int argc, char** argv) {
    using namespace tv;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <plugin.so> <blocks>\n", argv[0]);
        return 2;
    }
    int blocks = std::atoi(argv[2]);
    std::string dumpFile, fxpFile;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dump") == 0) dumpFile = argv[i + 1];
        if (std::strcmp(argv[i], "--fxp") == 0) fxpFile = argv[i + 1];
    }
    std::ofstream dump;
    if (!dumpFile.empty()) dump.open(dumpFile, std::ios::binary);
    TfVSTHost& host = fVSTHost();
    host.FormCreate();
    host.SetSampleRate(44100);
    host.SetBlockSize(kBlockSize);
    host.VendorString = "Tonvale";
    host.HostVersion = 2300;
    InitVstTimeInfo(500000);
    VstTimeInfoPlaying(true);

    auto owned = std::make_unique<TVSTPlugin>();
    if (!owned->Open(argv[1], TINVALID, true)) {
        std::fprintf(stderr, "could not open %s\n", argv[1]);
        return 1;
    }
    TVSTPlugin& plugin = *VSTPlugins().Add(std::move(owned));
    std::printf("opened %s: %d in, %d out, synth %d\n", plugin.FuID.c_str(), plugin.FnumInputs,
                plugin.FnumOutputs, plugin.isSynth ? 1 : 0);
    if (!fxpFile.empty() && !plugin.SavePreset(fxpFile)) return 1;
    plugin.MainsChanged(true);

    std::vector<std::vector<float>> buffers(kChannels, std::vector<float>(kBlockSize));
    std::vector<float*> channels;
    for (auto& buffer : buffers)
        channels.push_back(buffer.data());
    if (plugin.isSynth) {
        vst2::VstMidiEvent note{};
        note.type = vst2::kVstMidiType;
        note.byteSize = sizeof note;
        note.midiData[0] = char(0x90), note.midiData[1] = 60, note.midiData[2] = 100;
        vst2::VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<vst2::VstEvent*>(&note);
        plugin.ProcessEvents(&events);
    }
    float peak = 0;
    for (int block = 0; block < blocks; ++block) {
        for (auto& buffer : buffers)
            std::fill(buffer.begin(), buffer.end(), 0.0f);
        if (block == 0 && !plugin.isSynth) buffers[0][0] = buffers[1][0] = 1.0f;
        UpdateVstTimeInfo();
        if (plugin.CanReplacing)
            plugin.ProcessReplacing(channels.data(), channels.data(), kBlockSize);
        else
            plugin.Process(channels.data(), channels.data(), kBlockSize);
        for (int c = 0; c < 2; ++c) {
            for (float v : buffers[c])
                peak = std::max(peak, std::fabs(v));
            if (dump)
                dump.write(reinterpret_cast<const char*>(buffers[c].data()),
                           kBlockSize * sizeof(float));
        }
    }
    plugin.MainsChanged(false);
    host.FormDestroy();
    std::printf("blocks=%d peak=%.6f\n", blocks, peak);
    return 0;
}
