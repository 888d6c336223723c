#include "engine/midi_out/sysex_file.h"

#include "platform/text_codec.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace tv::engine {
namespace {

// One item of one or two hex digits; nothing for anything else.
std::optional<uint8_t> HexByte(std::string_view item) {
    if (item.empty() || item.size() > 2) return std::nullopt;
    unsigned value = 0;
    for (char c : item) {
        const int d = std::isdigit(uint8_t(c))                           ? c - '0'
                      : (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ? (c | 0x20) - 'a' + 10
                                                                         : -1;
        if (d < 0) return std::nullopt;
        value = value * 16 + unsigned(d);
    }
    return uint8_t(value);
}

// The bytes of a "data" value with F0 and F7 added where missing.
std::optional<std::vector<uint8_t>> ParseMessage(std::string_view data) {
    std::vector<uint8_t> bytes;
    size_t i = 0;
    while (i < data.size()) {
        const size_t end = data.find_first_of(" ,\t", i);
        const std::string_view item = data.substr(i, end == std::string_view::npos ? end : end - i);
        if (!item.empty()) {
            const std::optional<uint8_t> b = HexByte(item);
            if (!b) return std::nullopt;
            bytes.push_back(*b);
        }
        if (end == std::string_view::npos) break;
        i = end + 1;
    }
    if (bytes.empty() || bytes.front() != 0xF0) bytes.insert(bytes.begin(), 0xF0);
    if (bytes.back() != 0xF7) bytes.push_back(0xF7);
    return bytes;
}

} // namespace

SysExFile ReadSysExFile(const MemIniFile& ini) {
    SysExFile file;
    const std::vector<std::string> sections = ini.ReadSections();
    for (size_t s = 0; s < sections.size(); ++s) {
        if (s == 0 && SameText(sections[s], "Groups")) continue;
        if (!ini.ReadBool(sections[s], "send", false)) continue;
        std::optional<std::vector<uint8_t>> message =
            ParseMessage(ini.ReadString(sections[s], "data", ""));
        if (!message) {
            file.Ok = false;
            break;
        }
        file.Messages.push_back(std::move(*message));
    }
    return file;
}

} // namespace tv::engine
