// The piano roll's markers in the program: "Edit Marker" and the markers help registered, the
// roll's ruler and "Play from mark" bound to the Synth Rack's play range, the main window's
// keys focusing the marker list and "Play from mark".
#pragma once

namespace tv {

class TMainForm;

// Registers "TMarkerForm" and "TfMarkersHelp" and binds them and the rack into the roll.
void InstallPianoRollMarkers(TMainForm& main);

} // namespace tv
