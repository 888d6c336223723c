// What the sound-source dialog offers: its eleven file types, the preset list's rows in either
// order, the choice of the preset to select when a list is filled, and the recent sound files
// of the name combo's drop-down.
#pragma once
#include "banks/sf2_riff.h"
#include "browser/file_type.h"

#include <array>
#include <string>
#include <vector>

namespace tv::browser {

inline constexpr std::array<FileType, 11> kSoundSourceFileTypes{{
    {"All supported files (*.sf2;*.404;*.gig;*.dls;*.wav;*.sfark;*.pat;*.tvgrp;*.sfz)",
     "*.sf2;*.404;*.gig;*.dls;*.wav;*.sfark;*.pat;*.tvgrp;*.sfz"},
    {"SoundFont files only (*.sf2)", "*.sf2"},
    {"SFZ files only (*.sfz)", "*.sfz"},
    {"DLS files only (*.dls)", "*.dls"},
    {"GIGA files only (*.gig)", "*.gig"},
    {"DS404 files only (*.404)", "*.404"},
    {"SfArk files only (*.sfArk)", "*.sfArk"},
    {"GUS Patch files only (*.pat)", "*.pat"},
    {"Group files only (*.tvgrp)", "*.tvgrp"},
    {"Audio files only (*.wav)", "*.wav"},
    {"All files (*.*)", "*.*"},
}};

// Every preset of the bank, each row carrying its preset. By number: "bbb:ppp = name" sorted by
// bank, then program. By name: sorted by name (letter case aside), shown "bbb:ppp  = name". The
// program shows + 1 when the options count programs from 1; the bank never does.
TPresetList SoundSourceRows(const TSf2Riff& bank, bool byName);

// The preset a filled list selects, and what the dialog's Bank, Preset and Prst become.
struct PresetPick {
    int Row = -1; // -1: none
    int Bank = 0;
    int Preset = 0;
    RPresetData* Prst = nullptr;
};
// Searches the rows for bank0:preset0, then bank:preset; without a hit a bank of 1..127 becomes
// 0 and 0:preset0, 0:preset, 0:0 are tried; still without one, the bank's first preset (in the
// bank's own order) is taken. Without any preset, Row stays -1 and Prst is current.
PresetPick PickPreset(const TPresetList& rows, const TSf2Riff* bank, int bank0, int preset0,
                      int bankNow, int presetNow, RPresetData* current);

// The existing files among ["Last Sf2 files"] "0", "1", ... of the settings file, in that order.
std::vector<std::string> LastSf2Files(const std::string& iniFileName);

} // namespace tv::browser
