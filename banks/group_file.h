// A group file (".tvgrp") as a bank: each row of its "Bank 0" and "Bank 128" sections becomes
// a preset whose layers and instruments are copied from a preset of another bank file; the
// copied samples read their data from that file.
#pragma once
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

#include <string>

namespace tv {

// 0 on success (also after the user aborted; the presets read so far stay); -4 when the file
// is missing, -2 when it cannot be read. A member that is this group file, directly or through
// another group file, counts as unreadable and is never opened.
int ReadGroupFile(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw);

// Copies an instrument of another bank into bank with its splits; the samples become records
// of bank whose data stay where they are. Null on failure.
RInstData* AddNewInstrument(TSf2Riff& bank, const TSf2Riff& source, const RInstData& inst);

} // namespace tv
