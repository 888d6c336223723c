/*
 * Hosts the client's plug-ins and answers their messages by id. OpenVST loads a library and
 * AddPlugin gives it a number and its shared sections; after that Dispatch finds the plug-in by
 * that number for calls, audio and events. Requests and small answers travel through the control
 * block, audio, events and state through sections of their own. Block size, sample rate and time
 * information are shared by all plug-ins of the process, so a change made for one is seen by the
 * others. Block size must be set before audio, as it fixes where the second channel starts.
 */
#include "bridge/process/plugin_handlers.h"

#include "bridge/protocol/bridge_protocol.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/shared_section.h"
#include "vst/host_time_info.h"
#include "vst/vst_host.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace tv {

using namespace bridge;

namespace {

// Length of the pointer tables handed to plug-ins. Two entries lead to the client's audio and the
// rest to scratch memory, so a plug-in with more inputs or outputs still finds valid pointers.
constexpr std::size_t kChannels = 64;
// Must not be less than the largest block size, since BlockChannels clears that many floats in
// each buffer.
constexpr std::size_t kScratchFloats = 10000;
constexpr std::size_t kGenericScratchSize = 4096;
// Plug-ins write texts into buffers of 256 bytes; room beyond that for those that overrun.
constexpr std::size_t kPluginTextRoom = 1024;
constexpr std::int32_t kTimeInitFlags = 0xF600;

// An index the plug-in announced; anything else could read past the plug-in's tables.
bool ParamIndexOk(const TBridgePlugin& plugin, std::uint64_t index) {
    return plugin.PVSTEffect &&
           index < static_cast<std::uint64_t>(std::max(plugin.PVSTEffect->numParams, 0));
}

// Microseconds per quarter note to beats per minute: 500000 gives 120. Callers keep 0 out.
double TempoOf(std::uint64_t usecPerQuarter) {
    return 60000000.0 / static_cast<double>(usecPerQuarter);
}

} // namespace

// Resets the process's host record and sizes the working buffers once; the audio and event calls
// use them without allocating.
TBridgePlugins::TBridgePlugins(std::uint32_t firstId) : nextId_(firstId) {
    BridgeHostStart();
    for (auto& buffer : scratch_)
        buffer.assign(kScratchFloats, 0.0f);
    for (auto& buffer : wet_)
        buffer.assign(kMaxBlockFrames, 0.0f);
    genericScratch_.assign(kGenericScratchSize, 0);
    midiEvents_.resize(kMaxBridgeEvents);
    eventBlock_ = std::make_unique<vst2::VstEventsBlock<kMaxBridgeEvents>>();
}

TBridgePlugins::~TBridgePlugins() {
    CloseAll();
}

// Has to agree with the cases in Dispatch: a message left out here is answered as unknown by the
// form and does not get that far.
bool TBridgePlugins::Handles(std::uint32_t message) {
    switch (message) {
    case MSG_OpenVST:
    case MSG_DispatchSpecial:
    case MSG_DispatchGeneric:
    case MSG_SetSampleRate:
    case MSG_ProcessInst:
    case MSG_ProcessEffect:
    case MSG_SetBlockSize:
    case MSG_ProcessEvents:
    case MSG_CloseVST:
    case MSG_TimeInit:
    case MSG_TimeTempo:
    case MSG_TimePlaying:
    case MSG_TimeAdvance:
        return true;
    default:
        return false;
    }
}

void TBridgePlugins::CloseAll() {
    for (auto& plugin : VSTPlugins().TakeAll()) {
        try {
            plugin.reset();
        } catch (...) {
        }
    }
}

TBridgePlugin* TBridgePlugins::Find(std::uint16_t id) const {
    TVSTPluginList& list = VSTPlugins();
    for (std::size_t i = 0; i < list.Count(); ++i) {
        TVSTPlugin* plugin = list.At(i);
        // The cast relies on the list holding TBridgePlugin objects only, which is what AddPlugin
        // puts there.
        if (plugin && plugin->BridgeID == id) return static_cast<TBridgePlugin*>(plugin);
    }
    return nullptr;
}

