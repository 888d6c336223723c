// Headless defaults of the assignment's slices that read the track table and the override
// table.
#include "banks/assignment_host.h"
#include "platform/host_slices.h"

#include "banks/override_table.h"
#include "core/song.h"

namespace tv {

namespace {
// Guards each access to the track table, so a negative or stale track number gets a neutral answer
// instead of an out-of-range index.
bool IsTrack(int track) {
    return track >= 0 && track < static_cast<int>(Song().TrackInfo.size());
}
} // namespace

bool AssignGridHost::IsTrackSelected(int track) {
    return IsTrack(track) && Song().TrackInfo[track].Selected;
}

bool AssignGridHost::HasGridRow(int track) {
    return IsTrack(track) && Song().TrackInfo[track].GridRow > 0;
}

// Echoes the requested file, bank and preset with Ok false, so a caller that reads them after a
// cancel finds its own values unchanged.
Sf2DialogResult AssignDialogHost::SoundFontDialog(const Sf2DialogRequest& request) {
    return {false, request.FileName, request.Bank, request.Preset};
}

void AssignPluginHost::DropVSTInstrument(int track) {
    if (!IsTrack(track)) return;
    Song().TrackInfo[track].VSTInstrument = nullptr;
    Song().TrackInfo[track].VSTIEventsIx = -1;
}

// Bank and preset are narrowed to bytes before the lookup, so 256 would be looked up as 0. The
// volume is discarded.
OverrideAnswer AssignOverrideHost::Override(int /*track*/, int bank, int preset) {
    std::string file;
    uint8_t b = static_cast<uint8_t>(bank), p = static_cast<uint8_t>(preset);
    int8_t volume = 0;
    const int result = Overrides().GetSfOverride(file, b, p, volume, true);
    return {result, b, p, file};
}

// Only a Result of 1 yields a name; a VST answer, below 0, gives an empty string. A subclass that
// replaces Override changes this answer too.
std::string AssignOverrideHost::OverrideReplacement(int track, int bank, int preset) {
    const OverrideAnswer answer = Override(track, bank, preset);
    return answer.Result == 1 ? answer.FileName : std::string();
}

// Song here is the member pointer, which hides the Song() function used above; Overrides further
// down is the same case.
AssignSongHost& AssignmentHost::SongHost() const {
    return HostOr(Song);
}

AssignGridHost& AssignmentHost::GridHost() const {
    return HostOr(Grid);
}

PresetDisplayHost& AssignmentHost::DisplayHost() const {
    return HostOr(Display);
}

AssignDialogHost& AssignmentHost::DialogsHost() const {
    return HostOr(Dialogs);
}

AssignRenderHost& AssignmentHost::RendersHost() const {
    return HostOr(Renders);
}

AssignPluginHost& AssignmentHost::PluginsHost() const {
    return HostOr(Plugins);
}

AssignOverrideHost& AssignmentHost::OverridesHost() const {
    return HostOr(Overrides);
}

AssignPlayHost& AssignmentHost::PlayHost() const {
    return HostOr(Play);
}

} // namespace tv
