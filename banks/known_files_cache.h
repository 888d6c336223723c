// The cache of known sound files and their bank:program lists, kept in the program INI's
// "Known Sf2 files" section; used to find a moved file by name and a file for a bank:program.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class MemIniFile;

struct TBankPreset {
    uint16_t Bank = 0;
    uint8_t Preset = 0;
};

struct TFilePresets {
    std::string FileName;
    std::vector<TBankPreset> Presets;
};

// A searched folder of the sound-file manager.
struct TSoundFolder {
    std::string Path;
    bool Subfolders = false;
    bool Checked = true;
};

// "file|count|b:p|p|..." (the bank is written only when it differs from the previous one's).
std::string FormatKnownFile(const TFilePresets& entry);
// False without a file name; malformed preset fields are skipped.
bool ParseKnownFile(std::string_view value, TFilePresets& entry);

class TKnownFilesCache {
public:
    std::vector<std::string> AllKnowFiles;    // every cached file that exists
    std::vector<TFilePresets> AllFilePresets; // those under a checked folder

    // Reads the section; a file enters AllFilePresets only when its folder relates to a
    // checked folder (a leading part of it, or below a folder searched with subfolders).
    void Load(const MemIniFile& ini, const std::vector<TSoundFolder>& folders);
    // Rewrites the section when there are entries; false when the INI could not be written.
    bool Save(const std::string& iniFileName) const;
    // A file whose bare name matches (letter case ignored) becomes its cached full path.
    bool SearchForFile(std::string& FileName) const;
    // The first cached file holding bank:program, or null.
    const TFilePresets* FindBankPreset(int bank, int program) const;
    // Enters or replaces a searched file.
    void Record(TFilePresets entry);
};

} // namespace tv
