/*
 * Converts between a default effect and its one-line text, and names the sections. Parsing splits
 * at the first question mark, then looks for each later piece by its own marker character, so a
 * missing piece leaves the others readable.
 */
#include "vst/chains/fx_default_value.h"

#include <charconv>

namespace tv {
namespace {

// The leading decimal number of text (an optional "-" included), else fallback.
int LeadingNumber(std::string_view text, int fallback) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that is no digit, so "3^0" gives 3; a number too large
    // for int gives the fallback.
    return ec == std::errc() && end != text.data() ? value : fallback;
}

} // namespace

// For `a.so?1"3^0;120,80` the path is a.so, On is true, and the tail `"3^0;120,80` gives program
// 3, mix mode and position 120, 80.
FxDefaultValue ParseFxDefaultValue(std::string_view value) {
    FxDefaultValue fx;
    const size_t question = value.find('?');
    // Without a switch piece the value names no library: the entry is skipped.
    if (question == std::string_view::npos) return fx;
    fx.Path = std::string(value.substr(0, question));
    const std::string_view rest = value.substr(question + 1);
    fx.On = !rest.empty() && rest.front() == '1';
    // The empty case is kept apart because substr(1) on an empty view throws.
    const std::string_view tail = rest.empty() ? rest : rest.substr(1);

    if (const size_t quote = tail.find('"'); quote != std::string_view::npos)
        fx.Program = LeadingNumber(tail.substr(quote + 1), 0);
    if (const size_t caret = tail.find('^'); caret != std::string_view::npos)
        fx.Replace = caret + 1 < tail.size() && tail[caret + 1] == '1';
    if (const size_t semi = tail.find(';'); semi != std::string_view::npos) {
        std::string_view pos = tail.substr(semi + 1);
        pos = pos.substr(0, pos.find('?'));
        const size_t comma = pos.find(',');
        fx.X = LeadingNumber(pos.substr(0, comma), -1);
        // Without a comma X takes the whole piece: ";120" gives 120 and -1.
        fx.Y = comma == std::string_view::npos ? -1 : LeadingNumber(pos.substr(comma + 1), -1);
        fx.HasPosition = true;
    }
    return fx;
}

std::string FormatFxDefaultValue(const FxDefaultValue& fx) {
    std::string value = fx.Path + (fx.On ? "?1" : "?0");
    if (fx.Program > 0) value += "\"" + std::to_string(fx.Program);
    value += fx.Replace ? "^1" : "^0";
    if (fx.HasPosition) value += ";" + std::to_string(fx.X) + "," + std::to_string(fx.Y);
    return value;
}

std::string DefaultChainSection(int bus, bool edition64) {
    const std::string edition = edition64 ? " 64" : "";
    if (bus < 0) return "Default VST MX Effects" + edition;
    if (bus == 0) return "Default VST Effects" + edition;
    // The number follows the edition directly: bus 3 of the 64-bit edition gives "Default VST Bus
    // Effects 643".
    return "Default VST Bus Effects" + edition + std::to_string(bus);
}

} // namespace tv
