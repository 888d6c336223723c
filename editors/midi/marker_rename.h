// Renaming a song marker from the marker dialog. A marker read from a marker meta event keeps
// its event's text in step, so the new name is what a saved file holds.
#pragma once
#include <cstdint>
#include <string>

namespace tv {

class MidiEditModel;

// Marker ix gets the trimmed name; a meta-event marker's first marker event at tick when in its
// track gets the name in the text pool. False for a marker that does not exist.
bool RenameMarker(MidiEditModel& model, int ix, const std::string& name, int32_t when);

} // namespace tv
