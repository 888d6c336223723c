// The song's initial silence: whole beats of silence before the song for playback. Changing it
// moves every event of the song, so the song object's silence always says how far the events
// stand from where the MIDI file has them (the writers subtract it again).
#pragma once
#include <cstdint>

namespace tv {

struct SongGlobals;

enum class SilenceChange { Unchanged, Moved, Refused };

struct SilenceMove {
    SilenceChange Result = SilenceChange::Unchanged;
    int32_t Delta = 0; // ticks every event moved by
};

// Sets the silence to beats (rounded): every event and the play-range marks above 0 move by the
// difference to the song's current silence and the tracks are analysed again. Refused (nothing
// moves, the beats option keeps its old value) when a tick would leave 32 bits.
SilenceMove SetInitialSilence(SongGlobals& song, double beats);

// "Apply": the events keep their place as song data; the silence becomes 0 without moving them.
void ApplyInitialSilence(SongGlobals& song);

} // namespace tv