// Takes ownership; on refusal the plug-in is destroyed with the argument. Numbers only go up, so
// one freed by MSG_CloseVST is not given out again and the range can run out with few plug-ins
// open.
TBridgePlugin* TBridgePlugins::AddPlugin(std::unique_ptr<TBridgePlugin> plugin,
                                         const std::string& suffix) {
    if (!plugin || !plugin->PVSTEffect) return nullptr;
    if (nextId_ > kLastBridgeId) {
        ods("No room for more VST plugins!");
        return nullptr;
    }
    auto id = static_cast<std::uint16_t>(nextId_++);
    plugin->BridgeID = id;
    plugin->PVSTEffect->resvd2 = id;
    // Only instruments get an event section. A section that cannot be mapped does not stop the
    // opening; the audio and event calls test for it and answer 0.
    if (plugin->isSynth) {
        plugin->FileMemEvents = SharedSection::CreateOrOpen(NumberedBase(kInstEventsBase, id),
                                                            suffix, kEventSectionSize);
        plugin->FileMemProcess = SharedSection::CreateOrOpen(NumberedBase(kInstProcessBase, id),
                                                             suffix, kAudioSectionSize);
    } else {
        plugin->FileMemProcess = SharedSection::CreateOrOpen(NumberedBase(kEffProcessBase, id),
                                                             suffix, kAudioSectionSize);
    }
    for (const auto* section : {plugin->FileMemEvents.get(), plugin->FileMemProcess.get()})
        if (section) ods("TBridgeForm MemFile:" + section->Name());
    return static_cast<TBridgePlugin*>(VSTPlugins().Add(std::move(plugin)));
}

// Works in two stages: first the messages that need no plug-in or look it up themselves, then
// those that cannot go on without the one named in lParam.
std::int64_t TBridgePlugins::Dispatch(const Frame& request, const std::string& suffix,
                                      std::uint8_t* block) {
    const std::uint16_t id = LParamId(request.lParam);
    try {
        switch (request.message) {
        case MSG_OpenVST:
            return OpenVST(block, suffix);
        case MSG_DispatchGeneric:
            return DispatchGeneric(block);
        case MSG_SetSampleRate: {
            // A rate above the 32-bit range is held at 2147483647 so that it cannot turn negative.
            auto rate = static_cast<std::int32_t>(
                std::min<std::uint64_t>(request.wParam, std::numeric_limits<std::int32_t>::max()));
            fVSTHost().SampleRate = rate;
            BridgeTimeInfo().sampleRate = rate;
            if (TBridgePlugin* plugin = id == kNoPlugin ? nullptr : Find(id))
                plugin->VSTDispatch(vst2::effSetSampleRate, 0, 0, nullptr,
                                    static_cast<float>(rate));
            return 1;
        }
        case MSG_SetBlockSize:
            // The shared value is set, and limited, first; the plug-in is then told the limited
            // size and not the one requested. With kNoPlugin only the shared value changes.
            SetBlockSize(request.wParam);
            if (TBridgePlugin* plugin = id == kNoPlugin ? nullptr : Find(id))
                plugin->VSTDispatch(vst2::effSetBlockSize, 0, fVSTHost().BlockSize);
            return 1;
        case MSG_TimeInit:
        case MSG_TimeTempo:
        case MSG_TimePlaying:
        case MSG_TimeAdvance:
            return TimeMessage(request);
        default:
            break;
        }
        TBridgePlugin* plugin = Find(id);
        if (!plugin) return kReplyUnknown;
        switch (request.message) {
        case MSG_DispatchSpecial:
            if (!block) return kReplyUnknown;
            return DispatchSpecial(*plugin, LParamSubCode(request.lParam), request, block, suffix);
        case MSG_ProcessEffect:
            return ProcessEffect(*plugin, request.wParam);
        case MSG_ProcessInst:
            return ProcessInst(*plugin);
        case MSG_ProcessEvents:
            return ProcessEvents(*plugin, request.wParam);
        case MSG_CloseVST:
            // The pointer found above must not be used after this.
            VSTPlugins().Remove(plugin);
            return 1;
        default:
            return kReplyUnknown;
        }
    } catch (...) {
        return 0; // a plug-in that throws answers 0
    }
}

