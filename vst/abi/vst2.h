// Our own description of the VST 2.x binary interface, as the hosting code and the test
// plug-ins need it: record layouts, opcode and flag numbers, entry names. Every offset is
// checked at compile time for the tree's bitness (144-byte AEffect in 32-bit, 192 in 64-bit).
#pragma once
#include <cstddef>
#include <cstdint>

namespace tv::vst2 {

// A host and a plug-in built apart can share these records only because every field sits at a
// fixed offset, so the declarations are data formats first and C++ types second. An entry function
// takes the host's callback and returns an AEffect; from then on the host drives the plug-in
// through the pointers in that record, and the plug-in answers back through the callback. The
// opcode of a call decides what index, value, ptr and opt mean. The assertions at the end turn any
// change of layout into a build error.
struct AEffect;

// The host's callback and the plug-in's function table. Both bitnesses use the platform's
// default C calling convention.
using AudioMasterCallbackFunc = std::intptr_t (*)(AEffect* effect, std::int32_t opcode,
                                                  std::int32_t index, std::intptr_t value,
                                                  void* ptr, float opt);
using DispatcherFunc = std::intptr_t (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                         std::intptr_t value, void* ptr, float opt);
using ProcessFunc = void (*)(AEffect* effect, float** inputs, float** outputs,
                             std::int32_t sampleFrames);
using ProcessDoubleFunc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                   std::int32_t sampleFrames);
using SetParameterFunc = void (*)(AEffect* effect, std::int32_t index, float value);
using GetParameterFunc = float (*)(AEffect* effect, std::int32_t index);
using EntryFunc = AEffect* (*)(AudioMasterCallbackFunc audioMaster);

// Exported entry names, looked up in this order.
inline constexpr const char* kEntryMain = "main";
inline constexpr const char* kEntryVSTPluginMain = "VSTPluginMain";

// 'V','s','t','P' packed high byte first.
inline constexpr std::int32_t kEffectMagic = 0x56737450;

// The order and width of the fields are the contract. Pointers and intptr_t fields follow the
// bitness, so dispatcher lies at 4 in 32-bit, but at 8 in 64-bit, where four bytes of padding
// follow magic.
struct AEffect {
    std::int32_t magic;
    DispatcherFunc dispatcher;
    ProcessFunc process; // accumulating process
    SetParameterFunc setParameter;
    GetParameterFunc getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    // Pointer-sized, unlike the flags before it: in 64-bit flags ends at 60 and this field starts
    // at 64, which leaves a second hole of four bytes.
    std::intptr_t resvd1;
    std::intptr_t resvd2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueID;
    std::int32_t version;
    ProcessFunc processReplacing;
    ProcessDoubleFunc processDoubleReplacing;
    // Fills the record up to its fixed size: 88 + 56 = 144 in 32-bit and 136 + 56 = 192 in 64-bit.
    // A field added before it has to take its bytes from here.
    char future[56];
};

// AEffect.flags
inline constexpr std::int32_t effFlagsHasEditor = 1 << 0;
inline constexpr std::int32_t effFlagsCanReplacing = 1 << 4;
inline constexpr std::int32_t effFlagsProgramChunks = 1 << 5;
// The flags combine, so test them by mask and not by equality: a synth with program chunks carries
// at least 256 + 32 = 288.
inline constexpr std::int32_t effFlagsIsSynth = 1 << 8;

// Dispatcher opcodes (host to plug-in).
enum EffOpcode : std::int32_t {
    // The numbers are fixed by the binary interface and have gaps, so a new entry needs its
    // explicit value; relying on the previous entry plus one would shift the meaning.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    // ptr is the address of an ERect pointer, which the plug-in side sets to a rectangle it owns;
    // the caller does not supply the rectangle itself.
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    // The return value is the size in bytes, and ptr receives the address of data that stays the
    // property of the plug-in side.
    effGetChunk = 23,
    // The reverse of effGetChunk: here ptr is the data itself and value is its length in bytes.
    effSetChunk = 24,
    effProcessEvents = 25,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effIdle = 53,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effGetMidiProgramName = 62,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
};

// Callback opcodes (plug-in to host).
enum AudioMasterOpcode : std::int32_t {
    // A number space of its own, unrelated to EffOpcode: 6 is audioMasterWantMidi here but
    // effGetParamLabel there, so the two must not be mixed up in one switch.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
};

// Eight doubles come first and six 32-bit integers last, 64 + 24 = 88 bytes, so no padding arises
// in either bitness.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    std::int32_t smpteOffset;
    std::int32_t smpteFrameRate;
    std::int32_t samplesToNextClock;
    // Tells the reader which of the fields above hold usable values; a field whose valid bit is
    // clear must not be relied on.
    std::int32_t flags;
};

// VstTimeInfo.flags
inline constexpr std::int32_t kVstTransportPlaying = 1 << 1;
// The valid bits add up with the transport bit: playing, with position and tempo filled in, gives
// 2 + 512 + 1024 = 1538.
inline constexpr std::int32_t kVstPpqPosValid = 1 << 9;
inline constexpr std::int32_t kVstTempoValid = 1 << 10;
inline constexpr std::int32_t kVstBarsValid = 1 << 11;
inline constexpr std::int32_t kVstCyclePosValid = 1 << 12;
inline constexpr std::int32_t kVstTimeSigValid = 1 << 13;
inline constexpr std::int32_t kVstSmpteValid = 1 << 14;
inline constexpr std::int32_t kVstClockValid = 1 << 15;

