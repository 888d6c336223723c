// The event-list benchmarks' song: one track of 200,000 events (or as many as asked; PPQN 480),
// notes a sixteenth apart over keys keys from 40, each overlapping the next, with a controller
// after every fourth.
#pragma once
#include "core/song.h"

#include <memory>

namespace tv::bench {

inline constexpr int kEventListEvents = 200000;

inline void FillEventListTrack(int keys, int events = kEventListEvents) {
    SongGlobals& song = Song();
    for (int t = 1; t <= 255; ++t)
        DefaultTrack(t);
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->PPQN = 480;
    song.NumMidiTracks = song.NumTracks = 1;
    TrackInfoRec& ti = song.TrackInfo[1];
    ti.MidiChnl = ti.DefMidiChnl = 0;
    ti.Data.reserve(size_t(events));
    for (int i = 0; int(ti.Data.size()) < events; ++i) {
        TrackDataRec e;
        e.When = i * 120;
        e.Trck = 1;
        e.Ctrl = kNoteOn;
        e.Note = uint8_t(40 + i % keys);
        e.Vel = 100;
        e.NLength = 200; // overlaps the next note
        ti.Data.push_back(e);
        if (i % 4 == 3 && int(ti.Data.size()) < events) {
            e.Ctrl = kController;
            e.Note = 7;
            e.NLength = 0;
            ti.Data.push_back(e);
        }
    }
}

} // namespace tv::bench
