// The test plug-ins, one source for every variant (chosen by a TVT_* definition): a gain
// effect, a chunk effect, a small synth, an editor, and the bad variants the host must survive.
// Each reports what it has seen through the back-channel of tvt_report.h.
#include "tests/vst/plugins/tvt_report.h"
#include "vst/abi/vst2.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

using namespace tv::vst2;

// hanghost and hanghostsynth are the gain and the synth, except that they hang in their audio
// block under a host whose vendor version is not the bridge's 2400: they hang in the program
// and play in the bridge.
#if defined(TVT_HANGHOSTSYNTH)
#define TVT_SYNTH
#define TVT_HANGHOST
#endif

namespace {

#if defined(TVT_SYNTH)
// A constant rather than a macro, so the code under a plain if on kSynth is compiled in every
// variant.
constexpr bool kSynth = true;
#else
constexpr bool kSynth = false;
#endif
#if defined(TVT_QUAD)
// Four channels win over the synth's layout if both macros are set. Apart from the synth, inputs
// and outputs are equal in number, which Render relies on when it reads inputs[c] for each output
// c.
constexpr int kChannelsIn = 4, kChannelsOut = 4;
#elif defined(TVT_SYNTH)
constexpr int kChannelsIn = 0, kChannelsOut = 2;
#else
constexpr int kChannelsIn = 2, kChannelsOut = 2;
#endif
#if defined(TVT_CHUNK)
constexpr int kPrograms = 4;
constexpr std::int32_t kUniqueID = 0x54564348; // 'TVCH'
#elif defined(TVT_SYNTH)
constexpr int kPrograms = 1;
constexpr std::int32_t kUniqueID = 0x54565359; // 'TVSY'
#elif defined(TVT_EDITOR)
constexpr int kPrograms = 1;
constexpr std::int32_t kUniqueID = 0x54564544; // 'TVED'
#else
constexpr int kPrograms = 1;
constexpr std::int32_t kUniqueID = 0x41424344; // 'ABCD'
#endif
#if defined(TVT_MANYPARAMS)
constexpr int kParams = 10000;
constexpr std::int32_t kVersion = 1234;
#elif defined(TVT_GAIN100)
constexpr int kParams = 100;                   // a state without chunks of 400 bytes
constexpr std::int32_t kVersion = 0x10203;
#elif defined(TVT_NOPARAMS)
constexpr int kParams = 0;                     // a state of 0 bytes
constexpr std::int32_t kVersion = 1234;
#else
constexpr int kParams = 1;
constexpr std::int32_t kVersion = 1234;
#endif

// The state of one instance, with the AEffect handed to the host inside it. Create fills it in,
// effClose deletes it, and the host's AEffect pointer is invalid from then on.
struct Plugin {
    AEffect effect{};
    AudioMasterCallbackFunc host = nullptr;
    tvt::Report report{};
    float gain = 0.5f;
    int program = 0;
    char programNames[kPrograms][32] = {};
    unsigned char chunk[64] = {};
    // Matches the 16 bytes Create puts into chunk; effSetChunk later sets it to between 0 and 64.
    std::int32_t chunkSize = 16;
    // In the order top, left, bottom, right: 300 wide and 200 high.
    ERect rect{10, 20, 210, 320};
    float phase = 0;
    // The key now sounding, or -1 for silence. Render tests only the sign, so the key does not
    // change the pitch.
    int note = -1;
    std::int32_t midiTotal = 0;
    std::int32_t lastMidiWord = 0;
    // Element 0 is unused, since parameter 0 lives in gain. The size is at least 1 because
    // standard C++ has no arrays of length zero.
    float params[kParams > 0 ? kParams : 1] = {};
};

Plugin* Self(AEffect* effect) {
    return static_cast<Plugin*>(effect->object);
}

void CopyText(void* ptr, const char* text) {
#if defined(TVT_LONGNAMES)
    // Far past any buffer a host hands for a name.
    static char longText[2001];
    // The array is static and so starts zeroed; filling 2000 of its 2001 bytes leaves the
    // terminator that strcpy needs.
    std::memset(longText, 'N', 2000);
    text = longText;
#endif
    if (ptr) std::strcpy(static_cast<char*>(ptr), text);
}

// Stores the x87 control word and MXCSR of the calling thread, which shows the floating-point
// state the host calls with. On other processors the report fields stay as they were.
void ReadFpu(tvt::Report& report) {
#if defined(__i386__) || defined(__x86_64__)
    unsigned short control;
    asm volatile("fnstcw %0" : "=m"(control));
    unsigned mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    report.x87Control = control;
    report.mxcsr = mxcsr;
#endif
}

// Clears the mask bits for invalid operation and division by zero in both units, so that these
// raise a trap instead of giving a NaN or an infinity. The usual x87 word 0x037F becomes 0x037A,
// and the usual MXCSR 0x1F80 becomes 0x1D00. The setting belongs to the thread and outlasts this
// call.
[[maybe_unused]] void UnmaskFpu() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned short control;
    asm volatile("fnstcw %0" : "=m"(control));
    control &= ~0x05; // invalid and zero divide
    asm volatile("fldcw %0" : : "m"(control));
    unsigned mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr &= ~0x0280u;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
}

