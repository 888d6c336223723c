/*
 * Cuts a stored value at its commas and reads a part as an integer, giving the caller's fallback
 * instead of an error for malformed text.
 */
#include "engine/effects/effect_values.h"

#include <charconv>

namespace tv::engine {

std::vector<std::string> SplitValues(std::string_view text, size_t most) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    while (parts.size() <= most) {
        size_t comma = text.find(',', start);
        parts.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

int IntOr(std::string_view text, int fallback) {
    // from_chars takes a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over after the digits counts as malformed, so "12a" gives the fallback and not 12.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return fallback;
    return value;
}

} // namespace tv::engine