std::int64_t TBridgePlugins::OpenVST(std::uint8_t* block, const std::string& suffix) {
    if (!block) return kReplyUnknown;
    OpenRequest request;
    // Copied out because the reply is written over the same block later.
    std::memcpy(&request, block, sizeof request);
    std::string path(request.path.text, request.path.length);
    ods(": Open " + path);
    // Tested before loading, so that no library is started only to be thrown away by AddPlugin.
    if (nextId_ > kLastBridgeId) {
        ods("No room for more VST plugins!");
        return kReplyUnknown;
    }
    auto plugin = std::make_unique<TBridgePlugin>();
    // A library marked UseBridge is refused as well: this process has to load it itself.
    if (!FileExists(path) || !plugin->Open(path, TINVALID, false) || plugin->UseBridge) {
        ods("VST Bridge says: " + path + " is not a valid VST Plugin!");
        ods("Could not open file " + path);
        return kReplyUnknown;
    }
    ods(std::string(kOwnBridgeExecutable) + " opened " + path);
    TBridgePlugin* added = AddPlugin(std::move(plugin), suffix);
    if (!added) return kReplyUnknown;
    const vst2::AEffect& effect = *added->PVSTEffect;
    OpenReply reply{};
    reply.bridgeId = added->BridgeID;
    // The counts, flags and version go out as their low 16 bits, the width of the reply's fields;
    // uniqueID is passed on as it is.
    reply.numPrograms = static_cast<std::uint16_t>(effect.numPrograms);
    reply.numParams = static_cast<std::uint16_t>(effect.numParams);
    reply.numInputs = static_cast<std::uint16_t>(effect.numInputs);
    reply.numOutputs = static_cast<std::uint16_t>(effect.numOutputs);
    reply.flags = static_cast<std::uint16_t>(effect.flags);
    reply.version = static_cast<std::uint16_t>(effect.version);
    reply.uniqueID = effect.uniqueID;
    std::memcpy(block, &reply, sizeof reply);
    // AddPlugin has already moved nextId_ on, so the answer is the new number plus one: plug-in 5
    // answers 6. The number itself is in reply.bridgeId.
    return nextId_;
}

// Lets the plug-in write into a zeroed local buffer and copies at most kTextBufferSize - 1 bytes
// to the block. No terminator is written there; the answer is the length.
std::int64_t TBridgePlugins::TextCall(TBridgePlugin& plugin, std::int32_t opcode,
                                      std::int32_t index, std::uint8_t* block) {
    char text[kPluginTextRoom] = {};
    std::int32_t result = plugin.VSTDispatch(opcode, index, 0, text);
    // Here the plug-in's result tells whether the program has a name; without one the block keeps
    // its old content.
    if (opcode == vst2::effGetProgramNameIndexed && result <= 0) return result;
    std::size_t length = strnlen(text, kTextBufferSize - 1);
    std::memcpy(block, text, length);
    return static_cast<std::int64_t>(length);
}

// Tells the client how large a section to make before it asks for the state. Without chunks the
// state is one 4-byte float per parameter, so 10 parameters give 40 bytes.
std::int64_t TBridgePlugins::StateSize(TBridgePlugin& plugin) {
    if (plugin.hasProgChunks) {
        void* data = nullptr;
        return std::max(plugin.VSTDispatch(vst2::effGetChunk, 1, 0, &data), 0);
    }
    return 4 * static_cast<std::int64_t>(std::max(plugin.PVSTEffect->numParams, 0));
}

