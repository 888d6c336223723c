/*
 * Writes the shift choices as one comma-separated line and reads such a line back. The meaning of
 * a part rests on its position alone, so FormatShiftSettings and ParseShiftSettings must keep the
 * same order. Parts are read independently: one that cannot be read stays none and does not spoil
 * the others.
 */
#include "editors/midi/shift_settings.h"

#include "platform/format.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace tv {
namespace {

// Empty parts are kept, because dropping one would move all later values to the wrong setting. An
// empty text gives one empty part.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
        if (comma == std::string_view::npos) return parts;
        from = comma + 1;
    }
}

std::optional<double> Number(std::string_view part) {
    part = TrimControls(part);
    // std::from_chars does not accept a leading plus sign.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars also reads "inf" and "nan", hence the check for a finite value.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> Whole(std::string_view part) {
    const std::optional<double> value = Number(part);
    if (!value) return std::nullopt;
    // Clamped before the cast, as converting an out-of-range double to int is undefined: 1e12
    // gives INT_MAX, and 2.5 rounds to 2.
    return int(std::clamp(std::nearbyint(*value), double(INT_MIN), double(INT_MAX)));
}

std::optional<bool> Flag(std::string_view part) {
    // A number is tried before the words, and any nonzero one counts as true.
    if (const std::optional<double> value = Number(part)) return *value != 0;
    const std::string_view word = TrimControls(part);
    if (SameText(word, "true")) return true;
    if (SameText(word, "false")) return false;
    return std::nullopt;
}

} // namespace

std::string FormatShiftSettings(const ShiftSettings& s) {
    return Format("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", s.ToStart ? 1 : 0, s.AllTracks ? 1 : 0, s.Bars,
                  s.Beats, s.Ticks, s.LimitMode, s.LimitBar, s.LimitBeat, s.LimitTicks,
                  s.Replace ? 1 : 0) +
           Format(",%d", s.Move ? 1 : 0);
}

std::optional<ReadShiftSettings> ParseShiftSettings(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::vector<std::string_view> p = SplitAtCommas(text);
    // Ten parts, with no action at the end, are still accepted; HasAction then stays false.
    if (p.size() < 10) return std::nullopt;
    ReadShiftSettings r;
    r.ToStart = Flag(p[0]);
    r.AllTracks = Flag(p[1]);
    r.Bars = Whole(p[2]);
    r.Beats = Whole(p[3]);
    r.Ticks = Whole(p[4]);
    // A stored 7 or -1 becomes 2, while an unreadable part leaves the mode none.
    if (const std::optional<int> mode = Whole(p[5]))
        r.LimitMode = *mode == 0 || *mode == 1 ? *mode : 2;
    r.LimitBar = Whole(p[6]);
    r.LimitBeat = Whole(p[7]);
    r.LimitTicks = Whole(p[8]);
    r.Replace = Flag(p[9]);
    if (p.size() == 11) {
        r.HasAction = true;
        r.Move = Flag(p[10]);
    }
    return r;
}

} // namespace tv
