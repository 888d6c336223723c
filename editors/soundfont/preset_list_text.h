// The list of a bank's presets as text: the "bbb:ppp = name" lines sorted as text, and the
// text file the editor saves (the bank's information fields, then those lines).
#pragma once
#include "banks/sf2_riff.h"

#include <string>
#include <vector>

namespace tv {

// The bank's preset lines (GetPresetNames) sorted as text, case ignored, each with its preset.
TPresetList SortedPresetNames(const TSf2Riff& bank);

// Nine header lines (the INFO texts and version, an empty line, the column title), then the
// sorted preset lines.
std::vector<std::string> PresetListLines(const TSf2Riff& bank);

// The lines as the saved file holds them: Windows-1252, each ended by CR LF.
std::string PresetListFileBytes(const std::vector<std::string>& lines);

} // namespace tv
