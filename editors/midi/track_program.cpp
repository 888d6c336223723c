/*
 * Opens an edit on the track, then overwrites the program number wherever the track already holds
 * one.
 */
#include "editors/midi/track_program.h"

#include "editors/midi/midi_edit_model.h"

#include <algorithm>

namespace tv {

bool SetTrackProgram(MidiEditModel& model, int track, int program) {
    MidiEditModel::TrackEdit edit(model, track);
    if (!edit || program < 0 || program > 127) return false;
    TrackInfoRec& ti = edit.Track();
    const auto value = uint8_t(program);
    ti.DefPreset = value;
    if (!ti.Progs.empty()) {
        ti.Progs.front().DefPreset = value;
        ti.Progs.front().ArrPreset = value;
    }
    const auto first = std::find_if(ti.Data.begin(), ti.Data.end(), [](const TrackDataRec& ev) {
        return ev.Ctrl == kProgramChange;
    });
    // Later program changes keep their values, and a track without such an event gets none added.
    if (first != ti.Data.end()) first->Note = value;
    return true;
}

} // namespace tv
