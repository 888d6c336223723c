// Renaming a track: the revert choices of the name dialog and what a new name changes in the
// track table (a MIDI track gets one track-name event at tick 0, whose text the MIDI writer
// takes from TrName).
#pragma once
#include <string>

namespace tv {

// "Revert name to original": a MIDI track without parent whose name differs from the file's.
bool CanRevertTrackName(int track);
// "Revert for all tracks": the track has no parent and another MIDI track was renamed.
bool CanRevertAllTrackNames(int track);

struct TrackRenameChoice {
    std::string Text; // the edit box
    bool RevertOne = false;
    bool RevertAll = false;
};

struct TrackRenameResult {
    bool Renamed = false;      // the track's name changed
    bool LayerRenamed = false; // a track above the MIDI tracks: the arrangement changed
    bool MidiTrackRenamed = false;
    bool Reverted = false;
    bool NameEventInserted = false; // the MIDI data changed
};

// Applies the dialog's OK to the track: reverts, the new name, and the name event that a
// renamed MIDI track lacks (not after a revert). Nothing for a track out of range.
TrackRenameResult ApplyTrackRename(int track, const TrackRenameChoice& choice);

} // namespace tv
