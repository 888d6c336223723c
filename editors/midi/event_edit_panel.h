// What the event list's "Edit event" panel shows for a selected row: which edits and buttons
// are on, their values and labels, and what the selection changes in the track.
#pragma once
#include "core/song_records.h"

#include <optional>
#include <string>

namespace tv {

class TMidiIO;

enum class PanelValueEdit { Note, Tempo, Preset, Controller };

struct EditPanelState {
    bool GroupEnabled = true; // off for a note-off row and status 245
    PanelValueEdit ValueEdit = PanelValueEdit::Note;
    std::string ValueText;  // the tempo edit: BPM, "x/y" or the pitch value
    std::string ButtonText; // the preset or controller button's caption
    bool NoteEnabled = true, VelVisible = true, VelEnabled = true, LengthEnabled = false;
    bool PositionEnabled = true;
    int Note = 0, Vel = 0, VelMin = 0;
    int32_t Length = 0;
    int32_t Bar = 1, Beat = 1, Tick = 0, BeatMax = 2;
    std::string NoteLabel = "Note", VelLabel = "Vel";
    std::string ValueLabel; // the value label: note or controller name
    int ValueTag = 0;       // 1 note, 3 controller
    std::string PanLabel;
    int PanTag = 0; // the controller number
    bool Apply = true, Undo = false, Duplicate = true, Delete = true;
    bool SurplusEnabled = false, Surplus = false, EditText = false;
    // The search panel's values the selection copies (none: left as they are).
    std::optional<int> SearchNote, SearchVel, SearchLength;
    // The program entry of this tick becomes the current one (events page active).
    std::optional<int32_t> CurrentProgramAt;
    bool NoteOn = false; // the note editor follows
};

// The panel for the row's event (a note-off row passes its note-on and noteOffRow).
// rollUndo: the piano roll's undo button is on; percussion: the track's channel is a drum
// channel; anyRows: the list has rows.
EditPanelState EditPanelFor(const TMidiIO& io, const TrackInfoRec& ti, int index, bool noteOffRow,
                            bool anyRows, bool rollUndo, bool percussion);
// "Pan = -32": the pan label of a velocity for controller 10; empty for other controllers.
std::string PanLabelOf(int controller, int value);

} // namespace tv
