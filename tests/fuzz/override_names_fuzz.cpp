// Fuzz target: any bytes as an instrument-name list ("GM,GS,XG.txt") read into a table.
#include "banks/gm_names.h"
#include "banks/override_table.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : tv::ParseInstrumentNames(text))
        if (entry.Program > 127 || entry.Group > 5 || entry.Name.size() > 30) __builtin_trap();
    tv::TOverrideTable table;
    table.LoadNames(text);
    return 0;
}
