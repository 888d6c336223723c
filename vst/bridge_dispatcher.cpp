// The dispatcher of bridged plug-ins: each opcode becomes its bridge message, with texts and
// records through the control block and state through "VST_ChunkMap" + id. A reply from the
// bridge is a peer's answer: lengths are clamped to what the buffers hold.
#include "bridge/host/bridge_host_channel.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/log.h"
#include "platform/shared_section.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace tv {

using namespace bridge;

namespace {

// Turns a plug-in call made in the host into a request to its bridge and the reply into the result
// the caller expects. The entry points lock the link's ControlMutex, let BridgeFor confirm that
// the plug-in belongs to the running bridge, fill the control block and send, mostly through
// Special. Answers in the block are read before the lock is released. State travels in a section
// made for the transfer, events in one opened beforehand. A request without a reply clears
// BridgeIsValid, which stops later calls early. This limit leaves one byte for the closing zero.
constexpr std::size_t kMaxText = kTextBufferSize - 1;

// A zero-terminated text of at most 255 bytes into the control block.
std::size_t PutText(std::uint8_t* block, const void* ptr) {
    // Reads no further than the limit even when no terminator comes, and a null pointer becomes an
    // empty text.
    std::size_t length = ptr ? strnlen(static_cast<const char*>(ptr), kMaxText) : 0;
    if (length) std::memcpy(block, ptr, length);
    block[length] = 0;
    return length;
}

} // namespace

bool TfVSTHost::BridgeFor(TVSTPlugin& plugin) {
    TBridgeLink& link = LinkOf(plugin);
    // A different owner window means that the bridge was replaced and the id belongs to the old
    // one. The flag stays down after a failure, as nothing in this dispatcher raises it again.
    if (!plugin.BridgeIsValid || !link.Window || plugin.BridgeOwner != link.Window ||
        !MapData(link)) {
        plugin.BridgeIsValid = false;
        return false;
    }
    return true;
}

std::optional<std::int64_t> TfVSTHost::Special(TVSTPlugin& plugin, std::uint16_t subCode,
                                               std::uint64_t wParam,
                                               std::span<const std::uint8_t> payload) {
    auto reply = SendToBridge(LinkOf(plugin), MSG_DispatchSpecial, wParam,
                              PluginLParam(plugin.BridgeID, subCode), payload);
    // Only a missing reply marks the plug-in as lost; zero and negative replies are ordinary
    // answers, left to the caller to judge.
    if (!reply) plugin.BridgeIsValid = false;
    return reply;
}

std::int32_t TfVSTHost::TextRequest(TVSTPlugin& plugin, std::uint16_t subCode, std::uint64_t wParam,
                                    void* ptr) {
    auto reply = Special(plugin, subCode, wParam);
    if (!reply) return 0;
    // The caller's buffer must take the longest text plus its zero. With a reply of 0 or less it
    // is left untouched.
    if (*reply > 0 && ptr) {
        auto length = static_cast<std::size_t>(std::min<std::int64_t>(*reply, kMaxText));
        std::memcpy(ptr, MapData(LinkOf(plugin)), length);
        static_cast<char*>(ptr)[length] = 0;
    }
    // This is the bridge's own number limited to 32 bits, not the count of bytes copied above.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(*reply, INT32_MIN, INT32_MAX));
}

