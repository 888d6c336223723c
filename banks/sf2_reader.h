// Reading a SoundFont 2 file ("sfbk", versions 2.01 and 2.04) into a bank, in two stages:
// ReadSf2 walks the RIFF structure into the bank and a reader context, BuildPresets turns the
// context's records into sample, instrument and preset objects. Wave data are not read here.
#pragma once
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

namespace tv {

// Reads INFO texts, sample positions and the "pdta" records (PHDR onto the bank, the rest
// into raw). Leaves FSS open. On failure FileType is 255 (an error box tells the user) and
// the result is false.
bool ReadSf2(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw);

// Builds the objects from bank.PHDR and raw, then empties them. Also used by the DLS reader,
// which fills the same records.
void BuildPresets(TSf2Riff& bank, TSf2RawData& raw);

// Moves generators that every non-global split of an instrument sets to the same value into
// its global split. inst null: every instrument; gen below 0: every generator. Returns how
// many generator settings the instruments lost.
int MoveCommonIGENsToGlobal(TSf2Riff& bank, RInstData* inst, int gen);

} // namespace tv
