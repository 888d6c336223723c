/*
 * Takes back one whole copy operation by popping a step from the undo stack of each track it
 * saved. The history only names the tracks; the events themselves come from each track's UndoData,
 * and a track with an empty stack is passed over.
 */
#include "editors/midi/copy_undo.h"

#include "core/song.h"
#include "editors/midi/midi_edit_model.h"

#include <new>

namespace tv {

void CopyActionHistory::Add(std::vector<uint8_t> tracks) {
    if (!tracks.empty()) entries_.push_back(std::move(tracks));
}

bool UndoLastCopyAction(MidiEditModel& model, CopyActionHistory& history) {
    if (history.Empty()) return false;
    MidiEditModel::SongEdit edit(model);
    if (!edit) return false;
    // A copy, because RemoveLast destroys the entry while the list is still needed for the row
    // updates.
    const std::vector<uint8_t> tracks = history.Last();
    for (const uint8_t track : tracks) {
        if (!model.ValidTrack(track)) continue;
        TrackInfoRec& ti = Song().TrackInfo[track];
        if (ti.UndoData.empty()) continue;
        try {
            ti.UndoData.back().RestoreInto(ti.Data);
        } catch (const std::bad_alloc&) { // the events stay as they were, the step stays
            continue;
        }
        ti.UndoData.pop_back();
        model.Host().Views->UndoDepthChanged(track, static_cast<int>(ti.UndoData.size()));
    }
    history.RemoveLast();
    Song().MidiIO->AnalyzeTracks(0, false);
    for (const uint8_t track : tracks)
        model.Host().Views->RowsChanged(track, -1);
    model.Host().Views->RepaintRoll();
    return true;
}

} // namespace tv
