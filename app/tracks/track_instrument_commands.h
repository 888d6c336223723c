// The Tracks menu's VST instrument commands: "Assign VST Instrument" opens the options on
// their instruments page in assign mode; removing the instrument of every selected track puts
// the track back on its bank's preset.
#pragma once

namespace tv {

class TMainForm;

void AssignVSTInstrument1Click(TMainForm& main);
// Every selected track (with a focused track) loses its VST instrument and plays its current
// program from its bank again.
void RemoveVSTIfromTrack(TMainForm& main);
// One track loses its VST instrument and plays its current program from its bank again.
void DropTrackInstrument(TMainForm& main, int track);

// Adds "Assign VST Instrument" to the Tracks menu.
void InstallTrackInstrumentCommands(TMainForm& main);

} // namespace tv
