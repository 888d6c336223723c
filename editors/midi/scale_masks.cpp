/*
 * Converts scales between stored text, 12-bit masks relative to a root, and absolute pitch
 * classes. Stored values are split by ForPieces and read in two ways, which differ only in how
 * they treat a piece that is not a number. FindScale goes from a mask back to a scale, and
 * CheckScaleName sorts out a typed name; both look at the built-in scales before the user's.
 */
#include "editors/midi/scale_masks.h"

#include "platform/ini_file.h"
#include "platform/text_codec.h"

#include <charconv>

namespace tv {
namespace {

// Calls each(piece) for the pieces between the commas; the leading comma gives no piece.
template <typename Each> void ForPieces(std::string_view value, Each each) {
    size_t from = 0;
    // After the last piece, comma equals size() and from becomes size() + 1, which ends the loop;
    // from equal to size() is still valid for substr.
    while (from <= value.size()) {
        const size_t comma = std::min(value.find(',', from), value.size());
        const std::string_view piece = TrimControls(value.substr(from, comma - from));
        if (!piece.empty()) each(piece);
        from = comma + 1;
    }
}

std::optional<int> Integer(std::string_view piece) {
    int n = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    // Trailing characters make the piece no number, so "4x" is not read as 4.
    if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return n;
}

} // namespace

// Bit 0 is the root: 0xAB5 has bits 0, 2, 4, 5, 7, 9 and 11. FindScale returns positions in this
// table, so reordering it changes their meaning.
const std::array<BuiltInScale, kBuiltInScaleCount> kBuiltInScales = {{
    {"Natural major", 0xAB5},
    {"Lydian major", 0xAD5},
    {"Mixolydian major", 0x6B5},
    {"Natural minor (aeolian)", 0x5AD},
    {"Melodic minor", 0xAAD},
    {"Dorian minor", 0x6AD},
}};

const std::array<const char*, 12> kScaleRoots = {"C",  "Db", "D",  "Eb", "E",  "F",
                                                 "F#", "G",  "G#", "A",  "Bb", "B"};

std::vector<UserScale> ReadUserScales(const MemIniFile& ini) {
    std::vector<UserScale> scales;
    for (std::string& name : ini.ReadSection(kUserScalesSection)) {
        // Read before name is moved away on the next line.
        std::string value = ini.ReadString(kUserScalesSection, name, "");
        scales.push_back({std::move(name), std::move(value)});
    }
    return scales;
}

uint16_t TickedMask(std::string_view value) {
    uint16_t mask = 0;
    ForPieces(value, [&mask](std::string_view piece) {
        const std::optional<int> n = Integer(piece);
        if (n && *n >= 0 && *n <= 11) mask = uint16_t(mask | (1u << *n));
    });
    return mask;
}

uint16_t LookupMask(std::string_view value) {
    uint16_t mask = 0;
    ForPieces(value, [&mask](std::string_view piece) {
        // For ",x,4" this gives bits 0 and 4, where TickedMask gives bit 4 alone.
        const int n = Integer(piece).value_or(0);
        if (n >= 0 && n <= 11) mask = uint16_t(mask | (1u << n));
    });
    return mask;
}

std::string UserScaleValue(uint16_t mask) {
    std::string value;
    // Ascending order gives each mask one text: bits 0, 4 and 7 become ",0,4,7", and an empty mask
    // an empty string.
    for (int n = 0; n < 12; ++n)
        if (mask & (1u << n)) value += "," + std::to_string(n);
    return value;
}

uint16_t PaintingSet(uint16_t mask, int root) {
    uint16_t set = 0;
    // 0xAB5 at root 7 sets 7, 9, 11, 0, 2, 4 and 6, which is 0xAD5. The root must not be negative,
    // or the shift count could be too.
    for (int n = 0; n < 12; ++n)
        if (mask & (1u << n)) set = uint16_t(set | (1u << ((root + n) % 12)));
    return set;
}

std::optional<int> FindScale(uint16_t mask, const std::vector<UserScale>& users) {
    for (int i = 0; i < kBuiltInScaleCount; ++i)
        if (kBuiltInScales[size_t(i)].Mask == mask) return i;
    // Reached only when no built-in scale has the mask; among user scales with equal masks the
    // first wins.
    for (size_t i = 0; i < users.size(); ++i)
        if (LookupMask(users[i].Value) == mask) return kBuiltInScaleCount + int(i);
    return std::nullopt;
}

ScaleNameCheck CheckScaleName(std::string_view name, const std::vector<UserScale>& users) {
    const std::string_view trimmed = TrimControls(name);
    // The forbidden characters are sought in the untrimmed name, so a line break at its end is
    // refused too.
    if (trimmed.empty() || name.find_first_of("=\r\n") != std::string_view::npos)
        return ScaleNameCheck::Invalid;
    for (const BuiltInScale& scale : kBuiltInScales)
        if (SameText(scale.Name, trimmed)) return ScaleNameCheck::BuiltIn;
    for (const UserScale& scale : users)
        if (SameText(scale.Name, trimmed)) return ScaleNameCheck::Existing;
    return ScaleNameCheck::New;
}

} // namespace tv
