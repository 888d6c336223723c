// Headless defaults of the assignment host that read the track table.
#include "banks/assignment_host.h"

#include "banks/override_table.h"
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

OverrideAnswer AssignmentHost::Override(int /*track*/, int bank, int preset) {
    std::string file;
    uint8_t b = static_cast<uint8_t>(bank), p = static_cast<uint8_t>(preset);
    int8_t volume = 0;
    const int result = Overrides().GetSfOverride(file, b, p, volume, true);
    return {result, b, p, file};
}

std::string AssignmentHost::OverrideReplacement(int track, int bank, int preset) {
    const OverrideAnswer answer = Override(track, bank, preset);
    return answer.Result == 1 ? answer.FileName : std::string();
}

} // namespace tv
