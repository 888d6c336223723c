// The settings-file form of the plug-in lists: one section per kind and bitness, one key per
// library path, the value ";-UID;-Version;-EffName;-Vendor;-".
#pragma once
#include "vst/registry/vst_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace tv {

// "VST effects"/"VST Instruments" for 32-bit libraries, with " 64" for 64-bit ones, in both
// editions alike so that they can share one settings file.
std::string RegistrySection(bool instruments, TDLLType type);

// Control characters become blanks, so a plug-in's text or path can never start a line.
std::string CleanRegistryText(std::string_view text);
// The INI value of a record (its texts cleaned).
std::string RegistryValue(const TVstRecord& record);

struct RegistryValueParts {
    std::string UID, Version, EffName, Vendor;
};
// The four fields of a value; nothing when it does not split into at least six parts.
std::optional<RegistryValueParts> SplitRegistryValue(std::string_view value);

} // namespace tv
