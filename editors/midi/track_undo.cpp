/*
 * Keeps a stack of event snapshots per track: editors push before they change events, and undo
 * copies the newest snapshot back, then rebuilds what depends on the events. Each change of depth
 * is reported to the views.
 */
#include "editors/midi/track_undo.h"

#include "core/core_hooks.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <new>

namespace tv {
namespace {

TrackInfoRec& TrackOf(int track) {
    return Song().TrackInfo[static_cast<size_t>(track)];
}

bool AnyStepLeft() {
    for (int t = 1; t <= std::min(Song().NumMidiTracks, 255); ++t)
        if (!TrackOf(t).UndoData.empty()) return true;
    return false;
}

} // namespace

bool PushUndoStep(MidiEditModel& model, int track) {
    if (!model.ValidTrack(track)) return false;
    TrackInfoRec& ti = TrackOf(track);
    std::vector<UndoSnapshot>& steps = ti.UndoData;
    // Growing ahead, from 0 to 8 and then by doubling, separates a failure to enlarge the stack
    // from a failure to copy the events. The first gives up the older steps to free memory for the
    // new one.
    if (steps.size() == steps.capacity()) {
        try {
            steps.reserve(std::max<size_t>(8, 2 * steps.capacity()));
        } catch (const std::bad_alloc&) {
            steps.clear();
            steps.shrink_to_fit();
        }
    }
    try {
        // Blocks the last edits left as they were are shared with the step before.
        UndoSnapshot step(ti.Data, steps.empty() ? nullptr : &steps.back());
        steps.push_back(std::move(step));
    } catch (const std::bad_alloc&) {
        return false;
    }
    model.Host().Views->UndoDepthChanged(track, static_cast<int>(steps.size()));
    return true;
}

bool CreateUndoData(MidiEditModel& model, int track) {
    if (!model.ValidTrack(track) || TrackOf(track).Data.empty()) return false;
    if (PushUndoStep(model, track)) return true;
    MessageDlg("Cannot create undo data - out of memory", DlgType::Error, mbOK);
    return false;
}

bool UndoTrack(MidiEditModel& model, int track) {
    MidiEditModel::TrackEdit edit(model, track);
    if (!edit) return false;
    TrackInfoRec& ti = edit.Track();
    if (ti.UndoData.empty()) return false;
    try {
        ti.UndoData.back().RestoreInto(ti.Data);
    } catch (const std::bad_alloc&) { // the events stay as they were, the step stays
        return false;
    }
    // Popped after the restore has succeeded, so a failed one can be tried again.
    ti.UndoData.pop_back();
    // The selected index and the note count described the replaced events, so both are rebuilt; -1
    // means no selected note.
    ti.SelNote.EventNr = -1;
    ti.NumNotes = 0;
    for (size_t i = 0; i < ti.Data.size(); ++i) {
        if (ti.Data[i].Ctrl != kNoteOn) continue;
        ++ti.NumNotes;
        if (ti.Data[i].Selected && ti.SelNote.EventNr < 0)
            ti.SelNote.EventNr = static_cast<int32_t>(i);
    }
    model.Host().Views->UndoDepthChanged(track, static_cast<int>(ti.UndoData.size()));
    edit.Refresh(ti.SelNote.EventNr);
    model.Host().Views->RepaintRoll();
    // A change made without a step cannot be undone, so the song then stays marked as changed even
    // with all stacks empty.
    if (!AnyStepLeft() && !model.ChangedWithoutStep()) MidiHasChanged(false);
    return true;
}

void RemoveUndoData(MidiEditModel& model, int track) {
    if (!model.ValidTrack(track)) return;
    TrackInfoRec& ti = TrackOf(track);
    if (ti.UndoData.empty()) return;
    ti.UndoData.pop_back();
    model.Host().Views->UndoDepthChanged(track, static_cast<int>(ti.UndoData.size()));
}

} // namespace tv
