// A benchmark song of several MIDI tracks (PPQN 480), each on its own channel: notes a
// sixteenth apart over 40 keys from 40; with controllerEvery n, every n-th event is a
// controller instead.
#pragma once
#include "core/song.h"

#include <memory>

namespace tv::bench {

inline void FillMultiTrackSong(int tracks, int eventsPerTrack, int controllerEvery) {
    SongGlobals& song = Song();
    for (int t = 1; t <= 255; ++t)
        DefaultTrack(t);
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->PPQN = 480;
    song.NumMidiTracks = song.NumTracks = tracks;
    for (int t = 1; t <= tracks; ++t) {
        TrackInfoRec& ti = song.TrackInfo[size_t(t)];
        ti.MidiChnl = ti.DefMidiChnl = int8_t(t - 1);
        ti.Data.reserve(size_t(eventsPerTrack));
        for (int i = 0; i < eventsPerTrack; ++i) {
            TrackDataRec e;
            e.When = i * 120;
            e.Ctrl = controllerEvery > 0 && i % controllerEvery == controllerEvery - 1 ? kController
                                                                                       : kNoteOn;
            e.Chnl = ti.MidiChnl;
            e.Note = uint8_t(40 + i % 40);
            e.Vel = 100;
            e.NLength = e.Ctrl == kNoteOn ? 100 : 0;
            e.Trck = uint16_t(t);
            ti.Data.push_back(e);
        }
    }
}

} // namespace tv::bench
