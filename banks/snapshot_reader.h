// Reading a snapshot (banks/snapshot_writer.h) back on top of the SoundFont it was taken from.
#pragma once
#include "banks/sf2_riff.h"

#include <string>

namespace tv {

// The SoundFont path stored at the head of a snapshot; empty when the file is empty or
// unreadable; a name without folder gets the snapshot's folder.
void GetSnapshotSF2Name(const std::string& snapFile, std::string& sf2Name);

// Rebuilds the bank from the snapshot. Refused with a message (bank unchanged, false) when the
// bank has a file name other than the stored one. A damaged file gives false with the objects
// read so far; when it fails in the presets or the trailer FileType is 255 as well.
bool ReadSnapshot(TSf2Riff& bank, const std::string& snapFile);

} // namespace tv
