// Where the MIDI fade-out starts: the beat whose time span holds the song's end (or the play
// range's stop) minus the fade length, and the fade's length in sample frames.
#pragma once
#include "player/beat_time_table.h"

#include <cstdint>

namespace tv {

struct FadeOutPosition {
    uint32_t BBTPos = 0;                 // tick of the beat where the fade starts (0 = the start)
    uint32_t MidiFadeOutSamples = 0;     // length of the fade (0 = none)
    int32_t Bar = 0, Beat = 0, Tick = 0; // the three position fields
};

// FadeOutSec2BBT: without a length the fields show the song's end (or the stop mark); with one
// longer than the time up to the end they show 1, 1, 0 and the fade spans everything.
FadeOutPosition FadeOutSec2BBT(double fadeSec, int samplesPerSec, SongGlobals& song,
                               BeatTimeTable& table, float speedFactor);

} // namespace tv
