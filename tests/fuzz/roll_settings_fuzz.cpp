// Any bytes as the piano roll's settings file: the saved shift settings and the user scales
// (their stored tones, their lookup and a new scale's name) are read without a crash.
#include "editors/midi/scale_masks.h"
#include "editors/midi/shift_settings.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::MemIniFile ini;
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string saved = ini.ReadString("Pianoroll", "Saved Change Position");
    if (const auto read = tv::ParseShiftSettings(saved))
        if (read->LimitMode && (*read->LimitMode < 0 || *read->LimitMode > 2)) std::abort();
    const std::vector<tv::UserScale> users = tv::ReadUserScales(ini);
    for (const tv::UserScale& scale : users) {
        if (tv::TickedMask(scale.Value) > 0xFFF || tv::LookupMask(scale.Value) > 0xFFF)
            std::abort();
        tv::CheckScaleName(scale.Name, users);
    }
    tv::FindScale(tv::TickedMask(saved), users);
    return 0;
}
