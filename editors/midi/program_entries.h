// A track's program list follows its program-change events: each inserted program change gets
// an entry with the bank in force at its tick and its resolved preset.
#pragma once
#include "core/song_records.h"

namespace tv {

// The bank a program change at tick `when` selects: 128 on a percussion channel, else the
// value of the last bank select (coarse or fine, as the file gave it) at or before the tick.
uint8_t BankForProgramChange(const TrackInfoRec& ti, int32_t when);
// Adds the program entry of a program change just inserted into the track; it becomes the
// current program and the track's program buttons are rebuilt.
void AddProgramEntry(int track, const TrackDataRec& programChange);

} // namespace tv
