// The bank:program list of a sound file, read from its preset headers only (the file is
// opened for listing and closed again; nothing is kept between calls).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct TFilePreset {
    uint16_t Bank = 0;
    uint8_t Preset = 0;
    std::string Name; // at most 20 characters
};

// False when the file cannot be opened as a bank; the terminal header is not listed.
bool ReadFilePresets(const std::string& fileName, std::vector<TFilePreset>& presets);
// The first preset bank:program of the list, or null.
const TFilePreset* FindFilePreset(const std::vector<TFilePreset>& presets, int bank, int program);

} // namespace tv
