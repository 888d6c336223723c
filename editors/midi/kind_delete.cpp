/*
 * Deletes the ticked kinds among a track's selected events. DeleteSelectedKinds first sorts the
 * events into kept and deleted copies, so the track stays whole until an undo step exists and the
 * edit is granted. It then swaps in the kept events, drops matching program entries and refreshes
 * the views.
 */
#include "editors/midi/kind_delete.h"

#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/note_transforms.h"
#include "editors/midi/track_undo.h"
#include "platform/ui_host.h"

#include <algorithm>

namespace tv {
namespace {

// The program entries of deleted program changes go; the track keeps at least one sound.
void DropProgramEntries(TrackInfoRec& ti, const TrackEvents& deleted) {
    // Entries match by tick and program. Each deleted event removes at most one entry, so
    // duplicates go one by one.
    for (const TrackDataRec& ev : deleted) {
        if (ev.Ctrl != kProgramChange || ti.Progs.size() <= 1) continue;
        const auto it = std::find_if(ti.Progs.begin(), ti.Progs.end(), [&ev](const TProgsRec& p) {
            return p.When == ev.When && p.DefPreset == ev.Note;
        });
        if (it != ti.Progs.end()) ti.Progs.erase(it);
    }
    // The count must mirror the list, and currProg must stay inside it: with three entries and
    // currProg 2, losing one moves it to 1.
    ti.numProgs = uint16_t(ti.Progs.size());
    if (ti.currProg >= ti.numProgs) ti.currProg = ti.numProgs ? ti.numProgs - 1 : 0;
}

} // namespace

bool DeletedKind(const TrackDataRec& ev, const DeleteKinds& kinds, int currentCtrlCode) {
    switch (ev.Ctrl) {
    case kNoteOn:
        return kinds.Notes;
    case kKeyPressure:
        return kinds.Aftertouch;
    case kProgramChange:
        return kinds.Programs;
    case kChannelPressure:
        return kinds.ChannelPressure;
    case kPitchBend:
        return kinds.PitchWheel;
    case kController:
        // The lane's controller takes precedence over the general tick: with code 107 only
        // controller 7 goes, and controller 10 stays even when Controllers is ticked.
        if (kinds.CurrentController && currentCtrlCode > 0) return 100 + ev.Note == currentCtrlCode;
        return kinds.Controllers;
    default:
        return false;
    }
}

KindDeleteResult DeleteSelectedKinds(MidiEditModel& model, int track, const DeleteKinds& kinds,
                                     int currentCtrlCode) {
    if (!model.ValidTrack(track) || !model.MayEdit() || !SongHasTimeBase())
        return KindDeleteResult::Refused;
    TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    TrackEvents kept, deleted;
    kept.reserve(ti.Data.size());
    for (const TrackDataRec& ev : ti.Data) {
        if (ev.Selected && DeletedKind(ev, kinds, currentCtrlCode)) {
            deleted.push_back(ev);
            continue;
        }
        kept.push_back(ev);
        kept.back().Selected = false;
    }
    // This path clears the selection in place, without an undo step or the change flag, since no
    // event is lost.
    if (deleted.empty()) {
        for (TrackDataRec& ev : ti.Data)
            ev.Selected = false;
        MessageDlg("No events were deleted!", DlgType::Information, mbOK);
        return KindDeleteResult::NothingDeleted;
    }
    // The undo step must come before the move into Data below, while the track still holds its old
    // events.
    CreateUndoData(model, track);
    MidiEditModel::TrackEdit edit(model, track);
    if (!edit) return KindDeleteResult::Refused;
    edit.Track().Data = std::move(kept);
    DropProgramEntries(edit.Track(), deleted);
    // The old index would point at another event, or past the end, once events are gone.
    edit.Track().SelNote.EventNr = -1;
    model.MidiChanged(true);
    edit.Refresh(-1);
    return KindDeleteResult::Deleted;
}

} // namespace tv
