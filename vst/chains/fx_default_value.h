// One default effect as the settings file stores it: the value `path?1"3^0;120,80` (library,
// switched on, program, replace or mix, editor position) and the section of each chain's
// defaults. Parsing takes any text and never fails: missing pieces take their defaults.
#pragma once
#include <string>
#include <string_view>

namespace tv {

struct FxDefaultValue {
    std::string Path;
    bool On = false;
    int Program = 0;     // written only when above 0
    bool Replace = true; // a value without "^" reads as replace mode
    bool HasPosition = false;
    int X = -1, Y = -1; // -1 when the value names none
    bool operator==(const FxDefaultValue&) const = default;
};

FxDefaultValue ParseFxDefaultValue(std::string_view value);
std::string FormatFxDefaultValue(const FxDefaultValue& fx);

// "Default VST MX Effects" (bus -1), "Default VST Effects" (0), "Default VST Bus Effects<n>";
// the 64-bit edition's names carry " 64" before the bus number.
std::string DefaultChainSection(int bus, bool edition64);

} // namespace tv
