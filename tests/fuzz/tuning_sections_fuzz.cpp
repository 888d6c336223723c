// The stored tuning ("Options" and "SCALA scale" of settings and arrangements) read from
// arbitrary INI text, applied, written back and read again.
#include "engine/tuning/scale_tuning.h"
#include "platform/ini_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::array<float, 128> table{};
    tv::engine::ScaleTuning tuning(table);
    tv::MemIniFile ini;
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    tuning.GetDefaults(ini, size % 2 == 0);
    for (float cents : table)
        if (!std::isfinite(cents)) std::abort();
    tuning.CloseAndApply();
    (void)tuning.KeyMapSelection();
    tv::MemIniFile written;
    tuning.SaveTuning(written);
    tuning.GetDefaults(written, true);
    return 0;
}
