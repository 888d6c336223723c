/*
 * Feeds the activity display: one queue value per track and call, and a decaying gauge.
 */
#include "player/track_activity.h"

#include "core/song.h"

#include <cstdint>

namespace tv {

void TakeTrackActivity() {
    SongGlobals& song = Song();
    for (int t = 1; t <= song.NumTracks; ++t) {
        TrackInfoRec& ti = song.TrackInfo[size_t(t)];
        ti.MaxNotesPlaying0 = 0;
        int32_t notes = 0;
        if (ti.MidiChnl >= 0 && ti.Play && ti.MaxNotesPlaying.Pop(notes))
            ti.MaxNotesPlaying0 = notes;
    }
}

int SlidePolyphony(int slide, int voices) {
    // Truncation lets the gauge reach zero: without voices, 5 falls to 4, 3, 2, 1, 0.
    slide = int(slide * 0.9);
    return voices >= slide ? voices : slide;
}

} // namespace tv
