// The arrangement's "Reveerb" and "Equalizer10" section readers on arbitrary INI text.
#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_settings.h"
#include "platform/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the input once as INI text, then has the reverb and equalizer readers look for each index
// in it; results are dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::MemIniFile ini;
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    // Starts at -1 to try a negative index too; both objects are new each round, so no index sees
    // another's values.
    for (int index = -1; index <= 63; ++index) {
        tv::engine::TReverbSettings settings;
        tv::engine::ReadReeverbDataArrangement(settings, index, ini);
        tv::engine::TEqualizer eq;
        eq.Init(static_cast<int8_t>(index));
        eq.GetFromArrangement(ini);
    }
    return 0;
}
