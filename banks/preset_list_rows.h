// The preset lists of the Layers page and of the preset chooser: their rows and how a
// bank:preset is found among them (a bank 1..127 falls back to bank 0).
#pragma once
#include "banks/sf2_riff.h"

#include <string>

namespace tv {

// The Layers page's list: every preset of the bank, sorted by its "bbb:ppp" text.
TPresetList LayersPresetRows(const TSf2Riff& bank);
// Row whose first 7 characters are bank:preset ("%.3d:%.3d", the preset + 1 when the options
// count programs from 1); -1 when none.
int FindLayersPresetRow(const TPresetList& rows, int bank, int preset);

// The chooser's list: melodic presets (banks 0..127), then percussion (bank 128), each
// bank:program once, sorted by "%.3d:%.3d name" or by name alone.
TPresetList ChooserPresetRows(const TSf2Riff& bank, bool melodic, bool drums, bool byName);
// Row of the first preset with that bank and program; -1 when none.
int FindChooserPresetRow(const TPresetList& rows, int bank, int program);

// The chooser's heading for a track: "Select preset [bbb:ppp = name] for channel n", the
// name the drum kit's for banks of 128 and above, else the General MIDI program's.
std::string ChooserHeading(int bank, int program, int channel);

} // namespace tv