// The tests' back-channel. A foreign index answers 0, as does an unknown value, so 0 alone does
// not tell an unsupported query from a count of zero.
std::intptr_t VendorSpecific(Plugin& self, std::int32_t index, std::intptr_t value, void* ptr) {
    if (index != tvt::kTvtIndex) return 0;
    const VstTimeInfo* info = nullptr;
    // The host is asked for its time only when the query needs it, so the other queries cause no
    // extra callback.
    if (value >= tvt::kTvtTimeTempo && value <= tvt::kTvtTimeSamplePos)
        info = reinterpret_cast<const VstTimeInfo*>(
            self.host(&self.effect, audioMasterGetTime, 0, 0, nullptr, 0));
    switch (value) {
    case tvt::kTvtMidiTotal:
        return self.midiTotal;
    case tvt::kTvtLastMidiWord:
        return self.lastMidiWord;
    case tvt::kTvtTimeTempo:
        // Thousandths carry the fraction through an integer answer: a tempo of 120.5 gives 120500.
        // Anything finer is cut off, and -1 means the host gave no time.
        return info ? static_cast<std::intptr_t>(info->tempo * 1000) : -1;
    case tvt::kTvtTimeFlags:
        return info ? info->flags : -1;
    case tvt::kTvtTimeSamplePos:
        return info ? static_cast<std::intptr_t>(info->samplePos) : -1;
    case tvt::kTvtHostCanDo: {
        // A writable array, because the callback takes a void pointer, to which a string literal
        // does not convert. It is the question asked when ptr is null or points to an empty
        // string.
        char text[] = "sizeWindow";
        bool given = ptr && *static_cast<char*>(ptr);
        return self.host(&self.effect, audioMasterCanDo, 0, 0, given ? ptr : text, 0);
    }
    case tvt::kTvtProcessCalls:
        return self.report.processCalls;
    case tvt::kTvtParamCount:
        return self.effect.numParams;
    case tvt::kTvtBlockSize:
        return self.report.blockSize;
    case tvt::kTvtReport:
        if (!ptr) return 0;
        std::memcpy(ptr, &self.report, sizeof self.report);
        return 1;
#if defined(TVT_CRASH)
    case tvt::kTvtCrash:
        std::raise(SIGSEGV);
        return 0;
#endif
#if defined(TVT_FPU)
    case tvt::kTvtUnmaskFpu:
        UnmaskFpu();
        return 1;
#endif
    default:
        return 0;
    }
}

