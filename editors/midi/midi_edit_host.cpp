/*
 * Gives a new host its defaults, which are static objects shared between hosts, so the pointers
 * need no owner.
 */
#include "editors/midi/midi_edit_host.h"

#include "core/song.h"

namespace tv {

bool EditFlagsHost::HasMidiFile() {
    return Song().MidiIO != nullptr;
}

MidiEditHost::MidiEditHost() {
    static EditFlagsHost flags;
    static EditStateHost state;
    static EditSoundHost sounds;
    static EditViewHost views;
    Flags = &flags;
    State = &state;
    Sounds = &sounds;
    Views = &views;
}

} // namespace tv
