/*
 * Turns text typed by the user into the numbers a MIDI event stores. The readers trim the text,
 * parse it strictly through one shared helper and then check the range: unreadable text comes back
 * as an empty optional, while a pitch outside its range is clamped. No state is kept, and the
 * packed form the time signature reader returns is the one the last function merges into an
 * event's value.
 */
#include "editors/midi/value_mends.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tv {
namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The plus sign is stepped over by hand because from_chars does not accept one. The parse must end
// where the text ends, so "12a" gives nothing, as does a number too large for T.
template <typename T> std::optional<T> Whole(const std::string& text) {
    const std::string t = Trimmed(text);
    T value{};
    const char* begin = t.data();
    if (!t.empty() && t[0] == '+') ++begin;
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<int32_t> ReadPitchValue(const std::string& text) {
    const auto value = Whole<int64_t>(text);
    if (!value) return std::nullopt;
    return static_cast<int32_t>(std::clamp<int64_t>(*value, -8192, 8191));
}

std::optional<int32_t> ReadTempo(const std::string& text) {
    std::string t = Trimmed(text);
    std::replace(t.begin(), t.end(), ',', '.'); // a decimal comma as some locales write it
    const auto bpm = Whole<double>(t);
    if (!bpm || !std::isfinite(*bpm) || *bpm <= 0) return std::nullopt;
    // 120 BPM gives 60000000 / 120 = 500000.
    const double micros = std::round(60000000.0 / *bpm);
    if (micros < 1 || micros > 16777215) return std::nullopt;
    return static_cast<int32_t>(micros);
}

std::optional<uint32_t> ReadTimeSignature(const std::string& text) {
    const std::string t = Trimmed(text);
    const auto slash = t.find('/');
    if (slash == std::string::npos || slash < 1) return std::nullopt;
    const auto x = Whole<int64_t>(t.substr(0, slash));
    const auto y = Whole<int64_t>(t.substr(slash + 1));
    // y & (y - 1) is zero just for powers of two: 8 & 7 is 0, but 6 & 5 is 4.
    if (!x || !y || *x < 1 || *x > 255 || *y < 1 || (*y & (*y - 1)) != 0) return std::nullopt;
    uint32_t exponent = 0;
    while ((int64_t{1} << exponent) < *y)
        ++exponent;
    // "6/8" packs to 0x06030000: numerator 6, exponent 3.
    return (static_cast<uint32_t>(*x) << 24) | (exponent << 16);
}

uint32_t WithTimeSignature(uint32_t pointr, uint32_t sig) {
    return (pointr & 0xFFFFu) | sig;
}

} // namespace tv
