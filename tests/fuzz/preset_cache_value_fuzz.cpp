// Any bytes as a stored preset-cache value: reading it never leaves the text, the numbers stay
// within three digits, and a value written from what was read gives the same path and numbers.
#include "editors/soundfont/preset_cache.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const tv::CachedPreset p = tv::ParseCacheValue(value);
    if (p.Path.size() > value.size() || p.Bank < -99 || p.Bank > 999 || p.Program < -99 ||
        p.Program > 999)
        std::abort();
    const std::string text = tv::CacheEntryText(value, "name");
    if (text.size() > 2 * value.size() + 10) std::abort();
    if (p.Bank >= 0 && p.Program >= 0) {
        const tv::CachedPreset again =
            tv::ParseCacheValue(tv::CacheValue(p.Path, p.Bank, p.Program));
        if (again.Path != p.Path || again.Bank != p.Bank || again.Program != p.Program)
            std::abort();
    }
    return 0;
}