std::int64_t TBridgePlugins::GetState(TBridgePlugin& plugin, const std::string& suffix) {
    // Ends an earlier transfer first: its section has the same name, and its size would no longer
    // be true.
    plugin.FileMemChunk.reset();
    plugin.FileMemDataSize = 0;
    const void* source = nullptr;
    std::size_t size = 0;
    // Declared out here because source points into it until the copy below.
    std::vector<float> params;
    if (plugin.hasProgChunks) {
        void* data = nullptr;
        // Index 1 asks for the current program and not the whole bank. The memory stays the
        // plug-in's and is copied before the plug-in is called again.
        std::int32_t answer = plugin.VSTDispatch(vst2::effGetChunk, 1, 0, &data);
        if (answer <= 0 || !data) return 0;
        source = data;
        size = static_cast<std::size_t>(answer);
    } else {
        // As many floats as the plug-in has parameters, read in order.
        params.resize(static_cast<std::size_t>(std::max(plugin.PVSTEffect->numParams, 0)));
        for (std::size_t i = 0; i < params.size(); ++i)
            params[i] = plugin.GetParameter(static_cast<std::int32_t>(i));
        source = params.data();
        size = params.size() * sizeof(float);
        if (size == 0) return 0;
    }
    ods("Chunk size = %zu", size);
    // The client made the section as large as the size it was told; a larger state is not
    // copied past its end (opening it with this size fails).
    auto section =
        SharedSection::CreateOrOpen(NumberedBase(kChunkBase, plugin.BridgeID), suffix, size);
    // Only the client's own section is used: one made here would reach nobody.
    if (!section || section->Creator()) return 0;
    std::memcpy(section->View(), source, size);
    // Held until SubReleaseState or the next GetState.
    plugin.FileMemChunk = std::move(section);
    plugin.FileMemDataSize = static_cast<std::uint32_t>(size);
    return static_cast<std::int64_t>(size);
}

