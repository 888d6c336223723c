/*
 * Turns typed key ranges into Low..High pairs and tests keys against them. ParseKeyRanges cuts the
 * text at its commas and passes each piece to ParsePart, which takes one or two numbers off its
 * front through LeadingKey. CopiesAllKeys needs both the text and the parsed list, because an
 * empty list can come from blank text or from text without a number.
 */
#include "core/key_ranges.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace tv {
namespace {

// A leading decimal number of the text (any sign), clamped to 0..127; the rest follows.
std::optional<int> LeadingKey(std::string_view& text) {
    long long value = 0;
    const bool negative = !text.empty() && text.front() == '-';
    auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (next == text.data()) return std::nullopt;
    text.remove_prefix(size_t(next - text.data()));
    // from_chars leaves value untouched on overflow, so the sign picks the end of the range:
    // "99999999999999999999" gives 127.
    if (ec == std::errc::result_out_of_range) value = negative ? 0 : 127;
    return int(std::clamp<long long>(value, 0, 127));
}

std::optional<KeyRange> ParsePart(std::string_view part) {
    if (part.empty()) return std::nullopt;
    KeyRange r;
    if (part.front() == '-') {
        // A dash in front means an open start, not a minus sign: "-40" is 0..40.
        part.remove_prefix(1);
        const std::optional<int> high = LeadingKey(part);
        if (!high) return std::nullopt;
        r = {0, *high};
    } else {
        const std::optional<int> low = LeadingKey(part);
        if (!low) return std::nullopt;
        r = {*low, *low};
        if (!part.empty() && part.front() == '-') {
            part.remove_prefix(1);
            r.High = LeadingKey(part).value_or(127);
        }
    }
    if (r.Low > r.High) std::swap(r.Low, r.High);
    return r;
}

} // namespace

std::vector<KeyRange> ParseKeyRanges(std::string_view text) {
    std::string compact;
    for (char c : text)
        if (c != ' ') compact += c;
    std::vector<KeyRange> ranges;
    // A view into compact, which must stay unchanged while the loop runs.
    std::string_view rest = compact;
    while (true) {
        const size_t comma = rest.find(',');
        if (auto r = ParsePart(rest.substr(0, comma))) ranges.push_back(*r);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return ranges;
}

bool CopiesAllKeys(std::string_view text, const std::vector<KeyRange>& ranges) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return true;
    return ranges.size() == 1 && ranges[0] == KeyRange{0, 127};
}

bool KeyInRanges(int key, const std::vector<KeyRange>& ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [key](const KeyRange& r) { return key >= r.Low && key <= r.High; });
}

} // namespace tv
