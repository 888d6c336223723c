// The song's tracks and the override table: which tracks' VST instruments came from the table
// when the editor opens, and every track looked up anew when the edited table is closed
// without an arrangement.
#pragma once
#include <functional>
#include <string>

namespace tv {

class TOverrideTable;
class TSoundAssignment;

// TrackOvrVSTI: a track's instrument came from a VST row of that same library.
// libraryOf gives a track's instrument library (empty without one).
void NoteOverrideVstTracks(TOverrideTable& table,
                           const std::function<std::string(int track)>& libraryOf);

// Every track with a channel and no VST instrument gets each program's override (sound-file
// rows through the preset assignment, VST rows bound to the open plug-in of that instance);
// tracks whose instrument came from the table lose it first. reanalyse runs first when either
// disable flag is set.
void ReassignTracksFromOverrides(TOverrideTable& table, TSoundAssignment& assignment,
                                 const std::function<void()>& reanalyse);

} // namespace tv