// The host's single entry for everything but audio and parameter values. The floating-point state,
// the counts and the order are recorded before the opcode is acted on, so even a call that then
// throws or crashes has been noted in the instance.
[[maybe_unused]] std::intptr_t Dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                        std::intptr_t value, void* ptr, float opt) {
    Plugin& self = *Self(effect);
    tvt::Report& r = self.report;
    ReadFpu(r);
    if (opcode >= 0 && opcode < tvt::kMaxOpcode) ++r.opcodeCounts[opcode];
    // Back-channel calls are left out of the order, so reading the report does not disturb the
    // sequence under test. They do count in opcodeCounts.
    if (opcode != effVendorSpecific && r.orderCount < tvt::kMaxOrder)
        r.order[r.orderCount++] = opcode;
#if defined(TVT_THROWDISPATCH)
    // Closing still works in the variant that throws, so the instance can be freed.
    if (opcode == effClose) {
        delete &self;
        return 0;
    }
    throw std::runtime_error("dispatcher fails");
#endif
    switch (opcode) {
    case effClose:
        delete &self;
        return 0;
#if defined(TVT_CRASHOPEN)
    case effOpen:
        std::raise(SIGSEGV);
        return 0;
#endif
    case effSetProgram:
        // A program out of range is ignored and the current one stays, which keeps self.program a
        // valid index for programNames.
        if (value >= 0 && value < kPrograms) self.program = static_cast<int>(value);
        return 0;
    case effGetProgram:
        return self.program;
    case effSetProgramName:
        // Copying at most 31 characters leaves the last byte of the zeroed 32-byte field as
        // terminator.
        if (ptr) std::strncpy(self.programNames[self.program], static_cast<char*>(ptr), 31);
        return 0;
    case effGetProgramName:
        CopyText(ptr, self.programNames[self.program]);
        return 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName: {
        // An index never announced writes a text: the host must not ask for it.
        if (index != 0) {
            CopyText(ptr, "bad");
            return 1;
        }
        static char display[16];
        // The display text follows the gain: the initial 0.5 reads "0.50". snprintf cuts a very
        // large value to 15 characters.
        std::snprintf(display, sizeof display, "%.2f", self.gain);
        CopyText(ptr, opcode == effGetParamLabel  ? "dB"
                      : opcode == effGetParamName ? "Gain"
                                                  : display);
        return 1; // as many real plug-ins do: the answer says nothing about the text
    }
    case effSetSampleRate:
        r.sampleRate = opt;
        return 0;
    case effSetBlockSize:
        r.blockSize = static_cast<std::int32_t>(value);
        return 0;
#if defined(TVT_EDITOR)
    case effEditGetRect:
        // The host gets a pointer into the instance, valid until effClose.
        if (ptr) *static_cast<ERect**>(ptr) = &self.rect;
        return 1;
    case effEditOpen:
        r.parentWindow = reinterpret_cast<std::intptr_t>(ptr);
        return 1;
#endif
#if defined(TVT_CHUNK)
    case effGetChunk:
        if (!ptr) return 0;
        *static_cast<void**>(ptr) = self.chunk;
        // A nonzero index asks for the program's chunk, which is the first 8 bytes of the same
        // data; index 0 asks for the bank and gets all of it.
        return index ? 8 : self.chunkSize;
    case effSetChunk:
        if (!ptr || value < 0) return 0;
        // The size is limited to the 64 bytes of chunk before the copy: 100 bytes offered are
        // stored as 64, and a later bank request answers 64.
        self.chunkSize =
            static_cast<std::int32_t>(std::min<std::intptr_t>(value, sizeof self.chunk));
        std::memcpy(self.chunk, ptr, self.chunkSize);
        return 1;
    case effGetProgramNameIndexed:
        if (index < 0 || index >= kPrograms) return 0;
        CopyText(ptr, self.programNames[index]);
        return 1;
#endif
    case effProcessEvents: {
        auto* events = static_cast<VstEvents*>(ptr);
        // The list holds numEvents pointers, more than the two the header declares.
        VstEvent* const* list = events ? events->events : nullptr;
        for (int i = 0; events && i < events->numEvents; ++i) {
            if (list[i]->type != kVstMidiType) continue;
            auto* midi = reinterpret_cast<VstMidiEvent*>(list[i]);
            auto* bytes = reinterpret_cast<unsigned char*>(midi->midiData);
            ++self.midiTotal;
            // Packs the status into the low byte and the two data bytes above it: 0x90, 0x3C, 0x64
            // become 0x643C90.
            self.lastMidiWord = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
            // The list keeps the first kMaxMidi messages, while midiTotal and lastMidiWord go on
            // past that.
            if (r.midiCount < tvt::kMaxMidi)
                r.midiWords[r.midiCount++] = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
            // The mask drops the channel, so notes on any channel count. A note-on with velocity 0
            // is a note-off, as MIDI defines it. One voice is kept: a new key replaces the old,
            // and the release of whichever key silences it.
            if ((bytes[0] & 0xF0) == 0x90 && bytes[2]) self.note = bytes[1];
            if ((bytes[0] & 0xF0) == 0x80 || ((bytes[0] & 0xF0) == 0x90 && !bytes[2]))
                self.note = -1;
        }
        return 1;
    }
    case effSetBypass:
        r.bypass = static_cast<std::int32_t>(value);
        return 0;
    case effGetEffectName:
        CopyText(ptr, "TVT Test");
        return 1;
    case effGetVendorString:
        CopyText(ptr, "Tonvale Tests");
        return 0;
    case effGetProductString:
        CopyText(ptr, "tvt");
        return 0;
    case effGetVendorVersion:
        return 7;
    case effVendorSpecific:
        return VendorSpecific(self, index, value, ptr);
    case effCanDo:
        // The synth alone answers 1, and only to this one question; whatever else is asked gets 0.
        return kSynth && ptr && std::strcmp(static_cast<char*>(ptr), "receiveVstMidiEvent") == 0;
    case effGetVstVersion:
        return 2400;
    default:
        return 0;
    }
}

