// The information block of a sound bank that "SoundFont Info" shows: file, internal name,
// format version, the INFO texts the file has and the number of presets.
#pragma once
#include <string>

namespace tv {

class TSf2Riff;

std::string SoundFontInfoText(const TSf2Riff& bank);

} // namespace tv
