// Track selection and the two change flags: the focused and selected track, the mapping
// between tracks and list rows, ArrHasChanged and MidiHasChanged.
#include "app/main_window.h"
#include "app/startup/change_flags.h"
#include "app/startup/track_selection.h"
#include "app/windows/auxiliary_commands.h"
#include "platform/file_util.h"
#include "player/ui/track_list.h"

#include <QAction>

namespace tv {

// Ties the window to the free functions of the same names in namespace tv: the members gather the
// state these need and apply the outcome to the controls and the caption. The tv:: prefix is
// needed, since an unqualified call would find the member itself.
void TMainForm::ArrHasChanged(bool yes) {
    if (tv::ArrHasChanged(Doc, yes, AuxiliaryWindows().PracticeWindowShown())) SetProgramCaption();
}

void TMainForm::MidiHasChanged(bool yes) {
    MidiChangeGuards guards;
    guards.MidiFileReadOnly = IsReadOnlyFile(Doc.MidiFileName);
    guards.PracticeWindowShown = AuxiliaryWindows().PracticeWindowShown();
    guards.BrowserPreviewPlaying = DocHost.PlaybackHost().PreviewPlaying(Doc.MidiFileName);
    const MidiChangeOutcome out = tv::MidiHasChanged(Doc, yes, guards);
    // When the change was not acted on, the save command and the caption stay as they are.
    if (!out.Acted) return;
    SaveMIDIfile1->setEnabled(out.EnableSaveMidi);
    SetProgramCaption();
}

int TMainForm::GetFocusedTrack() {
    GridFocus grid{TrackInfoGrid->CurrentGridRow(), TrackInfoGrid->Tag};
    const int track = tv::GetFocusedTrack(grid);
    // The call may alter Tag in the local copy, so it is written back; GetSelectedTrack passes a
    // temporary and leaves the grid untouched.
    TrackInfoGrid->Tag = grid.Tag;
    return track;
}

int TMainForm::GetTrackForRow(int row) const {
    return tv::GetTrackForRow(row);
}

int TMainForm::GetRowForTrack(int track) const {
    return tv::GetRowForTrack(track);
}

int TMainForm::GetSelectedTrack() const {
    return tv::GetSelectedTrack({TrackInfoGrid->CurrentGridRow(), TrackInfoGrid->Tag});
}

} // namespace tv
