/*
 * Turns a probe result into text lines and back. Writer and reader form a pair: they must agree on
 * the ten keys, on lower-case hex for texts and on the closing "end". The reader first collects
 * the lines into a map, refusing duplicates and cut-off input, and then converts the fields; one
 * bad field discards the whole answer, so callers get a complete result or nothing.
 */
#include "vst/probe_answer.h"

#include <charconv>
#include <map>

namespace tv {
namespace {

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // Iterating as unsigned char keeps b >> 4 within 0..15 for bytes of 0x80 and above: 0xE9 gives
    // "e9".
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Accepts lower case alone, which is what Hex writes.
int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> Unhex(std::string_view hex, std::size_t maxBytes) {
    // Checked before decoding, so an oversized text costs no memory. An empty text is valid and
    // gives an empty string.
    if (hex.size() % 2 != 0 || hex.size() / 2 > maxBytes) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = Nibble(hex[i]), lo = Nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "4a" gives 4 << 4 | 10 = 74.
        out += static_cast<char>(hi << 4 | lo);
    }
    return out;
}

std::optional<std::int32_t> Number(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end check is what refuses
    // "12x". Empty and overflowing texts come back as errors.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::string WriteProbeAnswer(const ProbeAnswer& a) {
    if (a.Refused) return "refused=1\nend\n";
    std::string out;
    const auto line = [&out](const char* key, const std::string& value) {
        out += key;
        out += '=';
        out += value;
        out += '\n';
    };
    line("uid", Hex(a.UID));
    line("version", std::to_string(a.Version));
    // Cut to the reader's limit, because Unhex would otherwise refuse a longer name and with it
    // the whole answer.
    line("name", Hex(a.EffName.substr(0, kProbeTextMax)));
    line("vendor", Hex(a.Vendor.substr(0, kProbeTextMax)));
    line("synth", a.IsSynth ? "1" : "0");
    line("inputs", std::to_string(a.NumInputs));
    line("outputs", std::to_string(a.NumOutputs));
    line("params", std::to_string(a.NumParams));
    line("programs", std::to_string(a.NumPrograms));
    line("flags", std::to_string(a.Flags));
    return out + "end\n";
}

std::optional<ProbeAnswer> ReadProbeAnswer(std::string_view text) {
    std::map<std::string, std::string, std::less<>> fields;
    bool ended = false;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        if (eol == std::string_view::npos) return std::nullopt; // a cut-off line
        const std::string_view line = text.substr(0, eol);
        // line stays valid, as it is a view into the caller's text and this moves just the start
        // of text.
        text.remove_prefix(eol + 1);
        if (ended) return std::nullopt; // nothing may follow "end"
        // Must be tested before the search for '=', which "end" does not contain.
        if (line == "end") {
            ended = true;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        // emplace does not overwrite, so a repeated key shows up as a failed insert.
        if (!fields.emplace(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)))
                 .second)
            return std::nullopt;
    }
    if (!ended) return std::nullopt;
    ProbeAnswer a;
    if (fields.size() == 1 && fields.count("refused") && fields["refused"] == "1") {
        a.Refused = true;
        return a;
    }
    // Together with the ten lookups below this also refuses unknown keys: ten distinct fields with
    // all ten names present leave no room for another.
    if (fields.size() != 10) return std::nullopt;
    const auto text_of = [&](const char* key, std::size_t max) -> std::optional<std::string> {
        auto it = fields.find(key);
        return it == fields.end() ? std::nullopt : Unhex(it->second, max);
    };
    const auto number_of = [&](const char* key) -> std::optional<std::int32_t> {
        auto it = fields.find(key);
        return it == fields.end() ? std::nullopt : Number(it->second);
    };
    const std::optional<std::string> uid = text_of("uid", 4), name = text_of("name", kProbeTextMax),
                                     vendor = text_of("vendor", kProbeTextMax);
    const std::optional<std::int32_t> version = number_of("version"), synth = number_of("synth"),
                                      inputs = number_of("inputs"), outputs = number_of("outputs"),
                                      params = number_of("params"),
                                      programs = number_of("programs"), flags = number_of("flags");
    // Unhex already limits the id to four bytes; the size test here refuses shorter ones. synth
    // must be exactly 0 or 1.
    if (!uid || uid->size() != 4 || !name || !vendor || !version || !synth || *synth < 0 ||
        *synth > 1 || !inputs || !outputs || !params || !programs || !flags)
        return std::nullopt;
    a.UID = *uid;
    a.Version = *version;
    a.EffName = *name;
    a.Vendor = *vendor;
    a.IsSynth = *synth == 1;
    a.NumInputs = *inputs;
    a.NumOutputs = *outputs;
    a.NumParams = *params;
    a.NumPrograms = *programs;
    a.Flags = *flags;
    return a;
}

} // namespace tv