std::int32_t TfVSTHost::FetchState(TVSTPlugin& plugin, std::vector<std::uint8_t>& data) {
    TBridgeLink& link = LinkOf(plugin);
    // BridgeDispatcher already holds this mutex when it calls here for effGetChunk, so it has to
    // be one that the same thread can lock again.
    std::lock_guard lock(link.ControlMutex);
    if (!BridgeFor(plugin)) return 0;
    // The order matters: the size must be known before the section can be made, and the section
    // must exist before SubGetState asks the bridge to fill it.
    auto size = Special(plugin, SubStateSize, 0);
    // A larger size would not fit the 32-bit result. On this and every other return of 0 the
    // vector keeps its old content.
    if (!size || *size <= 0 || *size > INT32_MAX) return 0;
    auto bytes = static_cast<std::size_t>(*size);
    auto section = CreateSharedMap(link, NumberedBase(kChunkBase, plugin.BridgeID), bytes);
    if (!section) return 0;
    auto fetched = Special(plugin, SubGetState, 0);
    std::int32_t result = 0;
    if (fetched && *fetched > 0) {
        // The bridge's size of the second fetch may differ; never more than the section.
        bytes = std::min(bytes, static_cast<std::size_t>(std::min<std::int64_t>(*fetched, *size)));
        // With 1000 bytes announced, a second answer of 1200 copies 1000 and one of 800 copies
        // 800.
        data.assign(static_cast<const std::uint8_t*>(section->View()),
                    static_cast<const std::uint8_t*>(section->View()) + bytes);
        result = static_cast<std::int32_t>(bytes);
    }
    section.reset();
    // Lets the bridge give up its side once the bytes are copied and this side is unmapped.
    // Without a reply to the fetch the plug-in is already marked lost, so no release is tried.
    if (fetched) Special(plugin, SubReleaseState, 0);
    return result;
}

std::int32_t TfVSTHost::SendState(TVSTPlugin& plugin, const void* data, std::intptr_t size) {
    // The limit keeps the size plus the four extra bytes of the section within 32 bits. A size of
    // 0 is allowed and still yields a section of four bytes.
    if (!data || size < 0 || size > INT32_MAX - 4) return 0;
    TBridgeLink& link = LinkOf(plugin);
    std::lock_guard lock(link.ControlMutex);
    if (!BridgeFor(plugin)) return 0;
    auto bytes = static_cast<std::size_t>(size);
    auto section = CreateSharedMap(link, NumberedBase(kChunkBase, plugin.BridgeID), bytes + 4);
    if (!section) return 0;
    std::memcpy(section->View(), data, bytes);
    // The section is longer than the data, so the real byte count goes along in the message. The
    // mapping lasts until the function returns, after the bridge has answered.
    auto reply = Special(plugin, SubSetState, bytes);
    return reply ? static_cast<std::int32_t>(*reply) : 0;
}

