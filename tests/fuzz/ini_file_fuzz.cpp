// Any bytes as an INI file: parse, read every key in every form, change, and parse the
// written text again; the second reading must see the same keys.
#include "platform/ini_file.h"
#include "platform/text_codec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tv::MemIniFile ini;
    ini.SetText(bytes);
    for (const auto& section : ini.ReadSections()) {
        for (const auto& [key, value] : ini.ReadSectionValues(section)) {
            ini.ReadInteger(section, key, 0);
            ini.ReadFloat(section, key, 0);
            ini.ReadBytes(section, key);
        }
    }
    ini.WriteString("Fuzz", "Key", bytes.substr(0, 64));
    if (!ini.ReadSections().empty()) ini.DeleteKey(ini.ReadSections().front(), "k");
    tv::MemIniFile again;
    again.SetText(ini.GetText());
    for (const auto& section : ini.ReadSections())
        if (ini.ReadSection(section) != again.ReadSection(section)) std::abort();
    tv::Utf8ToCp1252(tv::Cp1252ToUtf8(bytes));
    return 0;
}
