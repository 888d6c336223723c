/*
 * Keeps the banks a user picks presets from, and turns dialog choices into copy settings. Add
 * sorts a bank's presets and gives them blank marks in the same order; Checked later pairs marks
 * and presets by index, so both must keep that order.
 */
#include "editors/soundfont/preset_pick_lists.h"

#include "editors/soundfont/preset_list_text.h"

namespace tv {

bool PresetPickLists::Add(const std::string& path, TSf2Riff* bank) {
    PresetPickFile file;
    file.Path = path;
    file.Bank = bank;
    if (!bank) {
        file.Owned = TSf2Riff::Create(path, false, false);
        if (!file.Owned || file.Owned->FileType == ftype::Unreadable) return false;
        // Points at the heap object, so it stays valid when the entry moves into files_ or files_
        // grows.
        file.Bank = file.Owned.get();
    }
    file.Presets = SortedPresetNames(*file.Bank);
    file.Checked.assign(file.Presets.size(), false);
    files_.push_back(std::move(file));
    return true;
}

std::vector<RPresetData*> PresetPickLists::Checked(int index) const {
    std::vector<RPresetData*> presets;
    if (index < 0 || index >= Count()) return presets;
    const PresetPickFile& file = files_[size_t(index)];
    for (size_t i = 0; i < file.Presets.size() && i < file.Checked.size(); ++i)
        if (file.Checked[i]) presets.push_back(file.Presets[i].Preset);
    return presets;
}

PresetCopyRun CopyRunFromChoices(int instrumentItem, int bankPresetItem, bool reuseSamples) {
    static constexpr int kModes[] = {collide::NextPreset, collide::NextBank, collide::Ask};
    PresetCopyRun run;
    run.ReuseSamples = reuseSamples;
    // Item 1 alone asks for new instruments; any other value, such as -1 for no selection, reuses
    // them.
    run.ReuseInstruments = instrumentItem != 1;
    run.Mode = bankPresetItem >= 0 && bankPresetItem < 3 ? kModes[bankPresetItem] : kModes[0];
    return run;
}

} // namespace tv
