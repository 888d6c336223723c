/*
 * Turns the search panel's values into a FindCriteria and tests single events against it. A
 * negative kind, velocity or length switches its test off, so one chain of comparisons serves
 * every search.
 */
#include "editors/midi/event_find.h"

namespace tv {

int StatusOfSearchKind(SearchKind kind) {
    switch (kind) {
    case SearchKind::Meta:
        return kMeta;
    case SearchKind::Controllers:
        return kController;
    case SearchKind::Notes:
        return kNoteOn;
    case SearchKind::Program:
        return kProgramChange;
    case SearchKind::Aftertouch:
        return kKeyPressure;
    case SearchKind::ChannelPress:
        return kChannelPressure;
    case SearchKind::PitchWheel:
        return kPitchBend;
    case SearchKind::Any:
        break;
    }
    return -1;
}

FindCriteria MakeFindCriteria(SearchKind kind, int note, bool anyNote, int vel, bool anyVel,
                              int length, bool anyLength) {
    FindCriteria c;
    c.Kind = StatusOfSearchKind(kind);
    c.Note = note;
    c.AnyNote = anyNote;
    const bool valueOnly = kind == SearchKind::Program || kind == SearchKind::PitchWheel;
    c.Vel = anyVel || valueOnly ? -1 : vel;
    c.Length = anyLength || valueOnly ? -1 : length;
    return c;
}

bool MatchesFind(const TrackDataRec& ev, const FindCriteria& c) {
    if (c.Kind >= 0 && ev.Ctrl != c.Kind) return false;
    if (c.Length >= 0 && ev.NLength != c.Length) return false;
    if (c.Vel >= 0 && ev.Vel != c.Vel) return false;
    // Any value needs its own flag here, since -1 is a valid signed pitch wheel value.
    if (c.AnyNote) return true;
    // This goes by the event, not by the searched kind, so a search for any kind also compares a
    // pitch wheel by its signed value.
    if (ev.Ctrl == kPitchBend) return int32_t(ev.Pointr) == c.Note;
    return ev.Note == c.Note;
}

} // namespace tv
