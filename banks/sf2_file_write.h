// Writing a bank's contents as a SoundFont 2 file into an open, empty file: INFO texts, the
// sample data ("smpl", and "sm24" for version 2.04), the "pdta" chunks. Used by SaveSoundFont,
// which owns the temporary file and the replacement of the target.
#pragma once
#include "banks/sf2_riff.h"

#include <string>

namespace tv {

// Writes to fd (at its start). targetName gives the "INAM" text. With progress the progress
// window is fed and its Abort button is honoured. Returns 0 or a save result code (2 no data,
// 3 samples, 4..15 aborts and chunk failures, 16 write error, 20, 21 too big).
int WriteSf2File(TSf2Riff& bank, int fd, const std::string& targetName, bool progress);
// The code of the last WriteSf2File that failed in this run, 0 when none did; an error report
// names it.
int LastSf2WriteError();

} // namespace tv
