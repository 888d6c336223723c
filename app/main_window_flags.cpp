// Track selection and the two change flags: the focused and selected track, the mapping
// between tracks and list rows, ArrHasChanged and MidiHasChanged.
#include "app/main_window.h"
#include "app/track_list.h"
#include "core/core_options.h"
#include "core/song.h"
#include "platform/file_util.h"

#include <QAction>

namespace tv {
namespace {

const TrackInfoRec& Track(int track) {
    return Song().TrackInfo[static_cast<size_t>(track)];
}

} // namespace

void TMainForm::ArrHasChanged(bool yes) {
    if (Doc.ArrHasChanged(yes)) SetProgramCaption();
}

void TMainForm::MidiHasChanged(bool yes) {
    if (Doc.FileLoading || Doc.MidiFileName.empty()) return;
    const bool fromArr = Song().MidiIO && Song().MidiIO->FromArrangement;
    SaveMIDIfile1->setEnabled(!fromArr && !IsReadOnlyFile(Doc.MidiFileName));
    Doc.MidiChanged = yes;
    if (yes && Options().SaveMidiInArrFile) ArrHasChanged(true);
    SetProgramCaption();
}

int TMainForm::GetFocusedTrack() {
    const int numTracks = Song().NumTracks;
    if (numTracks == 0) return 0;
    const int row = TrackInfoGrid->CurrentGridRow();
    if (row <= 0) return TrackInfoGrid->Tag;
    for (int t = 1; t <= numTracks; ++t)
        if (Track(t).GridRow == row) {
            TrackInfoGrid->Tag = t;
            return t;
        }
    return 0;
}

int TMainForm::GetTrackForRow(int row) const {
    if (Song().NumTracks <= 0 || row <= 0) return -1;
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (Track(t).GridRow == row) return t;
    return -1;
}

int TMainForm::GetRowForTrack(int track) const {
    return track >= 1 && track <= 255 ? Track(track).GridRow : 0;
}

int TMainForm::GetSelectedTrack() const {
    const int row = TrackInfoGrid->CurrentGridRow();
    for (int t = 1; t <= Song().NumMidiTracks; ++t)
        if (Track(t).GridRow == row) return t;
    return -1;
}

} // namespace tv