// Asks the host for its time from inside the audio block and notes the answer. When the host gives
// none, timeInfo becomes null but the other time fields keep their last values, so check timeInfo
// first.
void NoteTime(Plugin& self) {
    auto* info = reinterpret_cast<const VstTimeInfo*>(
        self.host(&self.effect, audioMasterGetTime, 0, 0, nullptr, 0));
    tvt::Report& r = self.report;
    r.timeInfo = info;
    if (info) {
        r.samplePos = info->samplePos;
        r.ppqPos = info->ppqPos;
        r.tempo = info->tempo;
        r.timeSampleRate = info->sampleRate;
        r.timeFlags = info->flags;
    }
    ++r.processCalls;
}

// Shared by both audio callbacks; add chooses between mixing into the outputs and overwriting
// them. The variants that hang or throw do so before NoteTime, so such a block never raises
// processCalls.
void Render(Plugin& self, float** inputs, float** outputs, std::int32_t frames, bool add) {
#if defined(TVT_HANG)
    for (;;)
        pause(); // a plug-in stuck in its audio block
#endif
#if defined(TVT_HANGHOST)
    // Asked again in every block, before anything is written to the outputs.
    if (self.host(&self.effect, audioMasterGetVendorVersion, 0, 0, nullptr, 0) != 2400)
        for (;;)
            pause();
#endif
#if defined(TVT_THROWAUDIO)
    throw std::runtime_error("audio fails");
#endif
    NoteTime(self);
#if defined(TVT_NANAUDIO)
    // Every block holds a NaN and an infinity among ordinary samples.
    for (int c = 0; c < kChannelsOut; ++c)
        for (std::int32_t i = 0; i < frames; ++i)
            outputs[c][i] = i == 7 ? NAN : i == 9 ? INFINITY : 0.1f;
    return;
#endif
    for (int c = 0; c < kChannelsOut; ++c) {
        for (std::int32_t i = 0; i < frames; ++i) {
            float v;
            if (kSynth) {
                // The phase is read but not advanced here, so all channels get the same wave. The
                // step is 0.05 radians per sample whatever the sample rate.
                v = self.note < 0 ? 0.0f : 0.25f * std::sin(self.phase + 0.05f * i);
            } else {
                v = inputs[c][i] * self.gain;
            }
            outputs[c][i] = add ? outputs[c][i] + v : v;
        }
    }
    // Moves on once per block, after all channels, so the next block continues the wave without a
    // jump. From phase 0, 128 frames add 6.4, which wraps to about 0.117. While silent, the phase
    // stands still.
    if (kSynth && self.note >= 0) self.phase = std::fmod(self.phase + 0.05f * frames, 6.2831853f);
}

[[maybe_unused]] void ProcessAdd(AEffect* effect, float** in, float** out, std::int32_t frames) {
    Render(*Self(effect), in, out, frames, true);
}

[[maybe_unused]] void ProcessReplace(AEffect* effect, float** in, float** out,
                                     std::int32_t frames) {
    Render(*Self(effect), in, out, frames, false);
}

// Parameter 0 goes to gain, where Render and the display text read it; the others are merely
// stored for GetParam. Indices outside the range are dropped.
void SetParam(AEffect* effect, std::int32_t index, float value) {
    if (index == 0) Self(effect)->gain = value;
    if (index > 0 && index < kParams) Self(effect)->params[index] = value;
}

