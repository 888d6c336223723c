// Pan spread: the per-track stereo layout by key ("Piano back" / "Piano front"), its program-wide
// defaults in the settings file's [Pan spread] section, and which tracks a choice reaches.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class DirectIniFile;
struct TrackInfoRec;

struct PanSpreadValues {
    uint8_t Type = 0; // 0 no spread, 1 piano back, 2 piano front
    uint8_t AmountLeft = 100;
    uint8_t AmountRight = 100;
    bool NoMidiPan = false; // ignore controller 10
    bool operator==(const PanSpreadValues&) const = default;
};

// The amount bars: positions 0..8 of 25 % each.
constexpr int kPanSpreadStep = 25;
constexpr int kPanSpreadPositions = 8;
int AmountPosition(int amount);

// "type,left,right,ignore": exactly four fields, the first three whole numbers (kept within a
// byte); the ignore flag is the fourth field "1". Anything else leaves the values as they are.
bool ParsePanSpreadDefaults(std::string_view text, PanSpreadValues& values);
std::string PanSpreadDefaultsText(const PanSpreadValues& values);

// The [Pan spread] keys of the settings file.
struct PanSpreadSettings {
    PanSpreadValues Values;
    bool UseOnAll = false; // "Use on all"
    bool LrSync = true;    // "LR Sync"
};
// Reads "Defaults" (kept when not four fields), "Use on all" and "LR Sync".
void ReadPanSpreadSettings(const DirectIniFile& ini, PanSpreadSettings& settings);
// Writes "Defaults" and "Use on all".
void WritePanSpreadDefaults(DirectIniFile& ini, const PanSpreadSettings& settings);

PanSpreadValues PanSpreadOf(const TrackInfoRec& track);
// The track takes the values; the ignore flag only counts with a spread type.
void SetPanSpread(TrackInfoRec& track, const PanSpreadValues& values);

// The tracks a chosen spread reaches: every track when "Assign to all tracks" is on and the song
// has no arrangement, else the selected ones.
std::vector<int> PanSpreadTargets(bool hasArrangement, bool useOnAll);

} // namespace tv
