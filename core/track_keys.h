// The per-track keys of an arrangement: written for each track of the table, and read back
// into a track record by the open.
#pragma once
#include <cstdint>
#include <string>

namespace tv {

class MemIniFile;
struct DocumentHost;

// Every key of one track, numbered by its OrigTrack.
void WriteTrackKeys(MemIniFile& arr, int track, const DocumentHost& host);

// Pitch shifting, live-lock, "extras", name, ignore-banks, pan spread and silent programs of
// one track, its keys numbered as the version does.
void ReadTrackKeys(const MemIniFile& arr, int32_t version, int track);
// The "parent" of a layer track (0 when none) and the file of an audio track.
int32_t ReadParentTrack(const MemIniFile& arr, int32_t version, int track);
std::string ReadAudioDataFile(const MemIniFile& arr, int32_t version, int track);

} // namespace tv
