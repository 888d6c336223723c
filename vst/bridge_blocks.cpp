// Audio blocks of bridged plug-ins: the plug-in's sections, effect blocks processed in place
// through "VSTEffProcess" + id, instrument blocks out of "VSTInstProcess" + id. A block takes
// the channel for one request and allocates nothing.
#include "bridge/host/bridge_host_channel.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/shared_section.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <cstring>

namespace tv {

using namespace bridge;

// Moves samples between the caller's two channel buffers and a bridge process through a shared
// section belonging to each plug-in. The sections have to be opened first, since both process
// methods give up without FileMemProcess. A block first settles its size with the bridge, then
// sends one request, and copies the result back only when that request succeeded. The section
// holds channel 0 directly followed by channel 1. A failed block request clears BridgeIsValid,
// after which later blocks return at once.
void TfVSTHost::OpenBridgedSections(TVSTPlugin& plugin) {
    TBridgeLink& link = LinkOf(plugin);
    if (plugin.isSynth) {
        plugin.FileMemEvents = CreateSharedMap(link, NumberedBase(kInstEventsBase, plugin.BridgeID),
                                               kEventSectionSize);
        plugin.FileMemProcess = CreateSharedMap(
            link, NumberedBase(kInstProcessBase, plugin.BridgeID), kAudioSectionSize);
    } else {
        plugin.FileMemProcess = CreateSharedMap(
            link, NumberedBase(kEffProcessBase, plugin.BridgeID), kAudioSectionSize);
    }
}

// Only the bridge that opened the plug-in knows its id, so nothing is sent once another window has
// taken over the link. The flag is cleared in any case, so a second call sends nothing.
void TfVSTHost::CloseBridged(TVSTPlugin& plugin) {
    TBridgeLink& link = LinkOf(plugin);
    if (plugin.BridgeIsValid && link.Window && plugin.BridgeOwner == link.Window)
        SendToBridge(link, MSG_CloseVST, 0, PluginLParam(plugin.BridgeID));
    plugin.BridgeIsValid = false;
}

bool TfVSTHost::NotifyBridge(std::uint32_t message, std::uint64_t wParam) {
    // Becomes true when at least one bridge took the message; a link without a window or channel
    // is skipped and does not count as a failure.
    bool told = false;
    for (TBridgeLink* link : {&other_, &own_})
        if (link->Window && link->Channel &&
            link->Channel->SendBlock(message, wParam, 0, kBlockDeadlineMinMs))
            told = true;
    return told;
}

int TfVSTHost::BlockDeadlineMs(std::int32_t frames) const {
    // Ten times the block's real-time length.
    const std::int64_t ms =
        SampleRate > 0 ? std::int64_t{frames} * 10000 / SampleRate : kRequestDeadlineMs;
    // 512 frames at 44100 Hz give 512 * 10000 / 44100 = 116 ms before the limits apply. The
    // product is formed in 64 bits because a large frame count would overflow 32.
    return static_cast<int>(std::clamp<std::int64_t>(ms, kBlockDeadlineMinMs, kRequestDeadlineMs));
}

bool TfVSTHost::SyncBlockSize(TVSTPlugin& plugin, std::int32_t frames) {
    // The bridge keeps one size for its blocks, and each plug-in is told the size it gets.
    TBridgeLink& link = LinkOf(plugin);
    // Both sizes must match: when one plug-in has already set the bridge to 512, a second one at
    // 512 still has to be told once.
    if (frames == link.BlockSize && frames == plugin.BridgeBlockSize) return true;
    if (!link.Channel->SendBlock(MSG_SetBlockSize, static_cast<std::uint64_t>(frames),
                                 PluginLParam(plugin.BridgeID), BlockDeadlineMs(frames)))
        return false;
    // Recorded only after the bridge answered, so a failed send leaves the old sizes in place.
    link.BlockSize = frames;
    plugin.BridgeBlockSize = frames;
    return true;
}

void TfVSTHost::Process(TVSTPlugin& plugin, float** channels, std::int32_t frames) {
    if (!channels || frames <= 0) return;
    TBridgeLink& link = LinkOf(plugin);
    if (!plugin.BridgeIsValid || !link.Window || plugin.BridgeOwner != link.Window ||
        !plugin.FileMemProcess) {
        plugin.BridgeIsValid = false;
        return;
    }
    // The section holds two channels of at most this many frames.
    std::int32_t n = std::min<std::int32_t>(frames, kMaxBlockFrames);
    auto* section = static_cast<float*>(plugin.FileMemProcess->View());
    std::memcpy(section, channels[0], n * sizeof(float));
    // The second channel starts right after n samples, not at a fixed place: with n = 256 it
    // begins at float 256. The bridge must therefore know this same n before the request, which
    // SyncBlockSize sees to.
    std::memcpy(section + n, channels[1], n * sizeof(float));
    std::uint64_t mix =
        plugin.replace
            ? 100
            : static_cast<std::uint64_t>(std::clamp<std::int16_t>(plugin.MixVal, 0, 100));
    if (!SyncBlockSize(plugin, n) ||
        !link.Channel->SendBlock(MSG_ProcessEffect, mix, PluginLParam(plugin.BridgeID),
                                 BlockDeadlineMs(n))) {
        plugin.BridgeIsValid = false; // the block stays dry
        return;
    }
    // The bridge worked on the section alone, so until this point the caller's buffers still hold
    // the input.
    std::memcpy(channels[0], section, n * sizeof(float));
    std::memcpy(channels[1], section + n, n * sizeof(float));
}

void TfVSTHost::ProcessInst(TVSTPlugin& plugin, float** channels) {
    TBridgeLink& link = LinkOf(plugin);
    if (!plugin.BridgeIsValid || !link.Window || plugin.BridgeOwner != link.Window ||
        !plugin.FileMemProcess || !channels) {
        plugin.BridgeIsValid = false;
        return;
    }
    // There is no frame count argument, so the host's current BlockSize decides, and both buffers
    // must hold that many frames. A negative size becomes 0 and copies nothing.
    std::int32_t n = std::clamp<std::int32_t>(BlockSize, 0, kMaxBlockFrames);
    if (!SyncBlockSize(plugin, n) ||
        !link.Channel->SendBlock(MSG_ProcessInst, 0, PluginLParam(plugin.BridgeID),
                                 BlockDeadlineMs(n))) {
        plugin.BridgeIsValid = false; // the buffers stay as they were
        return;
    }
    const auto* section = static_cast<const float*>(plugin.FileMemProcess->View());
    // Overwrites the buffers; whatever they held is replaced, not mixed in.
    std::memcpy(channels[0], section, n * sizeof(float));
    std::memcpy(channels[1], section + n, n * sizeof(float));
}

} // namespace tv
