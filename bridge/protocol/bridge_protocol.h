// The one contract between the main program and a bridge process of the other bitness:
// message numbers, MSG_DispatchSpecial sub-codes, control-block and encoder-section layouts,
// section names and sizes. Both bitnesses compile this header and must agree byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tv::bridge {

// ---- Messages (window-message numbers, carried as frame messages) ----
// The same numbers as the message sink's WM_CLOSE and WM_USER.
inline constexpr uint32_t kWmClose = 0x0010;
inline constexpr uint32_t kWmUser = 0x0400;

inline constexpr uint32_t MSG_BridgeOk = kWmUser + 100;
inline constexpr uint32_t MSG_OpenVST = kWmUser + 101;
inline constexpr uint32_t MSG_DispatchSpecial = kWmUser + 102;
inline constexpr uint32_t MSG_UnmapClose = kWmUser + 104;
inline constexpr uint32_t MSG_DispatchGeneric = kWmUser + 105;
inline constexpr uint32_t MSG_SetSampleRate = kWmUser + 106;
inline constexpr uint32_t MSG_ProcessInst = kWmUser + 107;
inline constexpr uint32_t MSG_ProcessEffect = kWmUser + 109;
inline constexpr uint32_t MSG_SetBlockSize = kWmUser + 112;
inline constexpr uint32_t MSG_ProcessEvents = kWmUser + 115;
inline constexpr uint32_t MSG_CloseVST = kWmUser + 119;
inline constexpr uint32_t MSG_MP3 = kWmUser + 120;
inline constexpr uint32_t MSG_OGG = kWmUser + 121;
inline constexpr uint32_t MSG_WMA = kWmUser + 122;
inline constexpr uint32_t MSG_FLAC = kWmUser + 123;
inline constexpr uint32_t MSG_MAC = kWmUser + 124;
inline constexpr uint32_t MSG_MP4 = kWmUser + 125;
inline constexpr uint32_t MSG_OggToWav = kWmUser + 126;
inline constexpr uint32_t MSG_TimeInit = kWmUser + 127;
inline constexpr uint32_t MSG_TimeTempo = kWmUser + 128;
inline constexpr uint32_t MSG_TimePlaying = kWmUser + 129;
inline constexpr uint32_t MSG_TimeAdvance = kWmUser + 130;
inline constexpr uint32_t MSG_SfArk = kWmUser + 131;

static_assert(MSG_BridgeOk == 0x464 && MSG_OpenVST == 0x465 && MSG_DispatchSpecial == 0x466);
static_assert(MSG_UnmapClose == 0x468 && MSG_DispatchGeneric == 0x469);
static_assert(MSG_SetSampleRate == 0x46A && MSG_ProcessInst == 0x46B);
static_assert(MSG_ProcessEffect == 0x46D && MSG_SetBlockSize == 0x470);
static_assert(MSG_ProcessEvents == 0x473 && MSG_CloseVST == 0x477);
static_assert(MSG_MP3 == 0x478 && MSG_OGG == 0x479 && MSG_WMA == 0x47A && MSG_FLAC == 0x47B);
static_assert(MSG_MAC == 0x47C && MSG_MP4 == 0x47D && MSG_OggToWav == 0x47E);
static_assert(MSG_TimeInit == 0x47F && MSG_TimeTempo == 0x480 && MSG_TimePlaying == 0x481);
static_assert(MSG_TimeAdvance == 0x482 && MSG_SfArk == 0x483);

// ---- lParam of plug-in messages: bridge id in the high 16 bits, sub-code in the low ----
inline constexpr uint16_t kNoPlugin = 0xFFFF; // host-wide settings, no single plug-in
inline constexpr uint16_t kLastBridgeId = 65533;

constexpr int64_t PluginLParam(uint16_t id, uint16_t subCode = 0) {
    return static_cast<int64_t>((static_cast<uint32_t>(id) << 16) | subCode);
}
constexpr uint16_t LParamId(int64_t lParam) {
    return static_cast<uint16_t>(static_cast<uint64_t>(lParam) >> 16);
}
constexpr uint16_t LParamSubCode(int64_t lParam) {
    return static_cast<uint16_t>(static_cast<uint64_t>(lParam));
}

