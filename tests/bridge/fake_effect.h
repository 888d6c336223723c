// A plug-in without a library for the bridge's handlers: an AEffect whose functions record
// what they were handed, check that unused channels are zeroed buffers, and can be told to
// throw. Used by the handler tests and the request fuzz target.
#pragma once
#include "bridge/process/bridge_plugin.h"
#include "vst/abi/vst2.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tv::test {

struct FakeEffect {
    vst2::AEffect effect{};
    std::vector<float> params;
    std::vector<std::uint8_t> chunk;
    vst2::ERect rect{1, 2, 3, 4};
    bool throwing = false;
    bool giveRect = true;
    bool longNames = true;      // names past the 255 bytes of the protocol's texts
    std::int32_t events = -1;   // numEvents of the last effProcessEvents
    std::int32_t firstWord = 0; // its first event's bytes
    std::int32_t lastOpcode = -1;
    std::intptr_t lastValue = 0;
    void* lastPtr = nullptr;
    std::uint8_t ptrFirstBytes[sizeof(void*)] = {}; // every ptr handed over holds this much
    std::int32_t processed = 0;
    bool otherChannelsZero = true;
    std::int32_t closes = 0;

    static FakeEffect& Of(vst2::AEffect* e) { return *static_cast<FakeEffect*>(e->object); }

    static std::intptr_t Dispatch(vst2::AEffect* e, std::int32_t opcode, std::int32_t,
                                  std::intptr_t value, void* ptr, float) {
        FakeEffect& self = Of(e);
        self.lastOpcode = opcode;
        self.lastValue = value;
        self.lastPtr = ptr;
        // The editor's parent window is an id, not memory.
        if (ptr && opcode != vst2::effEditOpen)
            std::memcpy(self.ptrFirstBytes, ptr, sizeof self.ptrFirstBytes);
        if (self.throwing && opcode != vst2::effClose) throw std::runtime_error("fake fails");
        switch (opcode) {
        case vst2::effClose:
            ++self.closes;
            return 0;
        case vst2::effGetChunk:
            if (!ptr) return 0;
            *static_cast<void**>(ptr) = self.chunk.data();
            return static_cast<std::intptr_t>(self.chunk.size());
        case vst2::effSetChunk:
            if (!ptr || value < 0) return 0;
            self.chunk.assign(static_cast<std::uint8_t*>(ptr),
                              static_cast<std::uint8_t*>(ptr) + value);
            return 1;
        case vst2::effProcessEvents: {
            auto* list = static_cast<vst2::VstEvents*>(ptr);
            self.events = list ? list->numEvents : -1;
            if (list && list->numEvents > 0)
                std::memcpy(&self.firstWord,
                            reinterpret_cast<vst2::VstMidiEvent*>(list->events[0])->midiData, 4);
            return 1;
        }
        case vst2::effGetEffectName:
        case vst2::effGetProgramName:
            // Longer than the protocol's texts: the bridge takes at most 255 bytes.
            if (ptr) {
                const std::size_t length = self.longNames ? 300 : 10;
                std::memset(ptr, 'n', length);
                static_cast<char*>(ptr)[length] = 0;
            }
            return 1;
        case vst2::effGetParamName:
            if (ptr) std::strcpy(static_cast<char*>(ptr), "P");
            return 0;
        case vst2::effEditGetRect:
            if (ptr) *static_cast<vst2::ERect**>(ptr) = self.giveRect ? &self.rect : nullptr;
            return 1;
        default:
            return 0;
        }
    }

    static void Check(FakeEffect& self, float** inputs, float** outputs) {
        for (int c = 2; c < 64; ++c)
            if (!inputs[c] || !outputs[c] || inputs[c][0] != 0 || outputs[c][0] != 0)
                self.otherChannelsZero = false;
        ++self.processed;
    }
    static void Replace(vst2::AEffect* e, float** in, float** out, std::int32_t n) {
        Check(Of(e), in, out);
        for (int c = 0; c < 2; ++c)
            for (std::int32_t i = 0; i < n; ++i)
                out[c][i] = in[c][i] * 2;
    }
    static void Add(vst2::AEffect* e, float** in, float** out, std::int32_t n) {
        Check(Of(e), in, out);
        for (int c = 0; c < 2; ++c)
            for (std::int32_t i = 0; i < n; ++i)
                out[c][i] += in[c][i] * 2;
    }
    static void SetParam(vst2::AEffect* e, std::int32_t index, float value) {
        Of(e).params.at(static_cast<std::size_t>(index)) = value;
    }
    static float GetParam(vst2::AEffect* e, std::int32_t index) {
        return Of(e).params.at(static_cast<std::size_t>(index));
    }

    // flags: vst2::effFlags*; replacing/accumulating: which process functions exist.
    FakeEffect(std::int32_t flags, int numParams, bool replacing = true, bool accumulating = true)
        : params(static_cast<std::size_t>(numParams), 0.0f) {
        effect.magic = vst2::kEffectMagic;
        effect.dispatcher = &Dispatch;
        effect.process = accumulating ? &Add : nullptr;
        effect.processReplacing = replacing ? &Replace : nullptr;
        effect.setParameter = &SetParam;
        effect.getParameter = &GetParam;
        effect.numParams = numParams;
        effect.numInputs = 2;
        effect.numOutputs = 2;
        effect.flags = flags;
        effect.uniqueID = 0x46414B45; // 'FAKE'
        effect.version = 1;
        effect.object = this;
    }

    // A bridge plug-in object over this effect, as an open would leave it.
    std::unique_ptr<TBridgePlugin> Object() {
        auto plugin = std::make_unique<TBridgePlugin>();
        plugin->PVSTEffect = &effect;
        plugin->FnumParams = effect.numParams;
        plugin->isSynth = effect.flags & vst2::effFlagsIsSynth;
        plugin->hasProgChunks = effect.flags & vst2::effFlagsProgramChunks;
        plugin->CanReplacing = effect.flags & vst2::effFlagsCanReplacing;
        plugin->FuID = "FAKE";
        return plugin;
    }
};

} // namespace tv::test
