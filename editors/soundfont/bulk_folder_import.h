// "Add samples in folder" without its dialogs: every WAV file becomes a one-key split (both
// channels of a stereo file) of instrument base + k, 128 keys per instrument, each instrument
// played by one preset name + k at the first free bank:program.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class TSf2Riff;
struct RInstData;
struct RPresetData;

struct FolderImportSteps {
    // Runs a write to the bank (the editor's gate).
    std::function<void(const std::function<void()>&)> Write = [](const std::function<void()>& w) {
        w();
    };
    // The preset name, asked once after the first instrument; none stops the import.
    std::function<std::optional<std::string>()> PresetName;
    // A group's instrument and preset were made.
    std::function<void(RInstData*)> InstrumentMade = [](RInstData*) {};
    std::function<void(RPresetData*)> PresetMade = [](RPresetData*) {};
};

struct FolderImportResult {
    bool Completed = false; // false: stopped early (instrument, free slot or name missing)
    bool TookSlot = false;  // a bank:program was taken; the last one follows
    uint16_t Bank = 0, Program = 0;
    std::string LastFolder; // folder of the last file imported
    int Groups = 0;
};

// files: full paths. WAV files the model cannot read are skipped; without files nothing is made.
FolderImportResult ImportFolderFiles(TSf2Riff& bank, const std::string& base,
                                     const std::vector<std::string>& files,
                                     FolderImportSteps& steps);

} // namespace tv