// ---- MSG_DispatchSpecial sub-codes ----
enum SubCode : uint16_t {
    SubVendorString = 3,        // effGetVendorString
    SubGetStateAlt = 4,         // effGetChunk, as SubGetState
    SubSetState = 6,            // effSetChunk from "VST_ChunkMap"
    SubGetState = 7,            // effGetChunk into "VST_ChunkMap"
    SubMidiProgramName = 8,     // effGetMidiProgramName
    SubGetParameter = 9,        // getParameter
    SubSetParameter = 10,       // setParameter
    SubCanDo = 11,              // effCanDo
    SubProgramName = 12,        // effGetProgramName
    SubProgramNameIndexed = 13, // effGetProgramNameIndexed
    SubSetProgramName = 14,     // effSetProgramName
    SubEditGetRect = 15,        // effEditGetRect
    SubEffectName = 16,         // effGetEffectName
    SubProductString = 17,      // effGetProductString
    SubParamName = 18,          // effGetParamName
    SubParamDisplay = 19,       // effGetParamDisplay
    SubParamLabel = 20,         // effGetParamLabel
    SubBeginLoadBank = 21,      // effBeginLoadBank
    SubBeginLoadProgram = 22,   // effBeginLoadProgram
    SubStateSize = 23,          // state size only
    SubReleaseState = 24,       // release the bridge's "VST_ChunkMap"
    SubSaveFxp = 25,            // write an .fxp (atom of the path)
    SubLoadFxp = 26,            // read an .fxp (atom of the path)
};

// ---- Encoder services: wParam = step in the low 16 bits, count in the high 16 bits ----
enum EncoderStep : uint16_t {
    StepCreate = 0,
    StepPrepare = 1,
    StepWriteTags = 2, // MP3 only
    StepEncode = 3,
    StepFinish = 4,
};

constexpr uint64_t EncoderWParam(uint16_t step, uint16_t count = 0) {
    return (static_cast<uint64_t>(count) << 16) | step;
}
constexpr uint16_t WParamStep(uint64_t wParam) {
    return static_cast<uint16_t>(wParam);
}
constexpr uint16_t WParamCount(uint64_t wParam) {
    return static_cast<uint16_t>(wParam >> 16);
}

// ---- Replies ----
inline constexpr int64_t kReplyUnknown = -1; // unknown message, sub-code or plug-in id

// ---- Sections: base names and sizes ----
inline constexpr const char* kControlBlockBase = "VST_FileMap";
inline constexpr const char* kEffProcessBase = "VSTEffProcess";
inline constexpr const char* kInstEventsBase = "VSTInstEvents";
inline constexpr const char* kInstProcessBase = "VSTInstProcess";
inline constexpr const char* kChunkBase = "VST_ChunkMap";
inline constexpr const char* kMp3Base = "MP3_";
inline constexpr const char* kOggBase = "OGG_";
inline constexpr const char* kWmaBase = "WMA_";
inline constexpr const char* kFlacBase = "FLAC_";
inline constexpr const char* kMacBase = "MAC_";
inline constexpr const char* kMp4Base = "MP4_";

inline constexpr size_t kControlBlockSize = 32768;
inline constexpr size_t kAudioSectionSize = 32768;
inline constexpr size_t kEventSectionSize = 3000;
inline constexpr size_t kEncoderSectionSize = 32768;
inline constexpr size_t kMaxEventsPerBlock = kEventSectionSize / 4;
inline constexpr size_t kMaxBlockFrames = kAudioSectionSize / (2 * sizeof(float));
static_assert(kMaxEventsPerBlock == 750 && kMaxBlockFrames == 4096);

// A plug-in's or encoder's section base: the base with the id in decimal right behind it
// ("VSTEffProcess" + 3); the section name then adds "_" + host id.
inline std::string NumberedBase(const char* base, uint32_t number) {
    return base + std::to_string(number);
}

// ---- Control-block contents ----
inline constexpr size_t kTextBufferSize = 256;        // bridge text buffers, zeroed per call
inline constexpr size_t kMidiProgramNameRecord = 144; // sub-code 8 reply record
inline constexpr size_t kMidiProgramNameSize = 80;    // what the client takes of it
inline constexpr size_t kPatchChunkInfoSize = 64;     // sub-codes 21 and 22
inline constexpr size_t kStateBufferSize = 32768;     // parameter floats of a state fetch

// A length-prefixed 8-bit string in a 256-byte slot.
struct ShortString {
    uint8_t length;
    char text[255];
};
static_assert(sizeof(ShortString) == 256 && alignof(ShortString) == 1);

