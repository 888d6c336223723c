// RMidiData, the scripts' event iterator over one track of the track table: positioning,
// the event's properties with their write rules, deletion, and the re-sort that applies the
// changes to the track.
#pragma once
#include "options/script/api_context.h"
#include "options/script/engine.h"

#include <cstdint>

namespace tv {

struct RMidiData {
    ScriptApiContext* Context = nullptr;
    int Track = 0;
    int Index = 0;
    bool HasEvent = false; // a current event (none before GetFirstEvent and after the end)
    int32_t Bar = 0, Beat = 0, Ticks = 0;
    bool EventsChanged = false;
    bool OrderChanged = false; // a time changed or an event was deleted: the track re-sorts

    // The current event; null when there is none or the track no longer holds it.
    TrackDataRec* Current() const;
    // The number of events from Index to the end; 0 when the position does not exist.
    int GetFirstEvent(int track, int index);
    bool GetNextEvent();
    // Marks the current event deleted; 1, or 0 without one.
    int DeleteEvent();
    // Applies the changes to the track: deleted events leave, the rest keep their order among
    // equal times; the file or the open song counts as changed.
    void UpdateTrack();
};

// The properties' names and their write rules: every accepted write of a value sets the
// events-changed flag; values out of range or on the wrong kind of event are ignored.
enum class MidiDataField {
    AbsTickTime,
    PitchWheel,
    Note,
    MidiProg,
    Velocity,
    CValue,
    Length,
    Tempo
};
int ReadField(const RMidiData& it, MidiDataField field);
// True when the write was accepted.
bool WriteField(RMidiData& it, MidiDataField field, int value);

void RegisterMidiData(script::Engine& engine, ScriptApiContext& context);

} // namespace tv
