// Hand-over bytes from any client: a path, an ignored request or a dropped connection.
#include "platform/single_instance.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path;
    const tv::HandOverVerdict verdict =
        tv::DecodeHandOver(std::string_view(reinterpret_cast<const char*>(data), size), path);
    if (verdict == tv::HandOverVerdict::Taken && (path.empty() || path.size() + 4 != size))
        std::abort();
    return 0;
}
