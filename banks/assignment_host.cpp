// Headless defaults of the assignment host that read the track table.
#include "banks/assignment_host.h"

#include "core/song.h"

namespace tv {

namespace {
bool IsTrack(int track) {
    return track >= 0 && track < static_cast<int>(Song().TrackInfo.size());
}
} // namespace

bool AssignmentHost::IsTrackSelected(int track) {
    return IsTrack(track) && Song().TrackInfo[track].Selected;
}

bool AssignmentHost::HasGridRow(int track) {
    return IsTrack(track) && Song().TrackInfo[track].GridRow > 0;
}

Sf2DialogResult AssignmentHost::SoundFontDialog(const Sf2DialogRequest& request) {
    return {false, request.FileName, request.Bank, request.Preset};
}

void AssignmentHost::DropVSTInstrument(int track) {
    if (!IsTrack(track)) return;
    Song().TrackInfo[track].VSTInstrument = nullptr;
    Song().TrackInfo[track].VSTIEventsIx = -1;
}

} // namespace tv
