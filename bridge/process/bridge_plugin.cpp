#include "bridge/process/bridge_plugin.h"

#include "platform/shared_section.h"
#include "vst/host_callback.h"
#include "vst/secure_fpu.h"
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
    info = vst2::VstTimeInfo{};
    info.sampleRate = 44100;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.smpteFrameRate = 1;
    info.flags = kStartFlags;
}

std::intptr_t BridgeCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t,
                             std::intptr_t, void* ptr, float) {
    SecureFpu();
    switch (opcode) {
    case vst2::audioMasterVersion:
        return kBridgeHostVersion;
    case vst2::audioMasterGetTime:
        return reinterpret_cast<std::intptr_t>(&BridgeTimeInfo());
    case vst2::audioMasterNeedIdle:
        if (TVSTPlugin* plugin = FindThePlugin(effect)) plugin->VSTDispatch(vst2::effIdle);
        return 0;
    case vst2::audioMasterGetSampleRate:
        return fVSTHost().SampleRate;
    case vst2::audioMasterGetBlockSize:
        return fVSTHost().BlockSize;
    case vst2::audioMasterGetVendorString:
        CopyHostText(ptr, fVSTHost().VendorString);
        return 0;
    case vst2::audioMasterGetProductString:
        CopyHostText(ptr, "Tonvale");
        return 0;
    case vst2::audioMasterGetVendorVersion:
        return fVSTHost().HostVersion;
    case vst2::audioMasterCanDo:
        // The bridge does not resize editors.
        return HostCanDo(ptr, false) ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace tv
