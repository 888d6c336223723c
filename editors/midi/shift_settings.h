// The "Edit track" page's choices as the settings file keeps them: [Pianoroll] "Saved Change
// Position", eleven comma-separated numbers.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tv {

struct ShiftSettings {
    bool ToStart = false;
    bool AllTracks = false;
    int Bars = 0, Beats = 0, Ticks = 0;
    int LimitMode = 0; // 0 all events, 1 EARLIER than the limit, 2 LATER than the limit
    int LimitBar = 1, LimitBeat = 1, LimitTicks = 0;
    bool Replace = false;
    bool Move = true;
};

// "towards start,all tracks,bars,beats,ticks,limit mode,bar,beat,ticks,replace,move".
std::string FormatShiftSettings(const ShiftSettings& s);

// A read value: each part that is not a number (or, for a flag, not a boolean word) is none and
// leaves its control as it was. Numbers are rounded halves to even.
struct ReadShiftSettings {
    std::optional<bool> ToStart, AllTracks;
    std::optional<int> Bars, Beats, Ticks;
    std::optional<int> LimitMode; // 0, 1, anything else read as 2
    std::optional<int> LimitBar, LimitBeat, LimitTicks;
    std::optional<bool> Replace;
    bool HasAction = false; // exactly eleven parts: the action is read
    std::optional<bool> Move;
};

// None for fewer than ten parts (an empty value too).
std::optional<ReadShiftSettings> ParseShiftSettings(std::string_view text);

} // namespace tv
