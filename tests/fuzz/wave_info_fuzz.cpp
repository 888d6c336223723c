// Any bytes as a WAVE file header.
#include "core/wave_info.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    tv::TWaveFormatEx format;
    uint32_t dataSize = 0;
    int32_t dataOffset = 0;
    if (tv::GetWaveInfo(in, format, dataSize, dataOffset) &&
        (dataOffset < 0 || static_cast<uint64_t>(dataOffset) + dataSize > size))
        __builtin_trap(); // the data must lie inside the file
    return 0;
}
