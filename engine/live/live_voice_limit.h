// The live engine's voice limit: at a note start the oldest note of the same key gives way when
// the limit is exceeded; every block the quiet released voices are culled by their mean level.
#pragma once
#include "core/track_data.h"
#include "engine/render/play_notes.h"

#include <array>

namespace tv::engine {

// Bounds of the level buckets, loudest first: a voice below 12 counts in all six.
inline constexpr std::array<float, 6> kLiveLevelBounds = {400, 200, 100, 50, 25, 12};

// The bound of the first bucket, from the quietest up, that holds more voices than excess;
// -1 when none does.
float LiveCullThreshold(const std::array<int, 6>& buckets, int excess);

// Before newNote (voices built, not yet adopted) sounds: when all voices with its own exceed
// voiceLimit, the oldest sounding note of the same key is freed at once (no release).
void CheckVoiceLimit(PlayNotesWorkers& workers, const TrackDataRec& newNote, int voiceLimit);

// Every block of blockFrames frames: counts the voices (stereo counts twice); with a limit
// (>= 0) the released voices' level sums become mean levels and, when a bucket holds more
// voices than the count exceeds the limit by, the released voices below its bound are freed.
// Every level sum starts again. Returns the count after culling.
int CheckNumVoices(PlayNotesWorkers& workers, int voiceLimit, int blockFrames);

} // namespace tv::engine
