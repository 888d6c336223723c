// Any bytes as the start of a plug-in library: the type test reads only what it is given.
#include "vst/dll_type.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so a read past the end is caught.
    std::vector<unsigned char> bytes(data, data + size);
    tv::TDLLType type = tv::ElfDLLType(bytes.data(), bytes.size());
    if (type != tv::T32BIT && type != tv::T64BIT && type != tv::TINVALID) std::abort();
    return 0;
}
