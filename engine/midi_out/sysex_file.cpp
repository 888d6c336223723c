/*
 * Turns the sections of an INI file into SysEx messages ready to send. ReadSysExFile picks the
 * sections and ParseMessage converts and checks each "data" value. A value that is not hexadecimal
 * ends the reading, whereas a message that is too long or has a status byte inside costs only
 * itself.
 */
#include "engine/midi_out/sysex_file.h"

#include "platform/log.h"
#include "platform/text_codec.h"

#include <algorithm>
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
        // "7F" gives 7 * 16 + 15 = 127.
        value = value * 16 + unsigned(d);
    }
    return uint8_t(value);
}

// NotHex stops the whole file; Skipped drops one message.
struct Parsed {
    enum { Message, NotHex, Skipped } Result = Message;
    std::vector<uint8_t> Bytes;
};

// The bytes of a "data" value with F0 and F7 added where missing; a value too long for a
// message is skipped without reading the rest of it.
Parsed ParseMessage(std::string_view data) {
    Parsed p;
    size_t i = 0;
    while (i < data.size()) {
        const size_t end = data.find_first_of(" ,\t", i);
        const std::string_view item = data.substr(i, end == std::string_view::npos ? end : end - i);
        // Separators in a row leave empty items, which are passed over.
        if (!item.empty()) {
            const std::optional<uint8_t> b = HexByte(item);
            if (!b) return {Parsed::NotHex, {}};
            if (p.Bytes.size() == kMaxSysExBytes) {
                ods("SysEx message skipped: longer than %zu bytes", kMaxSysExBytes);
                return {Parsed::Skipped, {}};
            }
            p.Bytes.push_back(*b);
        }
        if (end == std::string_view::npos) break;
        i = end + 1;
    }
    // "43 10" becomes F0 43 10 F7. F0 goes in first, so back() has a byte to read even for an
    // empty value, and at least two bytes remain for the range check below.
    if (p.Bytes.empty() || p.Bytes.front() != 0xF0) p.Bytes.insert(p.Bytes.begin(), 0xF0);
    if (p.Bytes.back() != 0xF7) p.Bytes.push_back(0xF7);
    // The added F0 and F7 can push a value past the limit that the loop kept to.
    if (p.Bytes.size() > kMaxSysExBytes) {
        ods("SysEx message skipped: longer than %zu bytes", kMaxSysExBytes);
        return {Parsed::Skipped, {}};
    }
    // Only data bytes lie between F0 and F7.
    if (std::any_of(p.Bytes.begin() + 1, p.Bytes.end() - 1, [](uint8_t b) { return b >= 0x80; })) {
        ods("SysEx message skipped: a status byte inside");
        return {Parsed::Skipped, {}};
    }
    return p;
}

} // namespace

SysExFile ReadSysExFile(const MemIniFile& ini) {
    SysExFile file;
    const std::vector<std::string> sections = ini.ReadSections();
    for (size_t s = 0; s < sections.size(); ++s) {
        // Only a first section of this name is skipped; a later "Groups" is read like the others.
        if (s == 0 && SameText(sections[s], "Groups")) continue;
        if (!ini.ReadBool(sections[s], "send", false)) continue;
        Parsed message = ParseMessage(ini.ReadString(sections[s], "data", ""));
        if (message.Result == Parsed::NotHex) {
            // Messages collected so far stay in the result, but later sections are not read.
            file.Ok = false;
            break;
        }
        if (message.Result == Parsed::Message) file.Messages.push_back(std::move(message.Bytes));
    }
    return file;
}

} // namespace tv::engine
