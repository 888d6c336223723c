// Any text as the stored "User mixer values" and as a typed mixer field of every kind.
#include "player/mixer_values.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto values = tv::ParseUserMixerValues(text)) tv::UserMixerValuesText(*values);
    for (int k = 0; k < tv::kMixerKinds; ++k) {
        const auto kind = static_cast<tv::MixerKind>(k);
        const tv::TypedValue v = tv::ReadTypedValue(kind, text);
        if (v.outcome == tv::TypedValue::Value) {
            const tv::MixerRange r = tv::RangeOf(kind);
            if (v.value < r.Min || v.value > r.Max) __builtin_trap();
        }
    }
    return 0;
}
