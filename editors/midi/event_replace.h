// The replace dialog's work on the events a find listed: one event, the selected row, or every
// row from the selected one on with an optional "Replace?" prompt per row.
#pragma once
#include "editors/midi/event_find.h"
#include "editors/midi/midi_edit_model.h"

#include <functional>

namespace tv {

class EventRows;

// The dialog's values; a Keep flag is its "No change".
struct ReplaceValues {
    int Note = 0; // for a pitch wheel the signed value
    bool KeepNote = true;
    int Vel = 0;
    bool KeepVel = true;
    int32_t Length = 0;
    bool KeepLength = true;
};

// The values into one event as the find's kind says (a controller keeps its number; a pitch
// wheel takes the value with its two data bytes; a note velocity of 0 becomes 1, as a note-on
// of velocity 0 is a note-off).
void ReplaceValuesOf(TrackDataRec& ev, SearchKind kind, const ReplaceValues& v);

enum class ReplaceAnswer { Yes, No, Cancel, YesToAll };

// "Replace selected": the row's event (a note-off row replaces nothing); false when refused.
bool ReplaceRow(MidiEditModel& model, EventRows& rows, int row, SearchKind kind,
                const ReplaceValues& v);
// "Replace all": every real event from fromRow to the last row; with prompt, ask(row) decides
// per row (Cancel stops, keeping what was replaced). The count replaced; -1 when refused.
int ReplaceAll(MidiEditModel& model, EventRows& rows, int fromRow, SearchKind kind,
               const ReplaceValues& v, bool prompt,
               const std::function<ReplaceAnswer(int row)>& ask);

} // namespace tv
