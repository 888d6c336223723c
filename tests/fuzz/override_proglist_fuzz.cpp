// Fuzz target: any bytes as an arrangement's program list ("Sf2 Prog"), taken apart entry by
// entry, and as a known-files cache value.
#include "banks/known_files_cache.h"
#include "banks/track_sounds.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    tv::TFilePresets entry;
    tv::ParseKnownFile(text, entry);
    for (int i = 0; i < 1000 && !text.empty(); ++i) {
        const size_t before = text.size();
        const auto e = tv::TakeProgramEntry(text);
        if (e.Bank < 0 || e.Bank > 255 || e.Preset < 0 || e.Preset > 255) __builtin_trap();
        if (text.size() == before) break; // an entry without numbers leaves the text
    }
    return 0;
}
