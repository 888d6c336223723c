/*
 * Walks the MIDI tracks once with a running channel number, skipping tracks without a channel.
 * Tracks on channels 3, -1, 9 and 5 end up on 0, -1, 9 and 10.
 */
#include "core/channel_renumber.h"

#include "core/song.h"

namespace tv {

void RenumberAllChannels(SongGlobals& song) {
    constexpr int kDrums = 9, kLastChannel = 31;
    int next = 0;
    for (int t = 1; t <= song.NumMidiTracks && t < static_cast<int>(song.TrackInfo.size()); ++t) {
        TrackInfoRec& track = song.TrackInfo[static_cast<size_t>(t)];
        if (track.MidiChnl == -1) continue;
        if (track.MidiChnl == kDrums) {
            next = kDrums + 1;
            continue;
        }
        if (next > kLastChannel) break;
        if (track.MidiChnl != next) {
            const auto chnl = static_cast<int8_t>(next);
            track.MidiChnl = track.DefMidiChnl = chnl;
            // Events with a negative channel have none to move and stay as they are.
            for (TrackDataRec& event : track.Data)
                if (event.Chnl >= 0) event.Chnl = chnl;
        }
        ++next;
    }
}

} // namespace tv
