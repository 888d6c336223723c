// "Find" of the event list's search panel: the criteria the panel's controls give and which
// events of a track match them.
#pragma once
#include "core/track_data.h"

namespace tv {

// The "Event type" choices in their order.
enum class SearchKind {
    Meta,
    Controllers,
    Notes,
    Program,
    Aftertouch,
    ChannelPress,
    PitchWheel,
    Any
};

// The status a kind finds; -1 for any.
int StatusOfSearchKind(SearchKind kind);

// The search panel's values; -1 for a velocity or length means any.
struct FindCriteria {
    int Kind = -1; // status, -1 for any
    int Note = 0;  // key, controller, program, meta type; the signed value of a pitch wheel
    bool AnyNote = false;
    int Vel = -1;
    int Length = -1;
};

// The criteria of the panel: "Program" and "Pitch wheel" find any velocity and length.
FindCriteria MakeFindCriteria(SearchKind kind, int note, bool anyNote, int vel, bool anyVel,
                              int length, bool anyLength);
// The event matches the criteria (a pitch wheel compares its signed value).
bool MatchesFind(const TrackDataRec& ev, const FindCriteria& c);

} // namespace tv
