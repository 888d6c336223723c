// Any bytes as a plug-in list value from the settings file: the splitter reads only what it is
// given, and a value built from its parts splits back into the same parts once cleaned.
#include "vst/registry/registry_ini.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    const auto parts = tv::SplitRegistryValue(value);
    if (!parts) return 0;
    tv::TVstRecord record;
    record.UID = parts->UID;
    record.Version = parts->Version;
    record.EffName = parts->EffName;
    record.Vendor = parts->Vendor;
    const std::string again = tv::RegistryValue(record);
    if (again.find_first_of("\r\n") != std::string::npos) std::abort();
    const auto back = tv::SplitRegistryValue(again);
    if (!back) std::abort();
    // Every field comes back as it was, cleaned.
    if (back->UID != tv::CleanRegistryText(record.UID) ||
        back->Version != tv::CleanRegistryText(record.Version) ||
        back->EffName != tv::CleanRegistryText(record.EffName) ||
        back->Vendor != tv::CleanRegistryText(record.Vendor))
        std::abort();
    return 0;
}
