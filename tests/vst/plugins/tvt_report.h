// The back-channel of the test plug-ins: effVendorSpecific with index kTvtIndex and a request
// in value. kTvtReport copies what the plug-in has seen into the Report that ptr points to.
#pragma once
#include <cstdint>

namespace tvt {

inline constexpr std::int32_t kTvtIndex = 0x54565452; // 'TVTR'

enum Request : std::intptr_t {
    kTvtReport = 0,
    kTvtCrash = 1,     // only the crash variant: dies by SIGSEGV
    kTvtUnmaskFpu = 2, // only the FPU variant: unmasks zero-divide and invalid, then returns
    // The hang variant never returns from an audio block, hangopen never from its entry.
    // Queries answered in the result, so that they also work through the bridge (where ptr
    // does not reach the caller):
    kTvtMidiTotal = 10,     // MIDI events received so far
    kTvtLastMidiWord = 11,  // the last one's bytes 0..2, low byte first
    kTvtTimeTempo = 12,     // the host's time information now: tempo × 1000
    kTvtTimeFlags = 13,     // ... its flags
    kTvtTimeSamplePos = 14, // ... its samplePos
    kTvtHostCanDo = 15,     // the host's CanDo answer for the text at ptr ("sizeWindow" if none)
    kTvtProcessCalls = 16,  // process calls so far
    kTvtParamCount = 17,    // numParams
    kTvtBlockSize = 18,     // the last block size the host set
};

inline constexpr int kMaxOpcode = 80;
inline constexpr int kMaxOrder = 16;
inline constexpr int kMaxMidi = 16;

struct Report {
    std::int32_t opcodeCounts[kMaxOpcode];
    std::int32_t order[kMaxOrder]; // first dispatcher opcodes, vendor-specific ones left out
    std::int32_t orderCount;
    float sampleRate;
    std::int32_t blockSize;
    std::int32_t bypass;
    std::intptr_t hostVersionAtEntry;
    // Time information as seen in the last process call.
    const void* timeInfo;
    double samplePos;
    double ppqPos;
    double tempo;
    double timeSampleRate;
    std::int32_t timeFlags;
    std::int32_t processCalls;
    std::int32_t midiWords[kMaxMidi];
    std::int32_t midiCount;
    std::intptr_t parentWindow;
    // FPU control words seen on entry of the last dispatcher call.
    std::uint32_t x87Control;
    std::uint32_t mxcsr;
};

} // namespace tvt
