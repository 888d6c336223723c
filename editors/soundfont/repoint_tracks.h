// Track program entries that name a bank file are pointed at a new object of that file (after
// a save reopened it, or a save under another name replaced it).
#pragma once
#include "core/song_records.h"

#include <span>
#include <string>

namespace tv {

class TSf2Riff;

// Entries whose bank file name equals oldFileName (letter case ignored) take bank, its file
// name and its preset ArrBank:ArrPreset; bank's UseCount becomes the number of such entries.
void RepointTrackPrograms(std::span<TrackInfoRec> tracks, const std::string& oldFileName,
                          TSf2Riff& bank);
// The number of entries whose bank file name equals fileName (letter case ignored).
int TrackProgramsNaming(std::span<const TrackInfoRec> tracks, const std::string& fileName);

} // namespace tv
