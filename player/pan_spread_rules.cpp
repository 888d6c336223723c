/*
 * Moves pan spread values between settings text, a plain struct and track records, and picks the
 * tracks a choice applies to. ParsePanSpreadDefaults and PanSpreadDefaultsText share one field
 * order and must change together. No state is kept here between calls.
 */
#include "player/pan_spread_rules.h"

#include "core/song.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <charconv>

namespace tv {
namespace {

constexpr const char* kSection = "Pan spread";

// A whole number kept within a byte.
bool ByteField(std::string_view s, uint8_t& value) {
    s = TrimLine(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars moves end past all the digits even on overflow, so an overlong number passes this
    // test and is dealt with below.
    if (s.empty() || end != s.data() + s.size()) return false;
    // On overflow v is left unset by the parse, so the sign picks the limit.
    if (ec == std::errc::result_out_of_range)
        v = s.front() == '-' ? 0 : 255;
    else if (ec != std::errc())
        return false;
    value = uint8_t(std::clamp<long long>(v, 0, 255));
    return true;
}

} // namespace

int AmountPosition(int amount) {
    // Integer division drops the remainder: 60 gives position 2, while 255 gives 10 and is held at
    // 8.
    return std::clamp(amount / kPanSpreadStep, 0, kPanSpreadPositions);
}

bool ParsePanSpreadDefaults(std::string_view text, PanSpreadValues& values) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Runs one past the last character so that the end of the text closes the final field as a
    // comma would.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == ',') {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    if (fields.size() != 4) return false;
    // Read into a local first, so a bad third field cannot leave the caller's values half changed.
    PanSpreadValues read;
    if (!ByteField(fields[0], read.Type) || !ByteField(fields[1], read.AmountLeft) ||
        !ByteField(fields[2], read.AmountRight))
        return false;
    read.NoMidiPan = TrimLine(fields[3]) == "1";
    values = read;
    return true;
}

std::string PanSpreadDefaultsText(const PanSpreadValues& values) {
    return Format("%d,%d,%d,%d", values.Type, values.AmountLeft, values.AmountRight,
                  values.NoMidiPan ? 1 : 0);
}

void ReadPanSpreadSettings(const DirectIniFile& ini, PanSpreadSettings& settings) {
    // The result is ignored on purpose of the rule that a failed parse keeps the values already in
    // settings.
    ParsePanSpreadDefaults(ini.ReadString(kSection, "Defaults"), settings.Values);
    settings.UseOnAll = ini.ReadBool(kSection, "Use on all", false);
    settings.LrSync = ini.ReadBool(kSection, "LR Sync", true);
}

void WritePanSpreadDefaults(DirectIniFile& ini, const PanSpreadSettings& settings) {
    ini.WriteString(kSection, "Defaults", PanSpreadDefaultsText(settings.Values));
    ini.WriteBool(kSection, "Use on all", settings.UseOnAll);
}

PanSpreadValues PanSpreadOf(const TrackInfoRec& track) {
    // Filled by position, so the order must match the members of PanSpreadValues.
    return {track.PanSpreadType, track.PanSpreadAmountLeft, track.PanSpreadAmountRight,
            track.PanSpreadNoPan};
}

void SetPanSpread(TrackInfoRec& track, const PanSpreadValues& values) {
    track.PanSpreadType = values.Type;
    track.PanSpreadAmountLeft = values.AmountLeft;
    track.PanSpreadAmountRight = values.AmountRight;
    // With Type 0 the flag is cleared, so PanSpreadOf may not return quite what was set.
    track.PanSpreadNoPan = values.NoMidiPan && values.Type != 0;
}

std::vector<int> PanSpreadTargets(bool hasArrangement, bool useOnAll) {
    const SongGlobals& song = Song();
    const bool all = useOnAll && !hasArrangement;
    std::vector<int> tracks;
    for (int t = 1; t <= song.NumTracks; ++t)
        if (all || song.TrackInfo[size_t(t)].Selected) tracks.push_back(t);
    return tracks;
}

} // namespace tv
