// "Save as text" of the event list: the rows the list shows, one fixed-width line each under a
// header, columns separated by "|", lines ending CR LF, in Windows-1252 as MIDI texts are.
#pragma once
#include <string>

namespace tv {

class EventRows;
class MidiEditModel;

// The whole file's bytes; empty when the rows are stale.
std::string EventListText(const MidiEditModel& model, const EventRows& rows, bool channelNumbers);
// "<file.ext>-Track<n>.txt" beside the MIDI file.
std::string ProposedEventListFile(const std::string& midiFileName, int track);
// Writes the text through a temporary file in the same folder, renamed over the target; when
// that fails, "File access denied. (<path>)" is shown and an old file stays as it was.
bool SaveEventListText(const std::string& path, const std::string& text);

} // namespace tv
