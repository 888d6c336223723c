// The song globals: the track table, the song object, the markers and the values that the
// engines and windows share about the current song. Reached through Song().
#pragma once
#include "core/midi_io.h"
#include "core/song_records.h"

#include <array>
#include <memory>
#include <vector>

namespace tv {

struct SongGlobals {
    std::array<TrackInfoRec, 256> TrackInfo; // index 0 is not a track
    int32_t NumMidiTracks = 0;
    int32_t NumTracks = 0;
    std::unique_ptr<TMidiIO> MidiIO;
    std::vector<std::unique_ptr<TMarker>> Markers;
    int32_t CurrentTempo = 500000;
    float SongLengthSec = 0;
    int32_t PlayRangeStart = 0; // 0 = not set
    int32_t PlayRangeStop = 0;
};

SongGlobals& Song();

// Resets one track record to its defaults (name "Track n", no channel, volume 100 ...).
void DefaultTrack(int track);
// Frees every marker and empties the list.
void EmptyMarkerList();

} // namespace tv
