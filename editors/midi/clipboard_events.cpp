/*
 * Writes track events as text and reads such text back. Writing puts a prefix, the count and the
 * PPQN in front of five numbers per event. Reading lets ReadClipboardHeader decide whether the
 * text is known, then cuts the rest into pieces, gathers them in groups of five and keeps the
 * groups that pass GroupEvent. Parsed ticks stay in the resolution of the text, which is returned
 * beside them; RescaleTicks is the separate step that turns them into song ticks.
 */
#include "editors/midi/clipboard_events.h"

#include "core/bank_select.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tv {
namespace {

constexpr int32_t kMaxTick = std::numeric_limits<int32_t>::max();

void Append(std::string& out, int64_t value, char separator) {
    // An int64_t takes at most 20 characters with its sign, so to_chars cannot run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
    out.push_back(separator);
}

int VersionOf(std::string_view text) {
    if (text.starts_with(kClipNotesPrefix)) return 1;
    if (text.starts_with(kClipEventsPrefix)) return 2;
    return 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A whole piece as a decimal number with an optional sign; false for anything else or a
// number beyond 32 bits.
bool ReadNumber(std::string_view piece, int64_t& value) {
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t'))
        piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t'))
        piece.remove_suffix(1);
    // from_chars accepts a minus sign but no plus sign.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    const char* end = piece.data() + piece.size();
    const auto [ptr, ec] = std::from_chars(piece.data(), end, value);
    return ec == std::errc() && ptr == end && value >= std::numeric_limits<int32_t>::min() &&
           value <= kMaxTick;
}

bool ChannelVoice(int64_t ctrl) {
    return ctrl == kNoteOn || ctrl == kKeyPressure || ctrl == kController ||
           ctrl == kProgramChange || ctrl == kChannelPressure || ctrl == kPitchBend;
}

// One group in the order When, Ctrl, Note, Vel, NLength; false when a value is out of range.
bool GroupEvent(const std::array<int64_t, 5>& v, TrackDataRec& ev) {
    const int64_t when = v[0], ctrl = v[1], note = v[2], vel = v[3], length = v[4];
    // The ranges are tested before the casts: a note of 300 cast to uint8_t would turn into 44 and
    // look valid.
    if (when < 0 || !ChannelVoice(ctrl) || note < 0 || note > 127 || vel < 0 || vel > 127 ||
        length < 0 || (ctrl == kNoteOn && length < 1))
        return false;
    ev = TrackDataRec{};
    ev.When = int32_t(when);
    ev.Ctrl = uint8_t(ctrl);
    ev.Note = uint8_t(note);
    ev.Vel = uint8_t(vel);
    ev.NLength = int32_t(length);
    return true;
}

// The number at the start of text: its digits up to the first other character, at most
// maxDigits of them; *used gets how many characters it took.
int64_t LeadingNumber(std::string_view text, size_t maxDigits, size_t* used) {
    int64_t n = 0;
    size_t i = 0;
    // Capping at kMaxTick on each digit lets callers cast to 32 bits, while the remaining digits
    // still count as used.
    for (; i < text.size() && i < maxDigits && IsDigit(text[i]); ++i)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), kMaxTick);
    *used = i;
    return n;
}

} // namespace

std::string ClipboardTextOf(const TrackEvents& events, int32_t ppqn) {
    std::string text(kClipEventsPrefix);
    Append(text, int64_t(events.size()), '|');
    text += "PPQN=";
    Append(text, ppqn, '|');
    text.reserve(text.size() + events.size() * 20);
    for (const TrackDataRec& ev : events) {
        const uint8_t value = ev.Ctrl == kController ? ControllerFileValue(ev) : ev.Vel;
        Append(text, ev.When, ',');
        Append(text, ev.Ctrl, ',');
        Append(text, ev.Note, ',');
        Append(text, value, ',');
        Append(text, ev.NLength, '|');
    }
    return text;
}

ClipboardHeader ReadClipboardHeader(std::string_view text) {
    ClipboardHeader header;
    const int version = VersionOf(text);
    if (version == 0 || text.size() > kMaxClipboardText ||
        text.find("PPQN=") == std::string_view::npos)
        return header;
    size_t used = 0;
    header.Version = version;
    // Both prefixes have 14 characters, so the length of one serves both versions.
    // ParseClipboardText does not use the count.
    header.Count = int(LeadingNumber(text.substr(kClipEventsPrefix.size()), 5, &used));
    return header;
}

ClipboardEvents ParseClipboardText(std::string_view text, int32_t songPpqn) {
    ClipboardEvents out;
    out.Ppqn = songPpqn;
    const int version = ReadClipboardHeader(text).Version;
    if (version == 0) return out;
    // A version other than 0 means that PPQN= was found, so find cannot fail here.
    text.remove_prefix(text.find("PPQN=") + 5);
    size_t used = 0;
    const int64_t ppqn = LeadingNumber(text, 10, &used);
    if (ppqn > 0) out.Ppqn = int32_t(ppqn);
    // Skips the digits and their separator; the min covers a text that ends with the digits.
    text.remove_prefix(std::min(used + 1, text.size()));

    std::array<int64_t, 5> group{};
    size_t filled = 0;
    bool groupValid = true;
    size_t start = 0;
    // The end of the text counts as a cut, so a last group without its '|' is still read.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool cut = i == text.size() || text[i] == ',' || text[i] == '|' || text[i] == '\r' ||
                         text[i] == '\n';
        if (!cut) continue;
        const std::string_view piece = text.substr(start, i - start);
        start = i + 1;
        if (piece.empty()) continue;
        int64_t value = 0;
        // A bad piece still fills its place, so it drops only its own group and the next one
        // starts in step.
        groupValid = ReadNumber(piece, value) && groupValid;
        // Version 1 leaves out Ctrl: every entry is a note on.
        if (version == 1 && filled == 1) group[filled++] = kNoteOn;
        group[filled++] = value;
        if (filled < 5) continue;
        TrackDataRec ev;
        if (groupValid && GroupEvent(group, ev)) out.Events.push_back(ev);
        filled = 0;
        groupValid = true;
    }
    return out;
}

int32_t RescaleTicks(int32_t value, int32_t songPpqn, int32_t fromPpqn) {
    if (fromPpqn <= 0 || songPpqn == fromPpqn) return std::clamp(value, 0, kMaxTick);
    // Floating point keeps the product from overflowing 32 bits: 48 ticks at 96 become 240 at 480.
    // The clamp must come before the cast.
    const long double scaled = std::nearbyintl((long double)value * songPpqn / fromPpqn);
    return int32_t(std::clamp<long double>(scaled, 0, kMaxTick));
}

} // namespace tv
