// The multi-track copy window's edits of the song's tracks: paste (copy or move; merge,
// replace, insert or behind the last event), delete and the semitone shift of a selection.
// Each saves the tracks it changes on their undo stacks first and adds one entry to the action
// history; each is refused while a render or live input reads the tracks.
#pragma once
#include "editors/midi/copy_selection.h"
#include "editors/midi/copy_undo.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tv {

class MidiEditModel;
class TMidiIO;

enum class CopyAction { Copy, Move };

// What the window's controls say about a paste.
struct PasteOptions {
    int Dest = 0;       // the track that receives track1's events
    int32_t TimeTo = 0; // tick where the frame's left edge stands
    int Shift = 0;      // "Number of semi-tones"
    CopyAction Action = CopyAction::Copy;
    bool OldChoiceEnabled = false; // the old-events choice applies
    bool ReplaceOld = false;       // "Delete old (replace with new)" rather than merge
    bool Insert = false;           // "Move events up ("insert")" enabled and on
    bool AllTracks = false;        // "All tracks" (insert)
    bool ShiftAllTracks = false;   // "All selected tracks (except percussion)"
    int32_t MoveAmount = 0;        // room made by an insert, GetMoveAmount
    std::array<bool, 256> NothingLater{};
};

struct CopyOutcome {
    bool Done = false;            // false when editing was refused
    std::vector<int> SavedTracks; // tracks saved on their undo stacks, increasing
    bool FullStopChanged = false;
};

CopyOutcome PasteSelection(MidiEditModel& model, const CopySelection& sel,
                           const PasteOptions& options, CopyActionHistory& history);
CopyOutcome DeleteSelection(MidiEditModel& model, const CopySelection& sel,
                            CopyActionHistory& history);
// "Apply to selection": the selected notes of track1 (of every selected track with allTracks)
// move by shift semitones; percussion tracks never. Tracks where no note changed are not saved.
CopyOutcome ApplySemitoneShift(MidiEditModel& model, const CopySelection& sel, int shift,
                               bool allTracks, CopyActionHistory& history);

// The room an insert makes: from TimeTo to the position the amount (bars, beats, ticks) reaches
// from TimeTo's bar, beat and tick, ticks carrying into beats and beats into bars (beatsMax is
// the beats spin edit's maximum).
int32_t GetMoveAmount(const TMidiIO& io, int32_t timeTo, int bars, int beats, int ticks,
                      int beatsMax);

} // namespace tv
