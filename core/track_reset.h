// The track table around an open: releasing all tracks, the default volume and pan from the
// MIDI data, and the start marker of a track.
#pragma once

namespace tv {

struct DocumentHost;

// Releases every track in use: events, undo data, VST instrument, programs, audio file.
void FreeTracks(const DocumentHost& host);
// DefVol / DefPan of every track from its (or its parent's) first controllers 7 and 10/8;
// the first tempo goes to the tempo display.
void SetDefVolAndPan(const DocumentHost& host, float tempoFactor);
// The start marker of a MIDI track at its first note: "%d: ", "%.2d: " or "%.3d: " by the
// number of MIDI tracks, then "(" + name + ")" unless the name starts with "Track".
void AddMarkers(int track);

} // namespace tv