std::int64_t TBridgePlugins::SetState(TBridgePlugin& plugin, std::uint64_t size,
                                      const std::string& suffix) {
    // The size must be positive and fit a signed 32-bit number.
    if (size == 0 || size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return 0;
    // Opening checks that the client's section holds at least size bytes.
    auto section = SharedSection::CreateOrOpen(NumberedBase(kChunkBase, plugin.BridgeID), suffix,
                                               static_cast<std::size_t>(size));
    // Without the client's section there is no state to hand over.
    if (!section || section->Creator()) return 0;
    // The plug-in reads straight from the client's section, which is unmapped on return, so the
    // pointer is good for this call only.
    return plugin.VSTDispatch(vst2::effSetChunk, 1, static_cast<std::intptr_t>(size),
                              section->View());
}

// Needs a block, which Dispatch has checked. What wParam means depends on the sub-code: a program
// or parameter index, a state size, or nothing.
std::int64_t TBridgePlugins::DispatchSpecial(TBridgePlugin& plugin, std::uint16_t subCode,
                                             const Frame& request, std::uint8_t* block,
                                             const std::string& suffix) {
    const std::uint64_t wParam = request.wParam;
    // Cut to 32 bits, so parameter checks use the full wParam: 4294967296 would become index 0
    // here but fails ParamIndexOk.
    const auto index = static_cast<std::int32_t>(wParam);
    switch (subCode) {
    case SubVendorString:
        return TextCall(plugin, vst2::effGetVendorString, 0, block);
    case SubEffectName:
        return TextCall(plugin, vst2::effGetEffectName, 0, block);
    case SubProductString:
        return TextCall(plugin, vst2::effGetProductString, 0, block);
    case SubProgramName:
        return TextCall(plugin, vst2::effGetProgramName, 0, block);
    case SubProgramNameIndexed:
        return TextCall(plugin, vst2::effGetProgramNameIndexed, index, block);
    case SubParamName:
    case SubParamDisplay:
    case SubParamLabel: {
        if (!ParamIndexOk(plugin, wParam)) return 0;
        std::int32_t opcode = subCode == SubParamName      ? vst2::effGetParamName
                              : subCode == SubParamDisplay ? vst2::effGetParamDisplay
                                                           : vst2::effGetParamLabel;
        return TextCall(plugin, opcode, index, block);
    }
    case SubGetState:
    case SubGetStateAlt:
        return GetState(plugin, suffix);
    case SubStateSize:
        return StateSize(plugin);
    case SubReleaseState:
        plugin.FileMemChunk.reset();
        plugin.FileMemDataSize = 0;
        return 0;
    case SubSetState:
        return SetState(plugin, wParam, suffix);
    case SubMidiProgramName: {
        // The plug-in fills a local record whose first four bytes name the program asked for. The
        // block gets the whole record back, whatever the result.
        std::uint8_t record[kMidiProgramNameRecord] = {};
        std::memcpy(record, &index, sizeof index);
        std::int32_t result = plugin.VSTDispatch(vst2::effGetMidiProgramName, 0, 0, record);
        std::memcpy(block, record, sizeof record);
        return result;
    }
    case SubGetParameter: {
        // The value travels in the block as a float and the answer is 0 in either case; an index
        // out of range reads as 0.0.
        float value = ParamIndexOk(plugin, wParam) ? plugin.GetParameter(index) : 0.0f;
        std::memcpy(block, &value, sizeof value);
        return 0;
    }
    case SubSetParameter: {
        float value;
        std::memcpy(&value, block, sizeof value);
        if (ParamIndexOk(plugin, wParam)) plugin.SetParameter(index, value);
        return 0;
    }
    case SubCanDo:
    case SubSetProgramName: {
        // The peer's text, ended within the buffer whatever the block holds.
        char text[kTextBufferSize];
        std::memcpy(text, block, sizeof text - 1);
        text[sizeof text - 1] = 0;
        if (subCode == SubCanDo) return plugin.VSTDispatch(vst2::effCanDo, 0, 0, text);
        plugin.VSTDispatch(vst2::effSetProgramName, 0, 0, text);
        return 0;
    }
    case SubEditGetRect: {
        // The plug-in hands back a pointer to a rectangle of its own, useless in another process,
        // so its contents are copied. A plug-in that sets none yields an all-zero rectangle.
        vst2::ERect* rect = nullptr;
        plugin.VSTDispatch(vst2::effEditGetRect, 0, 0, &rect);
        EditRect copy{};
        if (rect) std::memcpy(&copy, rect, sizeof copy);
        std::memcpy(block, &copy, sizeof copy);
        return 0;
    }
    case SubBeginLoadBank:
    case SubBeginLoadProgram: {
        vst2::TVstPatchChunkInfo info;
        std::memcpy(&info, block, sizeof info);
        plugin.VSTDispatch(subCode == SubBeginLoadBank ? vst2::effBeginLoadBank
                                                       : vst2::effBeginLoadProgram,
                           0, 0, &info);
        return 0;
    }
    case SubSaveFxp:
    case SubLoadFxp: {
        // A path that does not fit is refused rather than cut to another file's name.
        if (request.payload.empty() || request.payload.size() >= kTextBufferSize) return 0;
        std::string path(request.payload.begin(), request.payload.end());
        if (path.find('\0') != std::string::npos) return 0;
        if (subCode == SubSaveFxp) return plugin.SavePreset(path) ? 1 : 0;
        return plugin.LoadPreset(path) ? 1 : 0;
    }
    default:
        return kReplyUnknown;
    }
}

// Passes on any opcode from a record in the block. The plug-in is named in the record, not in
// lParam.
std::int64_t TBridgePlugins::DispatchGeneric(std::uint8_t* block) {
    if (!block) return kReplyUnknown;
    GenericRecord record;
    std::memcpy(&record, block, sizeof record);
    TBridgePlugin* plugin = Find(record.bridgeId);
    if (!plugin) return kReplyUnknown;
    // Closing is MSG_CloseVST; a state cannot travel as a pointer of the client.
    if (record.opcode == vst2::effClose || record.opcode == vst2::effSetChunk) return 0;
    void* ptr = nullptr;
    if (record.ptr != 0) {
        if (record.opcode == vst2::effEditOpen) {
            // For effEditOpen the value is a window handle, a number that has a meaning across
            // processes, so it goes through unchanged.
            ptr = reinterpret_cast<void*>(static_cast<std::uintptr_t>(record.ptr));
        } else {
            // The client's address means nothing here: a zeroed buffer stands in for it.
            std::fill(genericScratch_.begin(), genericScratch_.end(), 0);
            ptr = genericScratch_.data();
        }
    }
    // The host record is updated before the plug-in hears of the change, since it may ask for the
    // value through the callback during the call.
    if (record.opcode == vst2::effSetSampleRate) {
        double rate = std::nearbyint(static_cast<double>(record.opt));
        // A rate that is not a number fails both comparisons and leaves the old one in place.
        if (rate >= 0 && rate <= std::numeric_limits<std::int32_t>::max())
            fVSTHost().SampleRate = static_cast<std::int32_t>(rate);
    } else if (record.opcode == vst2::effSetBlockSize) {
        SetBlockSize(static_cast<std::uint64_t>(std::max<std::int64_t>(record.value, 0)));
    }
    return plugin->VSTDispatch(record.opcode, record.index,
                               static_cast<std::intptr_t>(record.value), ptr, record.opt);
}

// A size of 0 is kept as it is; BlockChannels then refuses and the audio calls answer 0.
void TBridgePlugins::SetBlockSize(std::uint64_t size) {
    // The audio sections hold two channels of at most kMaxBlockFrames.
    fVSTHost().BlockSize =
        static_cast<std::int32_t>(std::min<std::uint64_t>(size, kMaxBlockFrames));
}

// Fills a table of kChannels pointers for one block, or answers false when there is no section,
// effect or block size.
bool TBridgePlugins::BlockChannels(TBridgePlugin& plugin, float** channels) {
    std::int32_t n = fVSTHost().BlockSize;
    if (!plugin.FileMemProcess || n <= 0 || !plugin.PVSTEffect) return false;
    auto frames = static_cast<std::size_t>(n);
    channels[0] = static_cast<float*>(plugin.FileMemProcess->View());
    // The channels lie back to back at the current block size: with 512 frames the second starts
    // at float 512. The client must use the same size, or the channels shift against each other.
    channels[1] = channels[0] + frames;
    for (auto& buffer : scratch_)
        std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(frames), 0.0f);
    // Even entries share one scratch buffer and odd ones the other. They are cleared for each
    // block, so further inputs start out silent and further outputs are discarded.
    for (std::size_t c = 2; c < kChannels; ++c)
        channels[c] = scratch_[c % 2].data();
    return true;
}

