// The batch page's note commands on the edited track: transpose (also over all tracks), set or
// offset velocities, set lengths and delete notes. Each saves the track's undo step first.
#pragma once
#include "core/song_records.h"

#include <optional>

namespace tv {

class MidiEditModel;

// The roll's commands need a song with a resolution and a bar size.
bool SongHasTimeBase();

// "The whole track (ALL notes)" or "Selected notes only".
enum class NoteScope { AllNotes, SelectedNotes };
bool ChosenNote(const TrackDataRec& ev, NoteScope scope);

// "Apply" of "Number of semi-tones": the chosen notes move by semitones (kept in 0..127) on the
// edited track, or on every MIDI track with ALL notes and allTracks; exceptPercussion skips the
// tracks on a drum channel. False when refused.
bool TransposeNotes(MidiEditModel& model, int editTrack, int semitones, NoteScope scope,
                    bool allTracks, bool exceptPercussion);

// "Change to:": every chosen note gets the velocity rounded (1..127); that velocity, or none
// when refused.
std::optional<int> SetVelocities(MidiEditModel& model, int track, NoteScope scope, double value);

// "Up / Down": every chosen note's velocity moves by offset, kept in 1..127. Refused: no value;
// else the mean of the new velocities, or no mean when no note was chosen.
struct VelocityOffset {
    std::optional<double> Mean;
};
std::optional<VelocityOffset> OffsetVelocities(MidiEditModel& model, int track, NoteScope scope,
                                               int offset);

// "Change to:" of the lengths: every chosen note gets the length rounded (0 or more).
bool SetLengths(MidiEditModel& model, int track, NoteScope scope, double length);

enum class NoteDeleteResult { Refused, Cancelled, NothingDeleted, Deleted };
// "Delete ALL or selected notes": ALL notes asks "Are you sure you want to delete ALL notes?"
// first; with nothing removed the message "No notes were deleted!".
NoteDeleteResult DeleteNotes(MidiEditModel& model, int track, NoteScope scope);

} // namespace tv
