/*
 * Writes the replace dialog's values into the events behind listed rows. ReplaceRow and ReplaceAll
 * resolve a row to its event index, open a TrackEdit on the rows' track and let ReplaceValuesOf
 * change the event in place. No event is added, removed or moved in the array, so the row indices
 * hold through a whole walk, and the rows are adopted afterwards instead of being rebuilt.
 */
#include "editors/midi/event_replace.h"

#include "editors/midi/event_rows.h"

#include <algorithm>

namespace tv {
namespace {

uint8_t DataByte(int value) {
    return uint8_t(std::clamp(value, 0, 127));
}

} // namespace

void ReplaceValuesOf(TrackDataRec& ev, SearchKind kind, const ReplaceValues& v) {
    // Controllers keep their number, and a pitch wheel derives this byte from the bend below; for
    // the other kinds Note is the value to replace.
    if (kind != SearchKind::Controllers && kind != SearchKind::PitchWheel && !v.KeepNote)
        ev.Note = DataByte(v.Note);
    switch (kind) {
    case SearchKind::Controllers:
    case SearchKind::ChannelPress:
        if (!v.KeepVel) ev.Vel = DataByte(v.Vel);
        break;
    case SearchKind::Notes:
        if (!v.KeepLength) ev.NLength = std::max(v.Length, 0);
        if (!v.KeepVel) ev.Vel = std::max<uint8_t>(DataByte(v.Vel), ev.Ctrl == kNoteOn ? 1 : 0);
        break;
    case SearchKind::PitchWheel: {
        // The bend is stored twice, signed in Pointr and as two 7-bit halves of bend + 8192. A
        // bend of -1 gives Note 127 and Vel 63 (8191 >> 7); a bend of 0 gives Note 0 and Vel 64.
        const int bend = std::clamp(v.Note, -8192, 8191);
        ev.Pointr = uint32_t(bend);
        ev.Note = uint8_t(bend & 127);
        ev.Vel = uint8_t((bend + 8192) >> 7);
        break;
    }
    default:
        break;
    }
}

namespace {

// The real event a row shows; -1 for a note-off row or a row outside the list.
int EventOfRow(const EventRows& rows, int row) {
    if (row < 0 || row >= rows.Count()) return -1;
    const EventRow r = rows.Row(row);
    return r.Kind == RowKind::Event ? r.Index : -1;
}

// The rows stay as listed: a replace changes values, never the order. No undo step.
void Finish(MidiEditModel& model, EventRows& rows) {
    rows.Adopt(model);
    model.MidiChanged(false);
}

} // namespace

bool ReplaceRow(MidiEditModel& model, EventRows& rows, int row, SearchKind kind,
                const ReplaceValues& v) {
    const int index = EventOfRow(rows, row);
    if (index < 0 || !rows.Current(model)) return false;
    {
        // The inner block closes the edit before Finish runs, so Adopt records the generation as
        // it stands after the edit.
        MidiEditModel::TrackEdit edit(model, rows.Track());
        if (!edit) return false;
        ReplaceValuesOf(edit.Track().Data[size_t(index)], kind, v);
    }
    Finish(model, rows);
    return true;
}

int ReplaceAll(MidiEditModel& model, EventRows& rows, int fromRow, SearchKind kind,
               const ReplaceValues& v, bool prompt,
               const std::function<ReplaceAnswer(int row)>& ask) {
    if (!rows.Current(model)) return -1;
    int replaced = 0;
    bool cancelled = false;
    {
        MidiEditModel::TrackEdit edit(model, rows.Track());
        if (!edit) return -1;
        TrackEvents& data = edit.Track().Data;
        for (int row = std::max(fromRow, 0); row < rows.Count(); ++row) {
            const int index = EventOfRow(rows, row);
            // Note-off rows are skipped before the prompt, so a note is asked about and counted
            // once, at its note-on row.
            if (index < 0) continue;
            if (prompt) {
                const ReplaceAnswer answer = ask(row);
                if (answer == ReplaceAnswer::Cancel) {
                    cancelled = true;
                    break;
                }
                if (answer == ReplaceAnswer::No) continue;
                // Clears the local copy of the flag: the remaining rows of this call are replaced
                // unasked, and the next call prompts again.
                if (answer == ReplaceAnswer::YesToAll) prompt = false;
            }
            ReplaceValuesOf(data[size_t(index)], kind, v);
            ++replaced;
        }
    }
    // A cancelled walk keeps the rows it replaced, and they count as a change.
    if (!cancelled || replaced > 0)
        Finish(model, rows);
    else
        rows.Adopt(model);
    return replaced;
}

} // namespace tv