// Processes the client's block in place, with mix as the wet share in percent; values above 100
// count as 100.
std::int64_t TBridgePlugins::ProcessEffect(TBridgePlugin& plugin, std::uint64_t mix) {
    std::int32_t n = fVSTHost().BlockSize;
    vst2::AEffect* effect = plugin.PVSTEffect;
    float* channels[kChannels];
    if (!BlockChannels(plugin, channels)) return 0;
    auto frames = static_cast<std::size_t>(n);
    mix = std::min<std::uint64_t>(mix, 100);
    // Fully wet needs no dry signal afterwards, so the output may overwrite the input.
    if (mix == 100 && effect->processReplacing) {
        effect->processReplacing(effect, channels, channels, n);
        return 1;
    }
    // No function at all: the block stays dry.
    if (!effect->process && !effect->processReplacing) return 0;
    float* wet[kChannels];
    for (std::size_t c = 0; c < kChannels; ++c)
        wet[c] = c < 2 ? wet_[c].data() : channels[c];
    // process adds to what its output holds, so the wet buffers must start at zero or the last
    // block would sound again.
    for (std::size_t c = 0; c < 2; ++c)
        std::fill(wet_[c].begin(), wet_[c].begin() + static_cast<std::ptrdiff_t>(frames), 0.0f);
    if (effect->process)
        effect->process(effect, channels, wet, n);
    else
        effect->processReplacing(effect, channels, wet, n);
    // At mix 25 the weights are 0.25 wet and 0.75 dry: a dry 0.8 and a wet 0.4 give 0.6 + 0.1 =
    // 0.7. At 100 without processReplacing the dry weight is 0.
    const float w = static_cast<float>(mix) / 100.0f;
    const float d = 1.0f - w;
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < frames; ++i)
            channels[c][i] = d * channels[c][i] + w * wet[c][i];
    return 1;
}

