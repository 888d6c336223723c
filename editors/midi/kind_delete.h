// "Delete Events": the selected events of the edited track whose kinds are ticked go; every
// other event loses its selection.
#pragma once
#include "core/song_records.h"

namespace tv {

class MidiEditModel;

struct DeleteKinds {
    bool Notes = true, Programs = true, Controllers = true, CurrentController = true,
         PitchWheel = true, Aftertouch = true, ChannelPressure = true;
};

// Whether a selected event goes. currentCtrlCode is the controller lane's current controller
// (100 + controller number); with "Only current Controller:" and a code above 0 a controller
// goes exactly when it is that one, else when "Controllers" is ticked.
bool DeletedKind(const TrackDataRec& ev, const DeleteKinds& kinds, int currentCtrlCode);

enum class KindDeleteResult { Refused, NothingDeleted, Deleted };
// "Delete now!": with nothing deleted the message "No events were deleted!" (the selection is
// cleared all the same); else one undo step, the remaining events, no selected note, the
// track analysed and the MIDI data changed.
KindDeleteResult DeleteSelectedKinds(MidiEditModel& model, int track, const DeleteKinds& kinds,
                                     int currentCtrlCode);

} // namespace tv
