// The play switches of the track table without windows: mute (Play/Muted), inactivate
// (Active), solo and its undo, layer solo, play all, mute/play layers, the double click's
// toggle and the solo buttons' state. Each command returns the
// tracks a running engine must silence at once.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tv {

// Mute or play one track; true when the engine must silence it.
bool SwitchPlay(int track);
// Inactivate or reactivate one track; true when the engine must silence it.
bool SwitchActive(int track);
// "Mute notes in track(s)" (activation false) or "Inactivate ..." (true) on the selected tracks.
std::vector<int> MuteSelectedTracks(bool activation);

// Solo: undoes a solo when the focused track is the only one playing, else plays exactly the
// selected tracks that have a channel. Nothing without a focused, active track with notes.
struct SoloOutcome {
    bool Acted = false;
    bool Undone = false;
    std::vector<int> Silenced;
};
SoloOutcome SoloTracks(int focused, const std::function<bool(int track)>& isSelected);
// "Play all tracks": every track with a channel plays, none muted or inactive.
void PlayAllTracks();
// The layer-solo button of a layer track switched to on or off.
void LayerSolo(int layerTrack, bool on);
// "Mute/play all layers for track": false when the focused track does not qualify.
bool MutePlayLayers(int focused);
// The double click's mute toggle of an active track; true when it became silent.
bool ToggleTrackPlay(int track);

// The solo buttons after a change: when exactly one channelled track plays (and there are at
// least two tracks), that track's button shows on; when not, every button shows off.
struct SoloButtonsState {
    bool AllOff = false;
    int OnTrack = 0; // 0: the others keep their state
};
SoloButtonsState DecideSoloButtons();

} // namespace tv
