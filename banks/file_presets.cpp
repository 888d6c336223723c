/*
 * Opens a sound file as a listing-only bank, copies its preset headers into small records for
 * lookup, and notes a file that fails in the pool so that a later call can return before opening
 * it again.
 */
#include "banks/file_presets.h"

#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "platform/file_util.h"

#include <cstring>

namespace tv {

bool ReadFilePresets(const std::string& fileName, std::vector<TFilePreset>& presets) {
    presets.clear();
    if (fileName.empty() || !FileExists(fileName)) return false;
    // A damaged file is reported once, whoever reads it first.
    const std::string path = PoolPath(fileName);
    if (Sf2Pool().KnownUnreadable(path)) return false;
    auto bank = TSf2Riff::Create(fileName, false, true);
    if (bank->FileType == 255) {
        Sf2Pool().NoteUnreadable(path);
        return false;
    }
    // The last header is the terminal one; testing for empty first keeps the unsigned 0 - 1 from
    // wrapping.
    const size_t count = bank->PHDR.empty() ? 0 : bank->PHDR.size() - 1;
    presets.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto& h = bank->PHDR[i];
        if (h.wPreset > 127) continue;
        // A name that fills all 20 bytes has no terminator, hence strnlen.
        presets.push_back({h.wBank, static_cast<uint8_t>(h.wPreset),
                           std::string(h.achPresetName, strnlen(h.achPresetName, 20))});
    }
    return true;
}

const TFilePreset* FindFilePreset(const std::vector<TFilePreset>& presets, int bank, int program) {
    for (const auto& p : presets)
        if (p.Bank == bank && p.Preset == program) return &p;
    return nullptr;
}

} // namespace tv
