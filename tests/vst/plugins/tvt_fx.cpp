// Test plug-ins for program and bank files, one source for every variant: TVT_FX_PARAMS
// parameters and TVT_FX_PROGRAMS programs, each program with its own values and name; with
// TVT_FX_CHUNK the state is also handed over as chunks of TVT_FX_CHUNK bytes per program (the
// bank chunk is every program's chunk in turn). Each call that loads state is recorded in an
// FxReport.
#include "tests/vst/plugins/tvt_fx_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tv::vst2;

namespace {

// The program and parameter counts size the arrays in Plugin, so standard C++ needs both to be at
// least 1.
constexpr int kParams = TVT_FX_PARAMS;
constexpr int kPrograms = TVT_FX_PROGRAMS;
#if defined(TVT_FX_CHUNK)
constexpr int kChunk = TVT_FX_CHUNK;
#else
// Zero marks a variant without chunks: GetChunk and SetChunk then answer 0, and VSTPluginMain
// leaves effFlagsProgramChunks out of the flags.
constexpr int kChunk = 0;
#endif

// One instance, allocated by VSTPluginMain and freed by effClose. The AEffect the host holds is a
// member of it, so that pointer dies with the instance.
struct Plugin {
    AEffect effect{};
    tvt::FxReport report{};
    int program = 0;
    float values[kPrograms][kParams] = {};
    char names[kPrograms][32] = {};
    std::vector<unsigned char> chunk; // kChunk bytes per program
    // The host reads this copy, never chunk itself. The pointer it was given holds until the next
    // GetChunk or effClose.
    std::vector<unsigned char> handedOut;
};

Plugin* Self(AEffect* effect) {
    return static_cast<Plugin*>(effect->object);
}

// Copies the current program's slice, or all slices for a bank, and answers the size in bytes.
// With 8-byte chunks and program 2 current, a program chunk is bytes 16 to 23.
std::intptr_t GetChunk(Plugin& self, bool program, void* ptr) {
    if (!kChunk || !ptr) return 0;
    auto begin = self.chunk.begin() + (program ? self.program * kChunk : 0);
    self.handedOut.assign(begin, begin + (program ? kChunk : kChunk * kPrograms));
    *static_cast<void**>(ptr) = self.handedOut.data();
    return static_cast<std::intptr_t>(self.handedOut.size());
}

// Records the call before checking it, so a refused chunk still shows in the report with the size
// the host gave. Data beyond the room is cut off, and a short chunk leaves the remaining bytes as
// they were: with 8-byte chunks, a bank of 20 bytes replaces programs 0 and 1 and the first half
// of program 2.
std::intptr_t SetChunk(Plugin& self, bool program, std::intptr_t size, const void* ptr) {
    tvt::FxReport& r = self.report;
    ++r.setChunkCount;
    r.setChunkIndex = program ? 1 : 0;
    r.setChunkSize = static_cast<std::int32_t>(size);
    if (!kChunk || !ptr || size < 0) return 0;
    std::size_t room = program ? kChunk : self.chunk.size();
    std::size_t n = std::min<std::size_t>(room, static_cast<std::size_t>(size));
    std::memcpy(self.chunk.data() + (program ? self.program * kChunk : 0), ptr, n);
    return 1;
}

std::intptr_t Dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index,
                       std::intptr_t value, void* ptr, float) {
    Plugin& self = *Self(effect);
    tvt::FxReport& r = self.report;
    switch (opcode) {
    case effClose:
        delete &self;
        return 0;
    case effSetProgram:
        // Logged before the range check, so bad values appear in the list too. The count stops at
        // kMaxFxCalls, while badProgram goes on counting.
        if (r.setProgramCount < tvt::kMaxFxCalls) r.setProgram[r.setProgramCount++] = int(value);
        if (value < 0 || value >= kPrograms) {
            ++r.badProgram;
            return 0;
        }
        self.program = static_cast<int>(value);
        return 0;
    case effGetProgram:
        return self.program;
    case effSetProgramName:
        ++r.setNameCount;
        if (ptr) std::strncpy(self.names[self.program], static_cast<char*>(ptr), 31);
        return 0;
    case effGetProgramName:
        if (ptr) std::strcpy(static_cast<char*>(ptr), self.names[self.program]);
        return 0;
    case effGetChunk:
        return GetChunk(self, index != 0, ptr);
    case effSetChunk:
        return SetChunk(self, index != 0, value, ptr);
    case effVendorSpecific:
        if (index != tvt::kTvtIndex) return 0;
        if (value == tvt::kTvtFxClear) {
            // Only the report is emptied; the current program, values, names and chunks stay as
            // loaded.
            r = tvt::FxReport{};
            return 1;
        }
        if (value != tvt::kTvtReport || !ptr) return 0;
        std::memcpy(ptr, &r, sizeof r);
        return 1;
    case effBeginLoadBank:
    case effBeginLoadProgram: {
        bool bank = opcode == effBeginLoadBank;
        ++(bank ? r.beginLoadBank : r.beginLoadProgram);
        // Both infos have the same type, so one size serves either. Without a ptr the call is
        // counted and the earlier info is kept.
        if (ptr) std::memcpy(bank ? &r.bankInfo : &r.programInfo, ptr, sizeof r.bankInfo);
        return 0;
    }
    default:
        return 0;
    }
}

// Stores into whichever program is current, so a host loading a bank has to send effSetProgram
// before that program's values. The log takes the call first, even one with a bad index.
void SetParam(AEffect* effect, std::int32_t index, float value) {
    Plugin& self = *Self(effect);
    tvt::FxReport& r = self.report;
    if (r.setParamCount < tvt::kMaxFxCalls) {
        r.setParamIndex[r.setParamCount] = index;
        r.setParamValue[r.setParamCount++] = value;
    }
    if (index < 0 || index >= kParams) {
        ++r.badParamIndex;
        return;
    }
    self.values[self.program][index] = value;
}

float GetParam(AEffect* effect, std::int32_t index) {
    Plugin& self = *Self(effect);
    return index >= 0 && index < kParams ? self.values[self.program][index] : 0;
}

void Process(AEffect*, float**, float**, std::int32_t) {}

} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(AudioMasterCallbackFunc) {
    auto* self = new Plugin;
    for (int p = 0; p < kPrograms; ++p)
        std::snprintf(self->names[p], sizeof self->names[p], "Prog %d", p + 1);
    // Program k's chunk byte i is (7 i + 3 + k) mod 256.
    self->chunk.resize(std::size_t(kChunk) * kPrograms);
    // The cast to unsigned char does the modulo: for program 1, byte 40 is 280 + 3 + 1 = 284,
    // stored as 28.
    for (int p = 0; p < kPrograms; ++p)
        for (int i = 0; i < kChunk; ++i)
            self->chunk[std::size_t(p) * kChunk + i] = static_cast<unsigned char>(7 * i + 3 + p);
    AEffect& e = self->effect;
    e.magic = kEffectMagic;
    e.dispatcher = &Dispatch;
    e.process = &Process;
    e.processReplacing = &Process;
    e.setParameter = &SetParam;
    e.getParameter = &GetParam;
    e.numPrograms = kPrograms;
    e.numParams = kParams;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = effFlagsCanReplacing | (kChunk ? effFlagsProgramChunks : 0);
    // Self finds the instance through this field, so every callback but Process depends on it.
    e.object = self;
    e.uniqueID = TVT_FX_ID;
    e.version = 1234;
    e.ioRatio = 1;
    return &e;
}