// MSG_OpenVST request: the plug-in path at offset 0.
struct OpenRequest {
    ShortString path;
};
static_assert(offsetof(OpenRequest, path) == 0 && sizeof(OpenRequest) == 256);

// MSG_OpenVST reply: low 16 bits of the plug-in's values.
struct OpenReply {
    uint16_t bridgeId;
    uint16_t numPrograms;
    uint16_t numParams;
    uint16_t numInputs;
    uint16_t numOutputs;
    uint16_t flags;
    uint16_t version;
    uint16_t unused;
    int32_t uniqueID;
};
static_assert(offsetof(OpenReply, bridgeId) == 0 && offsetof(OpenReply, numPrograms) == 2);
static_assert(offsetof(OpenReply, numParams) == 4 && offsetof(OpenReply, numInputs) == 6);
static_assert(offsetof(OpenReply, numOutputs) == 8 && offsetof(OpenReply, flags) == 10);
static_assert(offsetof(OpenReply, version) == 12 && offsetof(OpenReply, unused) == 14);
static_assert(offsetof(OpenReply, uniqueID) == 16 && sizeof(OpenReply) == 20);

// MSG_DispatchGeneric record: 64-bit slots so that both bitnesses read the same layout; a
// 32-bit client sign-extends value and zero-extends ptr, a 32-bit bridge uses the low halves.
struct GenericRecord {
    uint16_t bridgeId;
    uint16_t unused1;
    int32_t opcode;
    int32_t index;
    uint32_t unused2;
    int64_t value;
    uint64_t ptr;
    float opt;
    uint32_t unused3;
};
static_assert(offsetof(GenericRecord, bridgeId) == 0 && offsetof(GenericRecord, opcode) == 4);
static_assert(offsetof(GenericRecord, index) == 8 && offsetof(GenericRecord, value) == 16);
static_assert(offsetof(GenericRecord, ptr) == 24 && offsetof(GenericRecord, opt) == 32);
static_assert(sizeof(GenericRecord) == 40);

// Sub-code 15 reply: the editor rectangle.
struct EditRect {
    int16_t top, left, bottom, right;
};
static_assert(offsetof(EditRect, left) == 2 && offsetof(EditRect, right) == 6);
static_assert(sizeof(EditRect) == 8);

// ---- Encoder sections at step 1 (integers 32-bit) ----
struct Mp3Settings {
    int32_t bitrate;
    int32_t qualityPreset;
    int32_t sampleRate;
    ShortString fileName;
};
static_assert(offsetof(Mp3Settings, qualityPreset) == 4 && offsetof(Mp3Settings, sampleRate) == 8);
static_assert(offsetof(Mp3Settings, fileName) == 12 && sizeof(Mp3Settings) == 268);

// MP3 step 2: the seven tags the client writes over the section from offset 0.
struct Mp3Tags {
    ShortString artist, album, track, copyright, genre, isrc, producer;
};
static_assert(offsetof(Mp3Tags, album) == 256 && offsetof(Mp3Tags, track) == 512);
static_assert(offsetof(Mp3Tags, copyright) == 768 && offsetof(Mp3Tags, genre) == 1024);
static_assert(offsetof(Mp3Tags, isrc) == 1280 && offsetof(Mp3Tags, producer) == 1536);

struct OggSettings {
    int32_t bitrate;
    int32_t quality;
    int32_t sampleRate;
    ShortString fileName, artist, album, track, copyright, genre;
};
static_assert(offsetof(OggSettings, quality) == 4 && offsetof(OggSettings, sampleRate) == 8);
static_assert(offsetof(OggSettings, fileName) == 12 && offsetof(OggSettings, artist) == 268);
static_assert(offsetof(OggSettings, album) == 524 && offsetof(OggSettings, track) == 780);
static_assert(offsetof(OggSettings, copyright) == 1036 && offsetof(OggSettings, genre) == 1292);

struct WmaSettings {
    int32_t bitrate;
    int32_t quality;
    int32_t sampleRate;
    ShortString fileName, artist, album, track, copyright, genre, producer, isrc;
    uint8_t addIsrc;
};
static_assert(offsetof(WmaSettings, quality) == 4 && offsetof(WmaSettings, sampleRate) == 8);
static_assert(offsetof(WmaSettings, fileName) == 12 && offsetof(WmaSettings, artist) == 268);
static_assert(offsetof(WmaSettings, album) == 524 && offsetof(WmaSettings, track) == 780);
static_assert(offsetof(WmaSettings, copyright) == 1036 && offsetof(WmaSettings, genre) == 1292);
static_assert(offsetof(WmaSettings, producer) == 1548 && offsetof(WmaSettings, isrc) == 1804);
static_assert(offsetof(WmaSettings, addIsrc) == 2060);

