// The "Edit track" page's "Apply": moves or deletes events of the edited track or of every MIDI
// track through the edit model (one undo step per changed track, refused while a song renders),
// moves the song's play range along, and reports what happened for the page to show.
#pragma once
#include "editors/midi/event_shift.h"

#include <cstdint>
#include <vector>

namespace tv {

class MidiEditModel;

struct ShiftCommand {
    bool Move = true; // else Delete
    bool ToStart = false;
    bool AllTracks = false;
    int EditTrack = 0;
    ShiftRange Range = ShiftRange::All;
    int LimitBar = 1, LimitBeat = 1, LimitTicks = 0;
    ShiftAmount Amount;
    bool HandleOld = false; // the old-event actions are enabled
    bool Replace = false;
};

struct ShiftOutcome {
    enum class Status {
        Nothing,   // no song, no track, amount 0
        Refused,   // the edit gate said no (a render, live input)
        Cancelled, // "No" to deleting everything
        Overflow,  // events would pass the last tick
        Done,
    } Status = Status::Nothing;
    int64_t Deleted = 0;
    int64_t Amount = 0;               // the signed amount moved
    std::optional<ShiftAmount> CutTo; // the amount fields after a cut to whole bars
    std::vector<int> Changed;         // the tracks that got an undo step
};

// The tracks the command works on.
std::vector<int> ShiftTracks(const MidiEditModel& model, const ShiftCommand& c);
// The limit tick of the command's limit fields.
int32_t ShiftLimitTick(const ShiftCommand& c);
// Runs the command; boxes and the status text go through Ui().
ShiftOutcome ApplyShift(MidiEditModel& model, const ShiftCommand& c);

} // namespace tv
