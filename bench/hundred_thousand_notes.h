// The note views' benchmark song: 16 tracks of 6 250 eighth notes each (100 000 notes) at PPQN
// 480 in 4/4, keys spread over five octaves.
#pragma once
#include "core/song.h"
#include "core/track_data.h"

#include <memory>

namespace tv::bench {

inline void FillHundredThousandNotes(SongGlobals& song) {
    song.MidiIO = std::make_unique<TMidiIO>();
    TMidiIO& io = *song.MidiIO;
    io.PPQN = 480;
    io.BarSize = io.BeatSize = 4;
    song.NumMidiTracks = song.NumTracks = 16;
    for (int t = 1; t <= 16; ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        track.Data.clear();
        for (int n = 0; n < 6250; ++n) {
            TrackDataRec e;
            e.When = n * 240;
            e.Ctrl = kNoteOn;
            e.Note = uint8_t(36 + (n * 7 + t * 3) % 60);
            e.NLength = 200;
            track.Data.push_back(e);
        }
        track.NumNotes = 6250;
    }
    io.lastNoteEnd = io.FullStopWhen = 6250 * 240;
}

} // namespace tv::bench
