// Any bytes as a default effect value and as a settings file of default chains: parsing never
// fails, and a parsed value written again reads back its library and switches.
#include "platform/ini_file.h"
#include "vst/chains/default_chains.h"
#include "vst/chains/fx_default_value.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tv::FxDefaultValue fx = tv::ParseFxDefaultValue(bytes);
    // Paths without the value's own marks come back with their switches.
    if (fx.Path.find_first_of("?\"^;") == std::string::npos) {
        const tv::FxDefaultValue again = tv::ParseFxDefaultValue(tv::FormatFxDefaultValue(fx));
        if (again.Path != fx.Path || again.On != fx.On || again.Replace != fx.Replace) std::abort();
    }
    tv::MemIniFile ini;
    ini.SetText(bytes);
    tv::ReadDefaultChains(ini, false);
    tv::ReadDefaultChains(ini, true);
    return 0;
}
