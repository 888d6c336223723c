/*
 * Builds sorted preset rows for two lists and finds a row by bank and program. Both finders share
 * one search with a fallback to bank 0. The Layers finder compares row text, so it relies on the
 * format GetPresetNames writes, while the chooser finder reads the preset behind the row and works
 * in either sort order. Rows hold plain pointers into the bank, so its presets must outlive them.
 */
#include "banks/preset_list_rows.h"

#include "core/core_options.h"
#include "core/names.h"
#include "platform/format.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tv {
namespace {

void SortByText(TPresetList& rows) {
    // Equal texts, such as two presets named "Piano", keep their order in the bank.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.Text < b.Text; });
}

// Rows of the bank's presets the filter keeps, one per bank:program.
TPresetList CollectRows(const TSf2Riff& bank, bool drums, bool byName) {
    std::set<std::pair<int, int>> seen;
    TPresetList rows;
    for (const auto& p : bank.AllPresets) {
        // The second test is needed for melodic rows: bank 129 is not 128 and would pass the
        // first.
        if ((p->Bank == 128) != drums || p->Bank > 128) continue;
        if (!seen.insert({p->Bank, p->Preset}).second) continue;
        rows.push_back({byName ? p->PresetName
                               : Format("%.3d:%.3d %s", p->Bank, p->Preset, p->PresetName.c_str()),
                        p.get()});
    }
    SortByText(rows);
    return rows;
}

template <typename Match> int FindWithBankZero(const TPresetList& rows, int bank, Match match) {
    // The whole list is searched for the exact bank before bank 0 is tried. Bank 5 tries 5, then
    // 0; bank 128 stops after one pass, so a missing kit never turns into a melodic preset.
    for (int b : {bank, 0}) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (match(rows[i], b)) return int(i);
        if (bank < 1 || bank > 127) break;
    }
    return -1;
}

} // namespace

TPresetList LayersPresetRows(const TSf2Riff& bank) {
    TPresetList rows;
    bank.GetPresetNames(rows, false, false);
    SortByText(rows);
    return rows;
}

int FindLayersPresetRow(const TPresetList& rows, int bank, int preset) {
    // This must be the same shift that GetPresetNames applies: counting from 1, preset 0 of bank 0
    // is found as "000:001".
    const int k = Options().MidiChannelBase > 0 ? 1 : 0;
    return FindWithBankZero(rows, bank, [&](const TPresetListItem& row, int b) {
        return row.Text.compare(0, 7, Format("%.3d:%.3d", b, preset + k)) == 0;
    });
}

TPresetList ChooserPresetRows(const TSf2Riff& bank, bool melodic, bool drums, bool byName) {
    TPresetList rows;
    if (melodic) rows = CollectRows(bank, false, byName);
    if (drums) {
        // Kits are sorted apart and appended, so they follow the melodic presets even when sorted
        // by name.
        TPresetList kits = CollectRows(bank, true, byName);
        rows.insert(rows.end(), kits.begin(), kits.end());
    }
    return rows;
}

int FindChooserPresetRow(const TPresetList& rows, int bank, int program) {
    return FindWithBankZero(rows, bank, [&](const TPresetListItem& row, int b) {
        return row.Preset && row.Preset->Bank == b && row.Preset->Preset == program;
    });
}

std::string ChooserHeading(int bank, int program, int channel) {
    const std::string name =
        bank >= 128 ? DrumPatch(program) : GMProgramNames()[size_t(program & 127)];
    return Format("Select preset [%.3d:%.3d = %s] for channel %d", bank, program, name.c_str(),
                  channel);
}

} // namespace tv
