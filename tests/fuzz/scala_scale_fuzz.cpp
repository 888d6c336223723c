// The SCALA scale reader on arbitrary text: at most 128 finite pitches, never more bad items
// than pitches.
#include "engine/tuning/scala_scale.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto scale =
        tv::engine::ReadScalaScale(std::string_view(reinterpret_cast<const char*>(data), size));
    if (scale.Pitches.size() > size_t(tv::engine::kMaxScalaPitches)) std::abort();
    if (size_t(scale.BadItems) > scale.Pitches.size()) std::abort();
    for (float p : scale.Pitches)
        if (!std::isfinite(p)) std::abort();
    return 0;
}
