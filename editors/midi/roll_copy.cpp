/*
 * Copies the selected events whose kind is ticked and narrows the selection to exactly those, in a
 * single pass over the track.
 */
#include "editors/midi/roll_copy.h"

namespace tv {
namespace {

bool Counts(const TrackDataRec& ev, const CopyKinds& k, int currentCtrlCode) {
    switch (ev.Ctrl) {
    case kNoteOn:
        return k.Notes;
    case kProgramChange:
        return k.Programs;
    case kPitchBend:
        return k.PitchWheel;
    case kKeyPressure:
        return k.Aftertouch;
    case kChannelPressure:
        return k.ChannelPressure;
    case kController:
        // Controller codes are offset by 100, so controller 7 matches lane code 107. Lane codes
        // below 100 match no controller.
        return k.AllControllers || (k.CurrentController && ev.Note + 100 == currentCtrlCode);
    default:
        return false;
    }
}

} // namespace

TrackEvents TakeCopiedEvents(TrackEvents& data, const CopyKinds& kinds, int currentCtrlCode) {
    TrackEvents copied;
    for (TrackDataRec& ev : data) {
        if (!ev.Selected) continue;
        // The copies keep their Selected flag, as they are taken from events still marked.
        if (Counts(ev, kinds, currentCtrlCode))
            copied.push_back(ev);
        else
            ev.Selected = false;
    }
    return copied;
}

std::string EventCountText(int count) {
    return count == 1 ? "1 event" : std::to_string(count) + " events";
}

} // namespace tv
