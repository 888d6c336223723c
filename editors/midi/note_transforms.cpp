/*
 * Changes or removes the chosen notes of a track as one undoable edit. The transpose, velocity and
 * length commands hand a small callback to ChangeChosenNotes, which checks, saves the undo step,
 * opens a TrackEdit, applies the callback, refreshes and reports the change. DeleteNotes follows
 * its own path because it alters the number of events and may ask the user first. The undo step
 * has to be taken before the first event changes, or it would hold the new values.
 */
#include "editors/midi/note_transforms.h"

#include "core/layer_tracks.h"
#include "core/round_even.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/track_undo.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cstdint>

namespace tv {
namespace {

// The undo step, then f on every chosen note of the track inside one edit; false when refused.
template <typename F>
bool ChangeChosenNotes(MidiEditModel& model, int track, NoteScope scope, F&& f) {
    // These checks come before the undo step so that a call refused here leaves none behind. With
    // no note chosen the function still runs through and returns true, which is how
    // OffsetVelocities can return a result without a mean.
    if (!model.ValidTrack(track) || !model.MayEdit() || !SongHasTimeBase()) return false;
    CreateUndoData(model, track);
    MidiEditModel::TrackEdit edit(model, track);
    if (!edit) return false;
    for (TrackDataRec& ev : edit.Track().Data)
        if (ChosenNote(ev, scope)) f(ev);
    // No callback changes a tick or the number of events, so the selected index still names the
    // same event.
    edit.Refresh(edit.Track().SelNote.EventNr);
    model.MidiChanged(true);
    return true;
}

uint8_t Velocity(int64_t v) {
    return uint8_t(std::clamp<int64_t>(v, 1, 127));
}

} // namespace

bool SongHasTimeBase() {
    const TMidiIO* io = Song().MidiIO.get();
    return io && io->PPQN > 0 && io->BarSize > 0;
}

bool ChosenNote(const TrackDataRec& ev, NoteScope scope) {
    return ev.Ctrl == kNoteOn && (scope == NoteScope::AllNotes || ev.Selected);
}

bool TransposeNotes(MidiEditModel& model, int editTrack, int semitones, NoteScope scope,
                    bool allTracks, bool exceptPercussion) {
    if (!model.ValidTrack(editTrack) || !model.MayEdit() || !SongHasTimeBase()) return false;
    int first = editTrack, last = editTrack;
    if (allTracks && scope == NoteScope::AllNotes) {
        first = 1;
        last = std::min(Song().NumMidiTracks, 255);
    }
    for (int t = first; t <= last; ++t) {
        const int8_t channel = Song().TrackInfo[size_t(t)].MidiChnl;
        if (exceptPercussion && channel >= 0 && IsDrumChannel(channel)) continue;
        // Each track is an edit with its own undo step, and a refusal of one does not stop the
        // rest. Notes pushed past the range pile up at its edge: 120 and 125 raised by 12 both
        // become 127, so transposing back does not restore them.
        ChangeChosenNotes(model, t, scope, [semitones](TrackDataRec& ev) {
            ev.Note = uint8_t(std::clamp(int(ev.Note) + semitones, 0, 127));
        });
    }
    return true;
}

std::optional<int> SetVelocities(MidiEditModel& model, int track, NoteScope scope, double value) {
    const uint8_t v = Velocity(RoundEven(value));
    if (!ChangeChosenNotes(model, track, scope, [v](TrackDataRec& ev) { ev.Vel = v; }))
        return std::nullopt;
    return int(v);
}

std::optional<VelocityOffset> OffsetVelocities(MidiEditModel& model, int track, NoteScope scope,
                                               int offset) {
    int64_t sum = 0, count = 0;
    const bool done = ChangeChosenNotes(model, track, scope, [&](TrackDataRec& ev) {
        ev.Vel = Velocity(int64_t{ev.Vel} + offset);
        // Summed after the clamp: 100 and 120 raised by 10 become 110 and 127, a mean of 118.5.
        sum += ev.Vel;
        ++count;
    });
    if (!done) return std::nullopt;
    VelocityOffset result;
    if (count > 0) result.Mean = double(sum) / double(count);
    return result;
}

bool SetLengths(MidiEditModel& model, int track, NoteScope scope, double length) {
    const int32_t ticks = std::max(RoundEven(length), 0);
    return ChangeChosenNotes(model, track, scope,
                             [ticks](TrackDataRec& ev) { ev.NLength = ticks; });
}

NoteDeleteResult DeleteNotes(MidiEditModel& model, int track, NoteScope scope) {
    if (!model.ValidTrack(track) || !model.MayEdit() || !SongHasTimeBase())
        return NoteDeleteResult::Refused;
    if (scope == NoteScope::AllNotes && MessageDlg("Are you sure you want to delete ALL notes?",
                                                   DlgType::Confirmation, mbYes | mbNo) != mrYes)
        return NoteDeleteResult::Cancelled;
    const TrackEvents& data = Song().TrackInfo[size_t(track)].Data;
    // The remaining events are gathered before any undo step or edit, so finding nothing to delete
    // leaves the track and its undo steps as they were.
    TrackEvents kept;
    kept.reserve(data.size());
    std::copy_if(data.begin(), data.end(), std::back_inserter(kept),
                 [scope](const TrackDataRec& ev) { return !ChosenNote(ev, scope); });
    if (kept.size() == data.size()) {
        MessageDlg("No notes were deleted!", DlgType::Information, mbOK);
        return NoteDeleteResult::NothingDeleted;
    }
    CreateUndoData(model, track);
    MidiEditModel::TrackEdit edit(model, track);
    if (!edit) return NoteDeleteResult::Refused;
    edit.Track().Data = std::move(kept);
    // Removal shifts the indexes, so the old selection could name another event.
    edit.Track().SelNote.EventNr = -1;
    model.MidiChanged(true);
    edit.Refresh(-1);
    return NoteDeleteResult::Deleted;
}

} // namespace tv
