/*
 * Sets up what hosted plug-ins learn about their host. The constructor installs BridgeCallback,
 * which answers from the process's host record and from one shared time information object;
 * BridgeHostStart puts both into their starting state.
 */
#include "bridge/process/bridge_plugin.h"

#include "platform/shared_section.h"
#include "vst/host_callback.h"
#include "vst/vst_host.h"

namespace tv {
namespace {

constexpr std::int32_t kBridgeHostVersion = 2400;
constexpr std::int32_t kStartFlags = 0xFF00;

} // namespace

TBridgePlugin::TBridgePlugin() {
    HostCallback = &BridgeCallback;
}

TBridgePlugin::~TBridgePlugin() = default;

vst2::VstTimeInfo& BridgeTimeInfo() {
    static vst2::VstTimeInfo info{};
    return info;
}

void BridgeHostStart() {
    TfVSTHost& host = fVSTHost();
    host.VendorString = "Tonvale";
    host.BlockSize = 4096;
    host.HostVersion = kBridgeHostVersion;
    host.SampleRate = 44100;
    vst2::VstTimeInfo& info = BridgeTimeInfo();
    // Clearing the whole record first also resets position and tempo, so every start gives the
    // same state.
    info = vst2::VstTimeInfo{};
    info.sampleRate = 44100;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.smpteFrameRate = 1;
    info.flags = kStartFlags;
}

std::intptr_t BridgeCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                             std::intptr_t value, void* ptr, float) {
    // The bridge does not resize editors, and its host values are the bridge's.
    return AnswerHost(effect, opcode, index, value, ptr, BridgeTimeInfo(), false);
}

} // namespace tv
