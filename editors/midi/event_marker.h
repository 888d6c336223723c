// "Add marker at event" and the new-event dialog's text events: a text goes into the song's
// pool and its meta event into the track; a marker also enters the song's marker list.
#pragma once
#include <cstdint>
#include <string>

namespace tv {

class MidiEditModel;

// "Mark " and the number of markers the song has.
std::string NextMarkerText();
// Inserts a meta event of a pooled text type (1..7) with the text at the tick on the channel;
// a marker (6) also gets its meta-event marker. The event's index, -1 when refused.
int InsertTextEvent(MidiEditModel& model, int track, int32_t when, uint8_t type,
                    const std::string& text, int8_t channel);
// The marker at the event's tick: as MIDI data a marker meta event on the track's channel, else
// a user marker of the arrangement. False when refused.
bool AddMarkerAtEvent(MidiEditModel& model, int track, int32_t when, bool asMidiData);

} // namespace tv
