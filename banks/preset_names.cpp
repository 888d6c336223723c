// Preset names and preset lists of a bank, from the built presets or the raw headers.
#include "banks/sf2_riff.h"

#include "core/core_options.h"
#include "platform/format.h"

#include <algorithm>

namespace tv {

std::string TSf2Riff::GetPresetName(int B, int P) const {
    if (AllPresets.empty()) return {};
    // A bank with a single preset gives that preset's name whatever B and P are.
    if (AllPresets.size() == 1) return AllPresets.front()->PresetName;
    for (const auto& p : AllPresets)
        if (p->Bank == B && p->Preset == P) return p->PresetName;
    return {};
}

std::string TSf2Riff::GetPresetNamePHDR(int B, int P) const {
    if (PHDR.empty()) return {};
    // The last header only ends the list in a SoundFont, so two headers mean one preset, which
    // again answers for any numbers. The loop below leaves the last one out for the same reason.
    if (PHDR.size() == 2) return NameFromField(PHDR.front().achPresetName);
    for (size_t i = 0; i + 1 < PHDR.size(); ++i) {
        const sfPresetHeader& h = PHDR[i];
        // From 256 up the bank number is taken from above the low seven bits: 1280 becomes 10,
        // while 128 stays 128.
        const int bank = h.wBank >= 256 ? h.wBank >> 7 : h.wBank;
        if (bank == B && h.wPreset == P) return NameFromField(h.achPresetName);
    }
    return {};
}

bool TSf2Riff::PresetExists(int B, int P) const {
    return std::any_of(AllPresets.begin(), AllPresets.end(),
                       [&](const auto& p) { return p->Bank == B && p->Preset == P; });
}

int TSf2Riff::GetPresetNames(TPresetList& List, bool DrumsOnly, bool NameOnly) const {
    List.clear();
    // The drum filter applies only when it would leave something: without bank 128 presets, or
    // with a single preset, the full list is given.
    const bool drums = DrumsOnly && AllPresets.size() > 1 && NumBankPresets(128) > 0;
    // FindLayersPresetRow compares the "bbb:ppp" start of these texts, so the shift and the format
    // must change in both places.
    const int k = Options().MidiChannelBase > 0 ? 1 : 0;
    for (const auto& p : AllPresets) {
        if (drums && p->Bank != 128) continue;
        std::string text = NameOnly
                               ? p->PresetName
                               : Format("%.3d:%.3d = ", p->Bank, p->Preset + k) + p->PresetName;
        List.push_back({std::move(text), p.get()});
    }
    return static_cast<int>(List.size());
}

int TSf2Riff::NumBankPresets(uint8_t bank) const {
    return static_cast<int>(std::count_if(AllPresets.begin(), AllPresets.end(),
                                          [&](const auto& p) { return p->Bank == bank; }));
}

} // namespace tv
