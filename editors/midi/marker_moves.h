// Moving and removing song markers from the editors. A marker read from a marker meta event
// moves its event with it; the marker lists are told through the marker observers.
#pragma once
#include <cstdint>

namespace tv {

class MidiEditModel;

// The marker's tick becomes newWhen (ix < 0: the first marker at oldWhen), the list is
// re-sorted when markers sort automatically. A meta-event marker's first marker event at
// oldWhen in its track moves too; that needs editing allowed (false otherwise). The MIDI data
// count as changed for a meta-event marker, the arrangement for a user marker.
bool MoveMarker(MidiEditModel& model, int ix, int32_t newWhen, int32_t oldWhen);
// As MoveMarker, for a marker whose meta event the caller has already moved.
bool MoveMarkerEntry(MidiEditModel& model, int ix, int32_t newWhen, int32_t oldWhen);
// Removes a meta-event or user marker from the list (its meta event stays in the track).
bool RemoveMarker(MidiEditModel& model, int ix);

} // namespace tv
