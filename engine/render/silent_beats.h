// Metronome clicks only in empty bars: marks the beat events of the merged list that must not
// click.
#pragma once
#include "core/track_data.h"

#include <cstdint>
#include <span>

namespace tv::engine {

// Status of the render's beat events in the merged list.
constexpr uint8_t kBeatEvent = 245;

// Beats at or after lastNoteTick and every beat of a bar that holds a note-on are Silent.
// firstOnly: from the first silent beat on every later beat is silent too, so only the empty
// bars before the first notes click.
void MarkSilentBeats(std::span<TrackDataRec* const> events, int32_t lastNoteTick, bool firstOnly);

} // namespace tv::engine
