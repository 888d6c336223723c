// Polyphonic key pressure of a render: a new pressure value becomes a glide of the key's
// gain entry when a note of that key sounds, and the glide advances after each block piece.
#pragma once
#include "engine/channel_state.h"
#include "engine/render/play_notes.h"

#include <array>
#include <functional>

namespace tv::engine {

// Step size of a key-pressure glide.
constexpr float kAftertouchStep = 0.001f;

// Key pressure value (0..127) for key on chnl. The gain target is value² / 127²; it glides in
// steps of kAftertouchStep when noteSounds(chnl, key) says a note of that key is playing,
// otherwise (or for a change of at most two steps) it jumps.
void ChangeAftertouch(ChannelState& state, int chnl, int key, int value,
                      const std::function<bool(int chnl, int key)>& noteSounds);

// Whether a worker holds a note of key on chnl that has render data.
bool KeySounds(PlayNotesWorkers& workers, int chnl, int key);

// Advances every gliding key-pressure entry of the channels marked in channels by one piece of
// pieceFrames frames; an entry whose remaining steps fit into the piece lands on its target
// and stops.
void UpdateAfterTouch(ChannelState& state, int pieceFrames,
                      const std::array<bool, kNumChannels>& channels);

} // namespace tv::engine
