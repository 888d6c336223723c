// Fuzz target: the bridge's plug-in handlers on random control blocks and messages against
// fake plug-ins (an effect, an instrument with chunks, one without process functions). Each
// request: message choice (1 byte), sub-code (1), plug-in id choice (1), wParam (4), a byte
// count n (1) and n bytes written over the control block's start. File requests are left
// out: they would write and read paths of the machine.
#include "bridge/process/plugin_handlers.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/shared_section.h"
#include "tests/bridge/fake_effect.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tv;
using namespace tv::bridge;

constexpr uint32_t kMessages[] = {MSG_DispatchSpecial, MSG_DispatchGeneric, MSG_SetSampleRate,
                                  MSG_ProcessInst,     MSG_ProcessEffect,   MSG_SetBlockSize,
                                  MSG_ProcessEvents,   MSG_CloseVST,        MSG_TimeInit,
                                  MSG_TimeTempo,       MSG_TimePlaying,     MSG_TimeAdvance,
                                  MSG_OpenVST + 1000,  MSG_UnmapClose};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string suffix = "fuzz" + std::to_string(getpid());
    std::vector<uint8_t> block(kControlBlockSize, 0);
    tv::test::FakeEffect effect(vst2::effFlagsCanReplacing, 4);
    tv::test::FakeEffect synth(vst2::effFlagsIsSynth | vst2::effFlagsProgramChunks, 2);
    tv::test::FakeEffect bare(0, 0, false, false);
    synth.chunk.assign(64, 5);
    {
        TBridgePlugins plugins;
        plugins.AddPlugin(effect.Object(), suffix);
        plugins.AddPlugin(synth.Object(), suffix);
        plugins.AddPlugin(bare.Object(), suffix);
        size_t at = 0;
        while (at + 8 <= size) {
            uint32_t message = kMessages[data[at] % std::size(kMessages)];
            uint16_t subCode = data[at + 1] % 28;
            if (subCode == SubSaveFxp || subCode == SubLoadFxp) subCode = SubReleaseState;
            uint16_t id = data[at + 2] % 5 == 4 ? kNoPlugin : data[at + 2] % 5;
            uint32_t wParam;
            std::memcpy(&wParam, data + at + 3, 4);
            size_t n = data[at + 7];
            at += 8;
            n = std::min(n, size - at);
            std::memcpy(block.data(), data + at, n);
            at += n;
            Frame frame{FrameKind::Request, message, wParam, PluginLParam(id, subCode), {}};
            plugins.Dispatch(frame, suffix, block.data());
        }
    }
    SweepSections(suffix);
    return 0;
}
