/*
 * Sets the Play, Muted and Active flags in the song's track records for the mute, inactivate, solo
 * and layer commands. Play says what sounds now, while Muted remembers a mute, so that undoing a
 * solo can rebuild Play from it; making a solo therefore changes Play alone. The engine is not
 * touched here: callers act on the returned tracks or flags, and DecideSoloButtons reads the
 * switches back to set the buttons.
 */
#include "player/mute_solo.h"

#include "core/song.h"

#include <algorithm>

namespace tv {
namespace {

TrackInfoRec& Track(int t) {
    return Song().TrackInfo[size_t(t)];
}

bool Valid(int t) {
    return t >= 1 && t <= Song().NumTracks;
}

bool HasChannel(const TrackInfoRec& ti) {
    return ti.MidiChnl >= 0;
}

// The layer tracks of a track (layers name their parent by its original number).
std::vector<int> LayersOf(int track) {
    std::vector<int> layers;
    const SongGlobals& song = Song();
    // Layers sit after the MIDI tracks. A ParentTrack of 0 means no parent; testing for it keeps
    // such tracks from matching a track whose OrigTrack is 0.
    for (int t = song.NumMidiTracks + 1; t <= song.NumTracks; ++t)
        if (Track(t).ParentTrack != 0 && Track(t).ParentTrack == Track(track).OrigTrack)
            layers.push_back(t);
    return layers;
}

} // namespace

// Branches on Play, not on Muted: a playing track becomes muted, and a silent one is unmuted and
// plays if it has a channel.
bool SwitchPlay(int track) {
    TrackInfoRec& ti = Track(track);
    if (ti.Play) {
        ti.Play = false;
        ti.Muted = true;
        return true;
    }
    ti.Play = HasChannel(ti);
    ti.Muted = false;
    return false;
}

bool SwitchActive(int track) {
    TrackInfoRec& ti = Track(track);
    if (ti.Active) {
        ti.Active = false;
        ti.Play = false;
        ti.Muted = true;
        return true;
    }
    ti.Active = true;
    ti.Play = !(ti.Muted || !HasChannel(ti));
    return false;
}

std::vector<int> MuteSelectedTracks(bool activation) {
    std::vector<int> silenced;
    // The switch call changes flags as well as reporting, so the Selected test must come first to
    // leave other tracks untouched.
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (Track(t).Selected && (activation ? SwitchActive(t) : SwitchPlay(t)))
            silenced.push_back(t);
    return silenced;
}

SoloOutcome SoloTracks(int focused, const std::function<bool(int track)>& isSelected) {
    SoloOutcome out;
    if (!Valid(focused) || !Track(focused).Active || Track(focused).NumNotes == 0) return out;
    out.Acted = true;
    const int tracks = Song().NumTracks;
    bool othersPlay = false;
    for (int t = 1; t <= tracks; ++t)
        if (t != focused && Track(t).Play) othersPlay = true;
    // A solo is recognised from the flags alone, so any state in which just the focused track
    // plays is undone, however it came about.
    if (Track(focused).Play && !othersPlay) {
        for (int t = 1; t <= tracks; ++t) {
            TrackInfoRec& ti = Track(t);
            ti.Play = !(ti.Muted || !HasChannel(ti));
            ti.Active = true;
        }
        out.Undone = true;
        return out;
    }
    // Muted stays as it is, which lets the undo above restore the earlier mutes. Silenced lists
    // unselected tracks whether or not they were playing.
    for (int t = 1; t <= tracks; ++t) {
        const bool selected = isSelected(t);
        // A track without a channel never plays.
        Track(t).Play = selected && HasChannel(Track(t));
        if (!selected) out.Silenced.push_back(t);
    }
    return out;
}

void PlayAllTracks() {
    for (int t = 1; t <= Song().NumTracks; ++t) {
        TrackInfoRec& ti = Track(t);
        ti.Play = HasChannel(ti);
        ti.Muted = false;
        ti.Active = true;
    }
}

// Switching on silences the parent and the sibling layers. Switching off lets the siblings play,
// and the parent too unless it is muted, but leaves this layer's own Play alone.
void LayerSolo(int layerTrack, bool on) {
    if (!Valid(layerTrack)) return;
    const int parentOrig = Track(layerTrack).ParentTrack;
    const SongGlobals& song = Song();
    for (int p = 1; p <= song.NumMidiTracks; ++p)
        if (Track(p).OrigTrack == parentOrig) {
            Track(p).Play = !(on || Track(p).Muted);
            break;
        }
    if (on) Track(layerTrack).Play = true;
    for (int t = song.NumMidiTracks + 1; t <= song.NumTracks; ++t)
        if (t != layerTrack && Track(t).ParentTrack == parentOrig) Track(t).Play = !on;
}

bool MutePlayLayers(int focused) {
    if (!Valid(focused) || !Track(focused).Active || Track(focused).NumNotes == 0) return false;
    const std::vector<int> layers = LayersOf(focused);
    if (layers.empty()) return false;
    // One playing layer is enough to silence them all; they start together only when none plays.
    const bool anyPlays =
        std::any_of(layers.begin(), layers.end(), [](int t) { return Track(t).Play; });
    for (int t : layers)
        Track(t).Play = !anyPlays;
    return true;
}

bool ToggleTrackPlay(int track) {
    if (!Valid(track) || !Track(track).Active) return false;
    TrackInfoRec& ti = Track(track);
    ti.Play = ti.Play ? false : HasChannel(ti);
    // Muted mirrors the result, so a track without a channel ends up muted.
    ti.Muted = !ti.Play;
    return !ti.Play;
}

SoloButtonsState DecideSoloButtons() {
    int channelled = 0, silent = 0, last = 0;
    for (int t = 1; t <= Song().NumTracks; ++t) {
        const TrackInfoRec& ti = Track(t);
        if (!HasChannel(ti)) continue;
        ++channelled;
        if (ti.Play)
            last = t;
        else
            ++silent;
    }
    SoloButtonsState state;
    // Equality means exactly one channelled track plays. With no channelled track, 0 differs from
    // 1 and the buttons go off.
    if (channelled != silent + 1)
        state.AllOff = true;
    else if (Song().NumTracks >= 2)
        state.OnTrack = last;
    return state;
}

} // namespace tv
