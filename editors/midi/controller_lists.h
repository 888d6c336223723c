// The volume and pan controllers of a track as the controller dialogs list them, and the two
// changes those dialogs make: a new controller at a position, a new value for one listed.
// Neither takes an undo step; both count as a change without one.
#pragma once
#include "editors/midi/midi_edit_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// Volume lists controller 7 and inserts 7; pan lists 8 (balance) and 10 and inserts 10.
enum class ControllerKind { Volume, Pan };

struct ControllerRow {
    EventRef Event;
    std::string Position; // "bbbb:bbb:tttttt"
    int32_t Bar = 1, Beat = 1, Tick = 0;
    int Value = 0;
};

std::vector<ControllerRow> ControllerRows(const MidiEditModel& model, int track,
                                          ControllerKind kind);
// Inserts the controller on the track's channel behind the events of its tick; its index, or
// -1 when refused.
int InsertController(MidiEditModel& model, int track, ControllerKind kind, int32_t when, int value);
// The listed event takes the value and keeps its controller and place; false when the row is
// stale or editing is refused.
bool ChangeController(MidiEditModel& model, const EventRef& row, int value);

} // namespace tv