void TfVSTHost::SendEvents(TVSTPlugin& plugin, const vst2::VstEvents* events) {
    // Only instruments get an event section when their sections are opened, so events for an
    // effect end here.
    if (!events || !plugin.FileMemEvents) return;
    auto* words = static_cast<std::uint8_t*>(plugin.FileMemEvents->View());
    std::size_t count = 0;
    auto flush = [&] {
        // An empty batch sends nothing, and after a failed one the remaining batches are dropped.
        // The count is reset all the same, which keeps the next write inside the section.
        if (count && plugin.BridgeIsValid) {
            if (!LinkOf(plugin).Channel->SendBlock(MSG_ProcessEvents, count,
                                                   PluginLParam(plugin.BridgeID),
                                                   BlockDeadlineMs(BlockSize)))
                plugin.BridgeIsValid = false;
        }
        count = 0;
    };
    // More than one section holds goes over in several messages.
    for (std::int32_t i = 0; i < events->numEvents; ++i) {
        const vst2::VstEvent* event = events->events[i];
        // The type check must come before the cast below, since other kinds of event need not have
        // the MIDI layout.
        if (!event || event->type != vst2::kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(event);
        // Events are packed four bytes each, so the third one fills bytes 8 to 11; nothing else of
        // the event is sent.
        std::memcpy(words + 4 * count, midi->midiData, 4);
        if (++count == kMaxEventsPerBlock) flush();
    }
    flush();
}

std::int32_t TfVSTHost::BridgeDispatcher(TVSTPlugin& plugin, std::int32_t opcode,
                                         std::int32_t index, std::intptr_t value, void* ptr,
                                         float opt) {
    TBridgeLink& link = LinkOf(plugin);
    // Covers the whole switch, as most cases use the control block for both the request and its
    // answer.
    std::lock_guard lock(link.ControlMutex);
    if (!BridgeFor(plugin)) return 0;
    std::uint8_t* block = MapData(link);
    const std::uint16_t id = plugin.BridgeID;
    // Widened by way of 32 unsigned bits, so an index of -1 travels as 0xFFFFFFFF and not as 64
    // set bits.
    auto index64 = static_cast<std::uint64_t>(static_cast<std::uint32_t>(index));
    switch (opcode) {
    case vst2::effClose:
        return 0; // closing is MSG_CloseVST
    case vst2::effSetProgramName:
        // PutText runs while the arguments are evaluated, so the text is in the block before the
        // message leaves, and its length goes along as wParam.
        Special(plugin, SubSetProgramName, PutText(block, ptr));
        return 0;
    case vst2::effGetProgramName:
        TextRequest(plugin, SubProgramName, 0, ptr);
        return 0;
    case vst2::effGetParamLabel:
        TextRequest(plugin, SubParamLabel, index64, ptr);
        return 0;
    case vst2::effGetParamDisplay:
        TextRequest(plugin, SubParamDisplay, index64, ptr);
        return 0;
    case vst2::effGetParamName:
        TextRequest(plugin, SubParamName, index64, ptr);
        return 0;
    case vst2::effSetSampleRate: {
        auto rate = static_cast<std::int32_t>(std::lround(opt));
        // Kept for the whole host, not for this plug-in alone: BlockDeadlineMs derives the time
        // allowed for a block from it.
        SampleRate = rate;
        if (!SendToBridge(link, MSG_SetSampleRate, static_cast<std::uint32_t>(rate),
                          PluginLParam(id)))
            plugin.BridgeIsValid = false;
        return 0;
    }
    case vst2::effSetBlockSize: {
        // Shared by all plug-ins of the host; ProcessInst takes its frame count from here.
        BlockSize = static_cast<std::int32_t>(value);
        if (!SendToBridge(link, MSG_SetBlockSize, static_cast<std::uint64_t>(value),
                          PluginLParam(id)))
            plugin.BridgeIsValid = false;
        // With both sizes noted, a following block of the same length needs no further size
        // message.
        link.BlockSize = BlockSize;
        plugin.BridgeBlockSize = BlockSize;
        return 0;
    }
    case vst2::effEditGetRect:
        // The rectangle is copied out: the control block is overwritten by the next call.
        plugin.BridgedRect = {};
        // The rectangle was zeroed first, so a request that gets no reply yields an empty one and
        // not that of an earlier call.
        if (Special(plugin, SubEditGetRect, 0))
            std::memcpy(&plugin.BridgedRect, block, sizeof plugin.BridgedRect);
        // The caller receives a pointer into the plug-in object, good until the next such call or
        // the end of that object.
        if (ptr) *static_cast<vst2::ERect**>(ptr) = &plugin.BridgedRect;
        return 0;
    case vst2::effGetChunk: {
        std::int32_t size = FetchState(plugin, plugin.chunk);
        if (size <= 0) plugin.chunk.clear();
        // The bytes belong to plugin.chunk, so the pointer handed out holds only until the next
        // effGetChunk refills or clears it.
        if (ptr) *static_cast<void**>(ptr) = size > 0 ? plugin.chunk.data() : nullptr;
        return size;
    }
    case vst2::effSetChunk:
        return SendState(plugin, ptr, value);
    case vst2::effProcessEvents:
        SendEvents(plugin, static_cast<const vst2::VstEvents*>(ptr));
        return 0;
    case vst2::effGetProgramNameIndexed:
        return TextRequest(plugin, SubProgramNameIndexed, index64, ptr);
    case vst2::effGetEffectName:
        return TextRequest(plugin, SubEffectName, 0, ptr);
    case vst2::effGetVendorString:
        return TextRequest(plugin, SubVendorString, 0, ptr);
    case vst2::effGetProductString:
        return TextRequest(plugin, SubProductString, 0, ptr);
    case vst2::effCanDo: {
        PutText(block, ptr);
        auto reply = Special(plugin, SubCanDo, 0);
        // A lost reply gives 0, which in VST 2 stands for don't know and not for a definite no.
        return reply ? static_cast<std::int32_t>(*reply) : 0;
    }
    case vst2::effGetMidiProgramName: {
        if (!ptr) return 0;
        auto* record = static_cast<vst2::MidiProgramName*>(ptr);
        // The program index is read from the caller's record before the answer replaces that
        // record as a whole; without a reply the record stays as it was.
        auto reply = Special(plugin, SubMidiProgramName,
                             static_cast<std::uint32_t>(record->thisProgramIndex));
        if (!reply) return 0;
        std::memcpy(record, block, kMidiProgramNameSize);
        return static_cast<std::int32_t>(*reply);
    }
    case vst2::effBeginLoadBank:
    case vst2::effBeginLoadProgram:
        if (ptr) std::memcpy(block, ptr, kPatchChunkInfoSize);
        Special(plugin, opcode == vst2::effBeginLoadBank ? SubBeginLoadBank : SubBeginLoadProgram,
                0);
        return 0;
    default: {
        // Opcodes without a case of their own travel as one record that also names the plug-in, so
        // both message arguments are 0. ptr crosses as a plain number: the bridge is another
        // process and cannot reach the caller's memory through it, so an opcode that needs that
        // memory read or written needs its own case.
        GenericRecord record{};
        record.bridgeId = id;
        record.opcode = opcode;
        record.index = index;
        record.value = value;
        record.ptr = reinterpret_cast<std::uintptr_t>(ptr);
        record.opt = opt;
        std::memcpy(block, &record, sizeof record);
        auto reply = SendToBridge(link, MSG_DispatchGeneric, 0, 0);
        if (!reply) plugin.BridgeIsValid = false;
        return reply ? static_cast<std::int32_t>(*reply) : 0;
    }
    }
}

void TfVSTHost::BridgedSetParameter(TVSTPlugin& plugin, std::int32_t index, float value) {
    TBridgeLink& link = LinkOf(plugin);
    std::lock_guard lock(link.ControlMutex);
    if (!BridgeFor(plugin)) return;
    // The message arguments are taken by the index and the plug-in id, so the value goes through
    // the block as its raw four bytes and arrives without rounding.
    std::memcpy(MapData(link), &value, sizeof value);
    Special(plugin, SubSetParameter, static_cast<std::uint32_t>(index));
}

float TfVSTHost::BridgedGetParameter(TVSTPlugin& plugin, std::int32_t index) {
    TBridgeLink& link = LinkOf(plugin);
    std::lock_guard lock(link.ControlMutex);
    if (!BridgeFor(plugin)) return 0;
    // A caller cannot tell this 0 from a parameter that really stands at 0; BridgeIsValid shows
    // the difference.
    if (!Special(plugin, SubGetParameter, static_cast<std::uint32_t>(index))) return 0;
    float value;
    std::memcpy(&value, MapData(link), sizeof value);
    return value;
}

bool TfVSTHost::BridgedPresetFile(TVSTPlugin& plugin, const std::string& FileName, bool save) {
    if (FileName.empty()) return false;
    // The bridge runs in another folder: a relative name would be resolved there.
    std::error_code ec;
    const std::string path = std::filesystem::absolute(FileName, ec).string();
    // A longer path would name another file once cut: refused.
    if (ec || path.size() > kMaxText) return false;
    std::lock_guard lock(LinkOf(plugin).ControlMutex);
    if (!BridgeFor(plugin)) return false;
    // The path goes as the message's payload and not through the control block.
    auto reply = Special(plugin, save ? SubSaveFxp : SubLoadFxp, 0,
                         {reinterpret_cast<const std::uint8_t*>(path.data()), path.size()});
    // Only a reply of exactly 1 counts as success; no reply and any other number both give false.
    return reply && *reply == 1;
}

std::int32_t TVSTPlugin::GetParsBridged(std::vector<std::uint8_t>& data) {
    // For a plug-in that is not bridged this returns 0 without touching data.
    if (!UseBridge) return 0;
    return fVSTHost().FetchState(*this, data);
}

} // namespace tv