float GetParam(AEffect* effect, std::int32_t index) {
    if (index > 0 && index < kParams) return Self(effect)->params[index];
    return index == 0 ? Self(effect)->gain : 0;
}

// Builds the instance, or fails in the way its variant asks. The order matters: the host's version
// is fetched first, then come the failures, so those variants have called back into the host
// before they fail.
[[maybe_unused]] AEffect* Create(AudioMasterCallbackFunc host) {
    // No effect exists yet, so the callback gets a null one. Without a callback the version counts
    // as 0, which TVT_NEEDVERSION refuses.
    std::intptr_t version = host ? host(nullptr, audioMasterVersion, 0, 0, nullptr, 0) : 0;
#if defined(TVT_NULLENTRY)
    return nullptr;
#endif
#if defined(TVT_CRASHENTRY)
    std::raise(SIGSEGV);
#endif
#if defined(TVT_EXITENTRY)
    _exit(3);
#endif
#if defined(TVT_THROWENTRY)
    throw std::runtime_error("entry fails");
#endif
#if defined(TVT_NEEDVERSION)
    if (version != 2400) return nullptr;
#endif
#if defined(TVT_HANGOPEN)
    for (;;)
        pause(); // a plug-in stuck while it opens
#endif
#if defined(TVT_BADMAGIC) || defined(TVT_NODISPATCHER)
    // The host refuses this object and never frees it: it lives in the library.
    static Plugin refused;
    // The static object is reused by every call, so it is reset to a fresh state each time.
    refused = Plugin{};
    auto* self = &refused;
#else
    auto* self = new Plugin;
#endif
    self->host = host;
    self->report.hostVersionAtEntry = version;
    for (int p = 0; p < kPrograms; ++p)
        std::snprintf(self->programNames[p], sizeof self->programNames[p], "Prog %d", p + 1);
    // Exactly 16 bytes, without the terminator, to agree with the initial chunkSize.
    std::memcpy(self->chunk, "TVT-CHUNK-DATA-0", 16);
    AEffect& e = self->effect;
#if defined(TVT_BADMAGIC)
    e.magic = 0x12345678;
#else
    e.magic = kEffectMagic;
#endif
#if !defined(TVT_NODISPATCHER)
    e.dispatcher = &Dispatch;
#endif
#if !defined(TVT_NOPROCESS)
    e.process = &ProcessAdd;
#endif
    e.setParameter = &SetParam;
    e.getParameter = &GetParam;
    e.numPrograms = kPrograms;
    e.numParams = kParams;
    e.numInputs = kChannelsIn;
    e.numOutputs = kChannelsOut;
#if !defined(TVT_QUAD) && !defined(TVT_NOPROCESS)
    // The flag and the function are set together, so replacing is announced just where it exists.
    // The four-channel variant offers only the adding process.
    e.flags |= effFlagsCanReplacing;
    e.processReplacing = &ProcessReplace;
#endif
#if defined(TVT_CHUNK)
    e.flags |= effFlagsProgramChunks;
#endif
#if defined(TVT_EDITOR)
    e.flags |= effFlagsHasEditor;
#endif
    if (kSynth) e.flags |= effFlagsIsSynth;
    // Self reads this field in each callback, so it has to be set before the host gets the effect.
    e.object = self;
    e.uniqueID = kUniqueID;
    e.version = kVersion;
    e.ioRatio = 1;
    return &e;
}

} // namespace

#if !defined(TVT_NOENTRY)
#if defined(TVT_SYNTH)
// Exported under the older name "main" only.
extern "C" __attribute__((visibility("default"))) AEffect*
TvtMainEntry(AudioMasterCallbackFunc host) __asm__("main");
// The asm label on the declaration gives the symbol its name, since C++ does not let an ordinary
// function be called main.
extern "C" AEffect* TvtMainEntry(AudioMasterCallbackFunc host) {
    return Create(host);
}
#else
extern "C" __attribute__((visibility("default"))) AEffect*
VSTPluginMain(AudioMasterCallbackFunc host) {
    return Create(host);
}
#endif
#else
// Something exported, just not an entry.
extern "C" __attribute__((visibility("default"))) int TvtNotAnEntry() {
    return 0;
}
#endif
