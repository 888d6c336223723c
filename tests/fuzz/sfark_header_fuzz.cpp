// Fuzz target: any bytes as the start of an sfArk archive through our header reader. A header
// it accepts lies inside the search extent and stores a safe name.
#include "banks/sfark_decoder/sfark_header.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::TSfArkHeader header;
    const auto status = tv::ReadSfArkHeader({data, size}, header);
    if (status == tv::SfArkHeaderStatus::Ok &&
        (!tv::SfArkNameSafe(header.FileName) || header.Offset >= tv::kSfArkSearchExtent ||
         header.FileName.size() >= tv::kSfArkNameField))
        __builtin_trap();
    return 0;
}