struct FlacSettings {
    int32_t sampleRate;
    int32_t bitsPerSample;
    ShortString fileName, artist, album, track, copyright, genre, producer;
};
static_assert(offsetof(FlacSettings, bitsPerSample) == 4 && offsetof(FlacSettings, fileName) == 8);
static_assert(offsetof(FlacSettings, artist) == 264 && offsetof(FlacSettings, album) == 520);
static_assert(offsetof(FlacSettings, track) == 776 && offsetof(FlacSettings, copyright) == 1032);
static_assert(offsetof(FlacSettings, genre) == 1288 && offsetof(FlacSettings, producer) == 1544);

struct MacSettings {
    int32_t sampleRate;
    int32_t bitsPerSample;
    ShortString fileName, artist, album, track;
};
static_assert(offsetof(MacSettings, bitsPerSample) == 4 && offsetof(MacSettings, fileName) == 8);
static_assert(offsetof(MacSettings, artist) == 264 && offsetof(MacSettings, album) == 520);
static_assert(offsetof(MacSettings, track) == 776);

struct Mp4Settings {
    int32_t bitrate;
    int32_t quality;
    int32_t sampleRate;
    ShortString fileName, copyright, genre, album, artist;
};
static_assert(offsetof(Mp4Settings, quality) == 4 && offsetof(Mp4Settings, sampleRate) == 8);
static_assert(offsetof(Mp4Settings, fileName) == 12 && offsetof(Mp4Settings, copyright) == 268);
static_assert(offsetof(Mp4Settings, genre) == 524 && offsetof(Mp4Settings, album) == 780);
static_assert(offsetof(Mp4Settings, artist) == 1036);

static_assert(sizeof(WmaSettings) <= kEncoderSectionSize && sizeof(Mp3Tags) <= kEncoderSectionSize);

// ---- Start-up, processes and properties ----
inline constexpr const char* kBridge32Executable = "TVXBR32TO64"; // 32-bit, for 64-bit hosts
inline constexpr const char* kBridge64Executable = "TVXBR64TO32"; // 64-bit, for 32-bit hosts
inline constexpr const char* kHostProperty = "fVSTHost";
inline constexpr const char* kBridge32Property = "VSTBridge32Handle";
inline constexpr const char* kBridge64Property = "VSTBridge64Handle";
// The argument that attaches a bridge to the host published as "fVSTHost"; any other
// argument starting with kTestPrefix starts a bridge without a client.
inline constexpr const char* kAttachArgument = "test_runTV2";
inline constexpr const char* kTestPrefix = "test_";

// This tree's bridge and the one this edition's host starts (the other bitness).
inline constexpr bool kThis32Bit = sizeof(void*) == 4;
inline constexpr const char* kOwnBridgeExecutable =
    kThis32Bit ? kBridge32Executable : kBridge64Executable;
inline constexpr const char* kOwnBridgeProperty =
    kThis32Bit ? kBridge32Property : kBridge64Property;
inline constexpr const char* kEditionBridgeExecutable =
    kThis32Bit ? kBridge64Executable : kBridge32Executable;

// The host waits up to kBridgeWaits × kBridgeWaitStepMs for MSG_BridgeOk, and after
// WM_CLOSE up to kBridgeCloseGraceMs before it kills the bridge.
inline constexpr int kBridgeWaits = 101;
inline constexpr int kBridgeWaitStepMs = 100;
inline constexpr int kBridgeCloseGraceMs = 5000;
// Every request has a deadline: a bridge that has not answered by then is killed. Plug-in
// calls (open, editor, texts, state) and services wait up to kRequestDeadlineMs; an audio
// block ten times its real-time length, at least kBlockDeadlineMinMs; an sfArk decompression
// up to kSfArkIdleDeadlineMs between two progress notifications.
inline constexpr int kRequestDeadlineMs = 10000;
inline constexpr int kBlockDeadlineMinMs = 200;
inline constexpr int kSfArkIdleDeadlineMs = 60000;
// The bridge's watchdog interval; the environment variable overrides it (tests).
inline constexpr int kWatchdogIntervalMs = 5000;
inline constexpr const char* kWatchdogVariable = "TONVALE_BRIDGE_WATCHDOG_MS";

} // namespace tv::bridge
