// The source files of the copy and import dialogs: per file its bank (given, or opened here and
// kept open until Clear), its sorted preset lines and the user's check marks, which survive
// switching between files.
#pragma once
#include "banks/sf2_riff.h"
#include "editors/soundfont/preset_copy.h"

#include <memory>
#include <string>
#include <vector>

namespace tv {

struct PresetPickFile {
    std::string Path;
    TSf2Riff* Bank = nullptr;
    std::unique_ptr<TSf2Riff> Owned; // opened by the lists
    TPresetList Presets;             // sorted as text
    std::vector<bool> Checked;       // one mark per preset line
};

class PresetPickLists {
public:
    // Lists path with its open bank, or opens it when bank is null; a file that cannot be read
    // is left out (the reader has said why). False when left out.
    bool Add(const std::string& path, TSf2Riff* bank);
    int Count() const { return int(files_.size()); }
    PresetPickFile& File(int index) { return files_[size_t(index)]; }
    const PresetPickFile& File(int index) const { return files_[size_t(index)]; }
    // The checked presets of one file, in list order.
    std::vector<RPresetData*> Checked(int index) const;
    // Closes the banks the lists opened and forgets every file.
    void Clear() { files_.clear(); }

private:
    std::vector<PresetPickFile> files_;
};

// The three choices of the dialogs' radio groups and sample box as a copy run.
PresetCopyRun CopyRunFromChoices(int instrumentItem, int bankPresetItem, bool reuseSamples);

} // namespace tv
