// The model halves of the main window's track commands: free channels, layer tracks, audio
// tracks and new empty tracks. The views follow through DocumentHost::TrackCreated.
#pragma once
#include <string>

namespace tv {

struct DocumentHost;
struct TrackInfoRec;

// Slot 2: the first of the channels 32..63 no track after the MIDI tracks uses. Slot 0 /
// slot 1: the first of 0..15 / 16..31 no MIDI track uses (9 and 25 count as used unless a
// percussion channel is wanted). -1 when none is free.
int GetNextFreeMidiChnl(int slot, bool percussion = false);
// A drum channel of the options (0..63).
bool IsDrumChannel(int chnl);
// Track becomes a copy of its parent on the channel: "Layer for track " + parent, no events.
void InitLayerTrack(int track, int parent, int chnl, const DocumentHost& host);
// "Add layer": a layer of the focused track (of its parent for a layer) at the table's end, on
// channel 25 for a drum parent, else on a free layer channel. Its number; 0 when none is free.
int AddLayerTrack(int focused, const DocumentHost& host);
// Binds a WAV file (".wav" appended when missing) to an audio track: header read, file
// mapped read-only on demand. False (with an error box unless noMessages) for a bad file.
bool SetAudioTrack(int track, std::string fileName, bool noMessages);
// Closes an audio track's mapped file and frees its audio record.
void FreeAudioData(TrackInfoRec& ti);
// Adds an empty MIDI track on a free channel; false when the table is full.
bool NewMidiTrack(const DocumentHost& host);

} // namespace tv
