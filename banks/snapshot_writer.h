// Snapshots: the whole edit state of a SoundFont in a ".snap" file of this program's own
// format, with the edited or other-file sample data in a companion ".swav" file. The data of
// the SoundFont itself are referenced by position, not copied.
#pragma once
#include "banks/sf2_riff.h"

#include <string>

namespace tv {

// Writes the snapshot (and its ".swav" when samples are stored). False after a message when
// it could not be written; the files of an earlier snapshot then stay as they were.
bool SaveSnapshot(TSf2Riff& bank, const std::string& fileName);

// The editor's current SoundFont slot records the snapshot file (through its hook).
void SetSnapShotFileName(const std::string& fileName);

// The ".swav" file beside a snapshot.
std::string SnapshotWaveFile(const std::string& snapFile);

} // namespace tv
