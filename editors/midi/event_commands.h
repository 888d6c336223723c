// The event list's commands on one track: apply the edit panel's values, duplicate, delete,
// delete what a find listed, mark and remove surplus events, change the track's channel and
// edit a meta event's text. Rows are (track, index, generation); a stale row changes nothing.
#pragma once
#include "editors/midi/midi_edit_model.h"

#include <string>
#include <vector>

namespace tv {

// The edit panel's values.
struct EventEditValues {
    int Note = 0;       // key, controller, program or pressure
    double Vel = 0;     // velocity or value
    int32_t Length = 0; // note length
    double Bar = 1, Beat = 1;
    double Tick = 0;   // ticks after the bar and beat
    std::string Value; // pitch value, BPM or "x/y"
};

// "Apply": an undo step, then the values into the event (for a note-off row the caller passes
// its note-on). False when refused; a value the event cannot hold shows its error and changes
// nothing more (the undo step stays).
bool ApplyEventEdit(MidiEditModel& model, const EventRef& ref, const EventEditValues& values);
// "Duplicate event": a copy on the track's channel behind the events of its tick; its index or
// -1.
int DuplicateEvent(MidiEditModel& model, const EventRef& ref);
// "Delete": an undo step, then the event goes (a program change with its program entries; the
// only program change of a track stays, with "You cannot delete the single Program Change!").
bool DeleteEvent(MidiEditModel& model, const EventRef& ref);
// "Delete all": removes the listed events of the track (indices of the given generation).
bool DeleteListedEvents(MidiEditModel& model, int track, uint64_t generation,
                        const std::vector<int>& listed);
// "Surplus": marks or unmarks the event as surplus.
bool SetSurplus(MidiEditModel& model, const EventRef& ref, bool surplus);
// The remove-surplus button: drops surplus controllers, pitch wheels, tempos and program
// changes (with their program entries). The count removed; -1 when refused or failed. The
// messages offer OK and All; All silences them for the rest of the run.
int RemoveSurplus(MidiEditModel& model, int track);
// "Change midi channel" Apply: channel 0..15 for the track and its channel events; banks
// follow a change between melodic and percussion channels.
bool ChangeMidiChannel(MidiEditModel& model, int track, int channel);
// "Edit text": the input box for a pooled meta text; true when the text changed.
bool EditMetaText(MidiEditModel& model, const EventRef& ref);

} // namespace tv
