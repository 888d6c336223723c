/*
 * Converts plug-in records to and from the text kept under their settings keys; RegistryValue and
 * SplitRegistryValue share one separator, so a change to the field order must be made in both.
 */
#include "vst/registry/registry_ini.h"

#include <vector>

namespace tv {
namespace {
constexpr std::string_view kSeparator = ";-";
} // namespace

std::string RegistrySection(bool instruments, TDLLType type) {
    std::string section = instruments ? "VST Instruments" : "VST effects";
    if (type == T64BIT) section += " 64";
    return section;
}

std::string CleanRegistryText(std::string_view text) {
    std::string clean(text);
    // Going through unsigned char keeps UTF-8 bytes of 0x80 and above, which a signed char would
    // make negative and so blank.
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return clean;
}

std::string RegistryValue(const TVstRecord& record) {
    std::string value(kSeparator);
    for (const std::string* field : {&record.UID, &record.Version, &record.EffName, &record.Vendor})
        value += CleanRegistryText(*field) + std::string(kSeparator);
    return value;
}

std::optional<RegistryValueParts> SplitRegistryValue(std::string_view value) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = value.find(kSeparator, start);
        parts.push_back(value.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) break;
        start = at + kSeparator.size();
    }
    // The leading and closing separators yield empty outer parts: ";-ABCD;-1;-Synth;-Maker;-"
    // gives six, with the fields at 1 to 4.
    if (parts.size() < 6) return std::nullopt;
    return RegistryValueParts{std::string(parts[1]), std::string(parts[2]), std::string(parts[3]),
                              std::string(parts[4])};
}

} // namespace tv