std::int64_t TBridgePlugins::ProcessInst(TBridgePlugin& plugin) {
    std::int32_t n = fVSTHost().BlockSize;
    // Time moves on before the block is checked, so it advances even when this call answers 0.
    AdvanceTimeInfo(BridgeTimeInfo(), n);
    vst2::AEffect* effect = plugin.PVSTEffect;
    float* channels[kChannels];
    if (!BlockChannels(plugin, channels)) return 0;
    auto frames = static_cast<std::size_t>(n);
    if (plugin.CanReplacing && effect->processReplacing) {
        effect->processReplacing(effect, channels, channels, n);
        return 1;
    }
    // The section may still hold the last block, and process would add to it. The two channels are
    // adjacent, so one fill clears both; a plug-in without process leaves silence.
    std::fill(channels[0], channels[0] + 2 * frames, 0.0f);
    if (effect->process) effect->process(effect, channels, channels, n);
    return 1;
}

// Wraps the client's packed MIDI messages as VST events and delivers them in one call. A count
// above kMaxEventsPerBlock is cut, and the events beyond it are dropped.
std::int64_t TBridgePlugins::ProcessEvents(TBridgePlugin& plugin, std::uint64_t count) {
    if (!plugin.FileMemEvents) return 0;
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxEventsPerBlock));
    const auto* words = static_cast<const std::uint8_t*>(plugin.FileMemEvents->View());
    auto& events = *eventBlock_;
    events.numEvents = static_cast<std::int32_t>(n);
    events.reserved = 0;
    for (std::size_t i = 0; i < n; ++i) {
        vst2::VstMidiEvent& midi = midiEvents_[i];
        // Resetting the record also clears the offset within the block, so every event counts from
        // the block's start.
        midi = vst2::VstMidiEvent{};
        midi.type = vst2::kVstMidiType;
        midi.byteSize = 24;
        // Each message takes 4 bytes, so event 2 is read from byte 8.
        std::memcpy(midi.midiData, words + 4 * i, 4);
        // The events point into member storage and so stay valid after this method returns, until
        // the next batch overwrites them.
        events.events[i] = reinterpret_cast<vst2::VstEvent*>(&midi);
    }
    return plugin.VSTDispatch(vst2::effProcessEvents, 0, 0, events.AsEvents());
}

std::int64_t TBridgePlugins::TimeMessage(const Frame& request) {
    vst2::VstTimeInfo& info = BridgeTimeInfo();
    const std::uint64_t w = request.wParam;
    // A tempo must be nonzero, which also keeps TempoOf from dividing by zero, and must fit 32
    // bits.
    const bool usable = w != 0 && w <= std::numeric_limits<std::uint32_t>::max();
    switch (request.message) {
    case MSG_TimeInit:
        // 0 keeps the tempo from before.
        if (usable) info.tempo = TempoOf(w);
        info.sampleRate = fVSTHost().SampleRate;
        info.samplePos = 0;
        info.ppqPos = 0;
        // Replaces the low 16 flag bits and keeps the higher ones. The playing bit is not in the
        // new value, so a fresh start counts as stopped until MSG_TimePlaying.
        info.flags = (info.flags & ~0xFFFF) | kTimeInitFlags;
        return 1;
    case MSG_TimeTempo:
        // Unlike MSG_TimeInit, an unusable value here sets 120 and does not keep the old tempo.
        info.tempo = usable ? TempoOf(w) : 120.0;
        return 1;
    case MSG_TimePlaying:
        if (w)
            info.flags |= vst2::kVstTransportPlaying;
        else
            info.flags &= ~vst2::kVstTransportPlaying;
        return 1;
    // Only MSG_TimeAdvance is left, as Dispatch sends just the four time messages here; time moves
    // on by one block.
    default:
        AdvanceTimeInfo(info, fVSTHost().BlockSize);
        return 1;
    }
}

} // namespace tv
