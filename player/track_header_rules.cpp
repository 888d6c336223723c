/*
 * Computes what the header menus offer and which tracks a choice affects, and writes controller
 * values reported by the engine back into the tracks. The menu functions only read the song;
 * ApplyReportedController is the one that changes it, returning the column and rows to redraw.
 * Channel numbers are handled as stored, from 0, and only ChannelCaption shifts them for display.
 */
#include "player/track_header_rules.h"

#include "core/layer_tracks.h"
#include "core/song.h"

namespace tv {
namespace {

// The checked access throws std::out_of_range for a track number beyond the table.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo.at(size_t(track));
}

// Track numbers start at 1, so 0 can stand for no selection.
int FirstSelectedTrack() {
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (Track(t).Selected) return t;
    return 0;
}

} // namespace

ChannelMenuState ChannelMenuFor(int track) {
    ChannelMenuState st;
    st.Enabled.fill(true);
    const TrackInfoRec& ti = Track(track);
    const int own = ti.MidiChnl;
    for (int t = 1; t <= Song().NumMidiTracks; ++t) {
        const int c = Track(t).MidiChnl;
        // Channels used by other MIDI tracks are blocked, except the track's own: it stays
        // selectable even when shared. Channels from 32 up have no menu item.
        if (t != track && c >= 0 && c < 32 && c != own) st.Enabled[size_t(c)] = false;
    }
    // A track with notes needs a channel to sound, so "None" is offered only to one without notes.
    st.NoneEnabled = ti.NumNotes == 0;
    st.Marked = own;
    return st;
}

std::string ChannelCaption(int chnl, bool oneBased) {
    return std::to_string(chnl + (oneBased ? 1 : 0));
}

std::string PercussionChangeQuestion(int oldChnl, int newChnl, bool oneBased) {
    const bool oldDrums = IsDrumChannel(oldChnl), newDrums = IsDrumChannel(newChnl);
    const std::string o = ChannelCaption(oldChnl, oneBased), n = ChannelCaption(newChnl, oneBased);
    if (oldDrums && !newDrums)
        return "Warning: The original channel " + o + " is a percussion channel and the new " +
               "channel " + n + " is a melodic channel. Are you sure?";
    if (!oldDrums && newDrums)
        return "Warning: The new channel " + n + " is a percussion channel and the original " +
               "channel " + o + " is a melodic channel. Are you sure?";
    return {};
}

BankMenuState BankMenuFor(bool liveRunning) {
    // Both items are disabled during live playing.
    if (liveRunning) return {};
    bool anyIgnores = false;
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (Track(t).Selected && Track(t).IgnoreBanks) anyIgnores = true;
    // Exactly one item is enabled: a single selected track that ignores banks is enough to offer
    // enabling, and with no such track, disabling is offered.
    return {!anyIgnores, anyIgnores};
}

std::vector<int> TracksForBankChoice(bool ignore) {
    const int first = FirstSelectedTrack();
    const int chnl = first ? Track(first).MidiChnl : -1;
    std::vector<int> tracks;
    if (IsDrumChannel(chnl)) return tracks;
    for (int t = 1; t <= Song().NumTracks; ++t) {
        const TrackInfoRec& ti = Track(t);
        // Other selected tracks join whatever their melodic channel, but unselected ones join only
        // through the first selected track's channel. Tracks already in the wanted state are left
        // out.
        if ((ti.Selected || ti.MidiChnl == chnl) && !IsDrumChannel(ti.MidiChnl) &&
            ti.IgnoreBanks != ignore)
            tracks.push_back(t);
    }
    return tracks;
}

ReportedChange ApplyReportedController(int track, int controller, int value, int bankController) {
    ReportedChange change;
    if (track < 1 || track > Song().NumTracks) return change;
    TrackInfoRec& ti = Track(track);
    if (controller == 0 || controller == 32) {
        // Controllers 0 and 32 can both arrive; the one the engine does not use for banks must not
        // alter DefBank.
        if (controller != bankController) return change;
        change.Cell = ReportedCell::Bank;
        for (int t = 1; t <= Song().NumTracks; ++t) {
            TrackInfoRec& other = Track(t);
            // The index check comes first, because currProg is no valid index when Progs is empty.
            const bool hasBank =
                other.currProg < other.Progs.size() && other.Progs[other.currProg].Sf2 != nullptr;
            // A bank belongs to the channel, so all its tracks follow, except those that play an
            // instrument or a port, or that ignore banks.
            if (!other.VSTInstrument && other.MidiChnl == ti.MidiChnl && !other.IgnoreBanks &&
                other.MidiOutPort == 0 && hasBank) {
                other.DefBank = uint8_t(value);
                change.Tracks.push_back(t);
            }
        }
    } else if (controller == 7) {
        ti.DefVol = uint16_t(value);
        change = {ReportedCell::Volume, {track}};
    } else if (controller == 8 || controller == 10) {
        // The controller's centre 64 becomes 0, 0 becomes -64 and 127 becomes 63.
        ti.DefPan = int8_t(value - 64);
        change = {ReportedCell::Pan, {track}};
    }
    return change;
}

} // namespace tv
