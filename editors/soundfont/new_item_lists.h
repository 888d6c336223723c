// What the new-preset and new-instrument dialogs list: the SoundFonts of the editor's tabs as
// sources ("SELF: " first), a source's samples (ROM samples left out) and an instrument's splits.
#pragma once
#include "editors/soundfont/editor_slots.h"

#include <string>
#include <vector>

namespace tv {

struct SourceBank {
    std::string Label;
    TSf2Riff* Bank = nullptr;
};
// "SELF: " + the current tab's file name unless excludeCurrent, then the other tabs holding a
// bank, by file name.
std::vector<SourceBank> SourceBanks(const TSoundFontSlots& tabs, int current, bool excludeCurrent);

struct ChoiceRow {
    std::string Text;
    int Split = -1;                // splits mode: the split index
    RSampleData* Sample = nullptr; // samples mode: the sample
};
// Every sample of the bank but ROM ones (type 200 or more), sorted by name.
std::vector<ChoiceRow> SampleRows(const TSf2Riff& bank);
// The bank's instruments sorted by name.
std::vector<RInstData*> SortedInstruments(const TSf2Riff& bank);
// The instrument's splits by sample name; the global split and splits without a sample read
// "Global" and are listed only with withGlobal.
std::vector<ChoiceRow> SplitRows(const RInstData& inst, bool withGlobal);

} // namespace tv
