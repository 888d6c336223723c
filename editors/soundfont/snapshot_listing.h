// The snapshot files of a SoundFont: "*.snap" in its own folder (not below) whose name starts
// with the SoundFont's name without extension followed by "[" (letter case counts).
#pragma once
#include <string>
#include <vector>

namespace tv {

// Full paths; with newerOnly only those written after the SoundFont file.
std::vector<std::string> ListSnapshots(const std::string& sf2File, bool newerOnly);

} // namespace tv
