/*
 * Builds the single song object on first use and resets its track records and marker list.
 */
#include "core/song.h"

#include <string>

namespace tv {

SongGlobals& Song() {
    static SongGlobals song;
    return song;
}

void DefaultTrack(int track) {
    // Throws std::out_of_range outside 0..255.
    TrackInfoRec& t = Song().TrackInfo.at(static_cast<size_t>(track));
    t = TrackInfoRec{};
    t.TrName = "Track " + std::to_string(track);
    t.MidiChnl = t.DefMidiChnl = -1;
    t.OrigTrack = static_cast<uint16_t>(track);
}

void EmptyMarkerList() {
    Song().Markers.clear();
}

} // namespace tv
