// The items of the program popup (the controller lane's "New" and the main window's program
// popup): 128 General MIDI programs with the preset each has in the track's bank, or the 16
// drum kits on the percussion channel.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tv {

struct ProgramPopupItem {
    std::string Caption;
    int Tag = 0; // the program
};

// presetName(bank, program) names the bank's preset; without it the items show no preset.
// channelNumbers counts programs from 1.
using PresetNameOf = std::function<std::string(int bank, int program)>;
std::vector<ProgramPopupItem> ProgramPopupItems(bool drumChannel, bool channelNumbers,
                                                const PresetNameOf& presetName);

// Items per column of the popup (breaks before items 32, 64 and 96).
inline constexpr int kProgramPopupRows = 32;

} // namespace tv
