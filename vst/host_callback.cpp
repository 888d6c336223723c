/*
 * Answers the requests plug-ins make of the host, switching on the opcode. AudioMasterCallback
 * passes the shared time record and full editor support to AnswerHost, which other callbacks can
 * call with their own record and fewer services. Host facts need no plug-in object, so they are
 * answered even during a plug-in's entry call; requests about a particular plug-in look it up by
 * its effect and do nothing when it is not found.
 */
#include "vst/host_callback.h"

#include "platform/message_sink.h"
#include "vst/host_time_info.h"
#include "vst/secure_fpu.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tv {
namespace {

// Plug-ins hand 64-byte buffers for vendor and product texts.
constexpr std::size_t kHostTextSize = 64;

} // namespace

void CopyHostText(void* ptr, const std::string& text) {
    if (!ptr) return;
    // Cuts to 63 bytes so that the closing zero still fits the 64-byte buffer.
    std::size_t length = std::min(text.size(), kHostTextSize - 1);
    std::memcpy(ptr, text.data(), length);
    static_cast<char*>(ptr)[length] = 0;
}

bool HostCanDo(const void* ptr, bool sizeWindow) {
    if (!ptr) return false;
    const char* text = static_cast<const char*>(ptr);
    // The whole text must match, including case.
    for (const char* known : {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo"})
        if (std::strcmp(text, known) == 0) return true;
    return sizeWindow && std::strcmp(text, "sizeWindow") == 0;
}

TVSTPlugin* FindThePlugin(const vst2::AEffect* effect) {
    return effect ? VSTPlugins().FindByEffect(effect) : nullptr;
}

std::intptr_t AnswerHost(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                         std::intptr_t value, void* ptr, vst2::VstTimeInfo& time, bool editors) {
    SecureFpu();
    switch (opcode) {
    case vst2::audioMasterVersion:
        return kHostVstVersion;
    case vst2::audioMasterGetTime:
        // Hands out the address, not a copy, so the record must outlive the plug-in's use of it.
        return reinterpret_cast<std::intptr_t>(&time);
    case vst2::audioMasterIOChanged:
        // A found plug-in implies a non-null effect, since the lookup gives nullptr for null. The
        // refreshed counts are the ones that program and bank files are sized by.
        if (TVSTPlugin* plugin = editors ? FindThePlugin(effect) : nullptr) {
            plugin->FnumInputs = effect->numInputs;
            plugin->FnumOutputs = effect->numOutputs;
            plugin->FnumPrograms = effect->numPrograms;
            plugin->FnumParams = effect->numParams;
        }
        return 0;
    case vst2::audioMasterNeedIdle:
        // Sends effIdle from within the plug-in's own request, before that request returns.
        if (TVSTPlugin* plugin = FindThePlugin(effect)) plugin->VSTDispatch(vst2::effIdle);
        return 0;
    case vst2::audioMasterSizeWindow: {
        TVSTPlugin* plugin = editors ? FindThePlugin(effect) : nullptr;
        // Without an open editor window there is nothing to resize, and the plug-in gets 0.
        if (!plugin || !plugin->EditWindow) return 0;
        SendMsg(plugin->EditWindow, kMsgSizeWindow, static_cast<std::uintptr_t>(index), value);
        return 1;
    }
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
        return HostCanDo(ptr, editors) ? 1 : 0;
    default:
        return 0;
    }
}

std::intptr_t AudioMasterCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t value, void* ptr, float) {
    return AnswerHost(effect, opcode, index, value, ptr, HostTimeInfo(), true);
}

} // namespace tv
