// Which track's note lies under a point of the piano roll: the edited track's notes are drawn
// on top and win; of the other tracks the first in track order.
#pragma once
#include <cstdint>

namespace tv {

struct SongGlobals;

// The track of the note sounding key at tick (a note of length 0 covers its own tick); 0 when
// no shown note lies there. Other tracks count only when all tracks are shown.
int NoteTrackAt(const SongGlobals& song, int32_t tick, int key, int editTrack, bool allTracks);

} // namespace tv
