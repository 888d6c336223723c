// Gathers the song's tempo changes in track 1, where the player and the editors look for them.
#pragma once

namespace tv {

// Moves every tempo event of tracks 2..NumMidiTracks into track 1 at its tick (after the
// track-1 events of the same tick); an event equal to the one before its place is dropped.
void MoveTempoChangesToTrackOne();

} // namespace tv
