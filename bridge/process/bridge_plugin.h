// The bridge's side of a hosted plug-in: the in-process plug-in object of vst_core opened
// with the bridge's own callback, the state section of a transfer in progress, and the
// bridge's host values and time information that the callback answers from.
#pragma once
#include "vst/abi/vst2.h"
#include "vst/vst_plugin.h"

#include <cstdint>
#include <memory>

namespace tv {

class SharedSection;

class TBridgePlugin : public TVSTPlugin {
public:
    TBridgePlugin();
    ~TBridgePlugin() override;

    // "VST_ChunkMap" + id while a state transfer is open, and the size placed in it.
    std::unique_ptr<SharedSection> FileMemChunk;
    std::uint32_t FileMemDataSize = 0;
};

// The bridge's host record (the process's TfVSTHost: vendor "Tonvale", block size 4096,
// host version 2400, sample rate 44100) and its time information (44100 Hz, 4/4, tempo 0,
// flags 0xFF00) as at bridge start.
void BridgeHostStart();
vst2::VstTimeInfo& BridgeTimeInfo();

// The callback every plug-in of the bridge receives.
std::intptr_t BridgeCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                             std::intptr_t value, void* ptr, float opt);

} // namespace tv
