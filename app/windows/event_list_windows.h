// The event list in the program: created at start-up and docked in "&3 Midi events"; the page's
// float button, the close, the program menu, track renames, the grid's selection, track changes,
// live input and the play's start and end reach it.
#pragma once
#include <optional>

namespace tv {

class TEventsForm;
class TMainForm;

void InstallEventListWindows(TMainForm& main);
// The list, null until it is created.
TEventsForm* EventListOf(TMainForm& main);
// Forgets the list's rows before a track's event array is replaced or freed.
void ClearEventIndex(TMainForm& main);
// Shows the track's events (a layer's parent's).
void ShowInEventList(TMainForm& main, int track);
// Refills the track selector after tracks were added, deleted or renamed.
void RefreshEventListTracks(TMainForm& main);
// Live MIDI input holds the tracks: the list is disabled meanwhile.
void EnableEventList(TMainForm& main, bool enabled);
// Its stored width for the close ([Events list] "List width"); nothing without the list.
std::optional<int> EventListCloseWidth(TMainForm& main);
// Play start: the list remembers its edited row and disables its items. Play end: enabled
// again, the row shown, and on the events page the list is shown again.
void EventListPlayStarted(TMainForm& main);
void EventListPlayEnded(TMainForm& main);

} // namespace tv