// A generic event header; MIDI events carry type kVstMidiType.
struct VstEvent {
    std::int32_t type;
    // For the 32-byte records declared here this gives 32 - 8 = 24.
    std::int32_t byteSize; // bytes after this field and the type
    std::int32_t deltaFrames;
    std::int32_t flags;
    char data[16];
};

inline constexpr std::int32_t kVstMidiType = 1;

// Begins with the same four fields as VstEvent and has the same size, so an event pointer may be
// read as this record once its type is known to be kVstMidiType.
struct VstMidiEvent {
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t noteLength;
    std::int32_t noteOffset;
    // Starts at byte 24; the bridge's event path copies exactly these four bytes out of each MIDI
    // event.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A block of events; the array really holds numEvents pointers.
struct VstEvents {
    std::int32_t numEvents;
    std::intptr_t reserved;
    // The bound of 2 is nominal, so sizeof(VstEvents) is too small for a block with more than two
    // events and must not be used to size or copy one.
    VstEvent* events[2];
};

// The VstEvents layout declared with its real capacity: a host fills events[0..N-1] here and
// hands the plug-in AsEvents(), so no write runs past a declared bound.
template <std::size_t N> struct VstEventsBlock {
    std::int32_t numEvents = 0;
    std::intptr_t reserved = 0;
    VstEvent* events[N] = {};
    // The result points into this object and must not outlive it. The cast depends on both
    // structures having the same leading members, which an assertion below checks for N = 8.
    VstEvents* AsEvents() { return reinterpret_cast<VstEvents*>(this); }
};

// The order is top, left, bottom, right, with the vertical value first: the values 0, 0, 300, 400
// describe an area 400 wide and 300 high.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// Patch or bank header handed to effBeginLoadBank / effBeginLoadProgram.
struct TVstPatchChunkInfo {
    // Four integers and the 48 spare bytes make 64 in both bitnesses, as no field depends on the
    // pointer size.
    std::int32_t version;
    std::int32_t pluginUniqueID;
    std::int32_t pluginVersion;
    std::int32_t numElements;
    char future[48];
};

// Records the host only passes through: kept opaque at their published sizes.
struct VstParameterProperties {
    unsigned char bytes[152];
};

struct MidiProgramName {
    std::int32_t thisProgramIndex; // the one field the host fills in
    unsigned char rest[76];
};

static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, ppqPos) == 24 && offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, smpteFrameRate) == 76 && offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstMidiEvent) == 32 && sizeof(VstEvent) == 32);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8 && offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
// In 64-bit the count is padded to 8 before reserved, so the pointers start at 16; in 32-bit there
// is no padding and they start at 8.
static_assert(offsetof(VstEvents, events) == 2 * sizeof(void*));
static_assert(offsetof(VstEventsBlock<8>, events) == offsetof(VstEvents, events));
static_assert(sizeof(ERect) == 8 && offsetof(ERect, right) == 6);
static_assert(sizeof(TVstPatchChunkInfo) == 64);
static_assert(sizeof(VstParameterProperties) == 152);
static_assert(sizeof(MidiProgramName) == 80);

#if defined(__LP64__)
// Ten 8-byte fields and twelve 4-byte ones make 128 bytes, the two holes after magic and flags add
// 8, and future adds 56.
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, magic) == 0 && offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16 && offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32 && offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44 && offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52 && offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64 && offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80 && offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96 && offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112 && offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
#else
// Every field before future is four bytes wide here, so 22 of them give 88 with no holes.
static_assert(sizeof(AEffect) == 144);
static_assert(offsetof(AEffect, magic) == 0 && offsetof(AEffect, dispatcher) == 4);
static_assert(offsetof(AEffect, process) == 8 && offsetof(AEffect, setParameter) == 12);
static_assert(offsetof(AEffect, getParameter) == 16 && offsetof(AEffect, numPrograms) == 20);
static_assert(offsetof(AEffect, numParams) == 24 && offsetof(AEffect, numInputs) == 28);
static_assert(offsetof(AEffect, numOutputs) == 32 && offsetof(AEffect, flags) == 36);
static_assert(offsetof(AEffect, resvd1) == 40 && offsetof(AEffect, resvd2) == 44);
static_assert(offsetof(AEffect, initialDelay) == 48 && offsetof(AEffect, ioRatio) == 60);
static_assert(offsetof(AEffect, object) == 64 && offsetof(AEffect, user) == 68);
static_assert(offsetof(AEffect, uniqueID) == 72 && offsetof(AEffect, version) == 76);
static_assert(offsetof(AEffect, processReplacing) == 80);
static_assert(offsetof(AEffect, processDoubleReplacing) == 84);
static_assert(offsetof(AEffect, future) == 88);
#endif

} // namespace tv::vst2
