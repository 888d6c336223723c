// The track undo store: before an editor changes a track's events it pushes a snapshot of them;
// undo restores the newest one. Every track has its own stack (TrackInfoRec::UndoData); a
// snapshot shares the blocks of events the last edit left unchanged with the one before.
#pragma once

namespace tv {

class MidiEditModel;

// Pushes a snapshot of the track's events, an empty track's too. A stack that cannot grow
// restarts with this step; false (nothing saved, no message) when the copy cannot be made.
bool PushUndoStep(MidiEditModel& model, int track);
// Pushes a snapshot of the track's events; nothing for a track without events. Running out of
// memory while growing the stack keeps only the new step; while copying it shows "Cannot
// create undo data - out of memory" and keeps no step (false).
bool CreateUndoData(MidiEditModel& model, int track);
// Restores the track's newest step: the first selected note becomes the selected note, the
// track is analysed again. When no MIDI track holds a step any more and no change without a
// step happened since the last save or open, the MIDI data count as unchanged. False when
// there was nothing to undo or editing is refused.
bool UndoTrack(MidiEditModel& model, int track);
// Drops the newest step without restoring it (an operation that pushed one changed nothing).
void RemoveUndoData(MidiEditModel& model, int track);

} // namespace tv
