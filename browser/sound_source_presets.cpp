/*
 * Builds the preset rows of a bank, chooses which row to select, and lists the recent sound files
 * that still exist. PickPreset searches rows such as SoundSourceRows makes, so a picked Row is
 * valid only for that same list. Nothing is kept between calls; the pick holds a plain pointer to
 * its preset, which must outlive it.
 */
#include "browser/sound_source_presets.h"

#include "core/core_options.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <cctype>

namespace tv::browser {
namespace {

bool NameBefore(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

int FindRow(const TPresetList& rows, int bank, int program) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Preset && rows[i].Preset->Bank == bank && rows[i].Preset->Preset == program)
            return int(i);
    return -1;
}

} // namespace

TPresetList SoundSourceRows(const TSf2Riff& bank, bool byName) {
    TPresetList rows;
    bank.GetPresetNames(rows, false, byName);
    std::stable_sort(rows.begin(), rows.end(), [byName](const auto& a, const auto& b) {
        return byName ? NameBefore(a.Text, b.Text) : a.Text < b.Text;
    });
    // The numbers are put in front only after sorting, or they would decide the order. With
    // programs counted from 1, bank 0, program 4, "Piano" shows as "000:005  = Piano".
    if (byName) {
        const int k = Options().MidiChannelBase > 0 ? 1 : 0;
        for (TPresetListItem& row : rows)
            row.Text = Format("%.3d:%.3d  = %s", row.Preset->Bank, row.Preset->Preset + k,
                              row.Text.c_str());
    }
    return rows;
}

PresetPick PickPreset(const TPresetList& rows, const TSf2Riff* bank, int bank0, int preset0,
                      int bankNow, int presetNow, RPresetData* current) {
    PresetPick pick{-1, bankNow, presetNow, current};
    const auto take = [&](int row) {
        pick.Row = row;
        pick.Prst = rows[size_t(row)].Preset;
        pick.Bank = pick.Prst->Bank;
        pick.Preset = pick.Prst->Preset;
    };
    for (auto [b, p] : {std::pair{bank0, preset0}, std::pair{bankNow, presetNow}})
        if (const int row = FindRow(rows, b, p); row >= 0) {
            take(row);
            return pick;
        }
    // This change stays in the pick even when no row matches. With 5:12 asked for, 3:7 current and
    // neither listed, the search goes on with 0:12, 0:7 and 0:0.
    if (pick.Bank >= 1 && pick.Bank <= 127) pick.Bank = 0;
    for (int p : {preset0, presetNow, 0})
        if (const int row = FindRow(rows, 0, p); row >= 0) {
            take(row);
            return pick;
        }
    if (!bank || bank->AllPresets.empty() || rows.empty()) return pick;
    // The bank's first preset; its own row is selected so that the list shows the choice.
    const RPresetData* first = bank->AllPresets.front().get();
    const auto it = std::find_if(rows.begin(), rows.end(), [first](const TPresetListItem& row) {
        return row.Preset == first;
    });
    // A first preset missing from the rows falls back to row 0, which exists because empty rows
    // returned above.
    take(it == rows.end() ? 0 : int(it - rows.begin()));
    return pick;
}

std::vector<std::string> LastSf2Files(const std::string& iniFileName) {
    const MemIniFile ini(iniFileName);
    // The key count sets how many numbers are read: three keys give "0", "1" and "2".
    const int lines = static_cast<int>(ini.ReadSection("Last Sf2 files").size());
    std::vector<std::string> files;
    for (int i = 0; i < lines; ++i) {
        std::string file = ini.ReadString("Last Sf2 files", std::to_string(i));
        if (!file.empty() && FileExists(file)) files.push_back(std::move(file));
    }
    return files;
}

} // namespace tv::browser
