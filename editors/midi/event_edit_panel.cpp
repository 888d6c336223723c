/*
 * Builds the complete state of an edit panel from one event, without changing the track.
 * EditPanelFor starts from the defaults, returns early for system statuses, fills the fields
 * common to the other kinds and then lets the event's kind override them. Later steps overwrite
 * earlier ones, so their order matters. The index must be valid, as it is not checked.
 */
#include "editors/midi/event_edit_panel.h"

#include "core/midi_io.h"
#include "core/names.h"
#include "platform/format.h"

namespace tv {
namespace {

constexpr uint8_t kBarBeatTick = 245;

void LoadMeta(EditPanelState& s, const TrackDataRec& ev) {
    s.Apply = s.Undo = true;
    s.NoteEnabled = s.LengthEnabled = s.VelEnabled = false;
    s.SearchNote = ev.Note;
    // Meta types 1 to 7 are the text kinds of the MIDI file standard, such as lyrics and markers.
    s.EditText = ev.Note >= 1 && ev.Note <= 7;
    if (ev.Note == 88) {
        s.ValueEdit = PanelValueEdit::Tempo;
        // The top byte is the upper number and the next one the power of two below it: 0x03020000
        // gives 3 and 1 << 2, so "3/4". The mask keeps the shift under 32.
        s.ValueText = Format("%d/%d", int(ev.Pointr >> 24), 1 << ((ev.Pointr >> 16) & 0x1F));
        s.NoteLabel = "Time sig";
    } else if (ev.Note == 81) {
        s.SurplusEnabled = true;
        s.Surplus = ev.Silent;
        s.NoteLabel = "Tempo";
        s.ValueEdit = PanelValueEdit::Tempo;
        // Tempo is in microseconds per quarter note, so 500000 shows as 120.000000. The test keeps
        // zero out of the division.
        s.ValueText = ev.Tempo < 1 ? "Undefined tempo!" : Format("%f", 60000000.0 / ev.Tempo);
    }
}

void LoadController(EditPanelState& s, const TrackInfoRec& ti, int index) {
    const TrackDataRec& ev = ti.Data[size_t(index)];
    s.ValueEdit = PanelValueEdit::Controller;
    s.ButtonText = ControllerNames[ev.Note & 127];
    s.SearchNote = ev.Note;
    s.SearchVel = ev.Vel;
    s.SurplusEnabled = true;
    s.Surplus = ev.Silent;
    s.NoteLabel = "Type";
    s.ValueLabel = s.ButtonText;
    s.ValueTag = 3;
    s.PanTag = ev.Note;
    s.VelLabel = "Value";
    // A bank select works together with the program change that follows it, so the next one in the
    // track supplies the tick. If there is none, CurrentProgramAt stays empty.
    if (ev.Note == 0 || ev.Note == 32)
        for (size_t i = size_t(index) + 1; i < ti.Data.size(); ++i)
            if (ti.Data[i].Ctrl == kProgramChange) {
                s.CurrentProgramAt = ti.Data[i].When;
                break;
            }
    s.PanLabel = PanLabelOf(ev.Note, ev.Vel);
}

} // namespace

std::string PanLabelOf(int controller, int value) {
    // Pan is centred at 64, so 64 shows as 0 and 100 as 36.
    return controller == 10 ? Format("Pan = %d", value - 64) : std::string();
}

EditPanelState EditPanelFor(const TMidiIO& io, const TrackInfoRec& ti, int index, bool noteOffRow,
                            bool anyRows, bool rollUndo, bool percussion) {
    EditPanelState s;
    const TrackDataRec& ev = ti.Data[size_t(index)];
    s.GroupEnabled = !noteOffRow && ev.Ctrl != kBarBeatTick;
    if (ev.Ctrl >= kSysEx && ev.Ctrl <= 247) {
        s.NoteEnabled = s.PositionEnabled = s.VelEnabled = s.LengthEnabled = false;
        s.Apply = s.Undo = s.Duplicate = s.Delete = false;
        return s;
    }
    // Matches DeleteEvent, which refuses to remove a track's single program change.
    if (ev.Ctrl == kProgramChange && ti.Progs.size() < 2) {
        s.Delete = false;
    } else {
        s.Delete = s.Duplicate = s.Apply = anyRows;
    }
    if (ev.Ctrl == kMeta) {
        LoadMeta(s, ev);
    } else {
        s.Note = ev.Note;
        s.SearchNote = ev.Note;
        s.Apply = true;
        s.Undo = rollUndo;
        if (ev.Ctrl == kPitchBend) {
            s.ValueEdit = PanelValueEdit::Tempo;
            s.VelVisible = false;
            // Pointr is unsigned, and the cast brings back the sign of a downward bend.
            s.ValueText = std::to_string(int32_t(ev.Pointr));
        }
    }
    io.GetBarBeatTick(ev.When, s.Bar, s.Beat, s.Tick);
    s.BeatMax = io.GetBeatsPerBar(s.Bar) + 1;
    s.Vel = ev.Vel;
    s.SearchVel = ev.Vel;
    s.Length = 0;
    // Off for all kinds at first; the note-on case below turns it on again.
    s.LengthEnabled = false;
    switch (ev.Ctrl) {
    case kProgramChange:
        s.ValueEdit = PanelValueEdit::Preset;
        s.ButtonText = percussion ? DrumPatch(ev.Note) : GMProgramNames()[ev.Note & 127];
        s.Note = ev.Note;
        s.SurplusEnabled = true;
        s.Surplus = ev.Silent;
        s.NoteLabel = "Preset";
        s.VelEnabled = false;
        s.CurrentProgramAt = ev.When;
        break;
    case kNoteOn:
        s.NoteOn = true;
        s.Length = ev.NLength;
        s.LengthEnabled = true;
        s.SearchLength = ev.NLength;
        // In MIDI a note-on with velocity 0 counts as a note-off, so the lowest value is 1.
        s.VelMin = 1;
        s.ValueLabel = LongNoteName(ev.Note);
        s.ValueTag = 1;
        break;
    case kPitchBend:
        s.SurplusEnabled = true;
        s.Surplus = ev.Silent;
        break;
    case kController:
        LoadController(s, ti, index);
        break;
    default:
        break;
    }
    return s;
}

} // namespace tv
