// The back-channel of the program-file test plug-ins (tvt_fx.cpp): effVendorSpecific with
// index kTvtIndex and value kTvtReport copies an FxReport to ptr; kTvtFxClear empties it.
#pragma once
#include "tests/vst/plugins/tvt_report.h"
#include "vst/abi/vst2.h"

#include <cstdint>

namespace tvt {

inline constexpr std::intptr_t kTvtFxClear = 3;
inline constexpr int kMaxFxCalls = 64;

struct FxReport {
    // setParameter calls in order, and those whose index was out of range.
    std::int32_t setParamCount;
    std::int32_t setParamIndex[kMaxFxCalls];
    float setParamValue[kMaxFxCalls];
    std::int32_t badParamIndex;
    // effSetProgram values in order, and those out of range.
    std::int32_t setProgramCount;
    std::int32_t setProgram[kMaxFxCalls];
    std::int32_t badProgram;
    std::int32_t beginLoadProgram;
    std::int32_t beginLoadBank;
    tv::vst2::TVstPatchChunkInfo programInfo;
    tv::vst2::TVstPatchChunkInfo bankInfo;
    std::int32_t setChunkCount;
    std::int32_t setChunkIndex; // of the last effSetChunk
    std::int32_t setChunkSize;
    std::int32_t setNameCount;
};

} // namespace tvt
