// The keys the song render holds down after its last block, each with the track of its note
// (0: up), for the player piano. The render thread writes them after every block; the window
// thread reads them at its frames. Relaxed atomics: each key stands alone.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tv {
struct TrackDataRec;
}

namespace tv::engine {

using KeysHeldArray = std::array<std::atomic<uint8_t>, 128>;
KeysHeldArray& KeysHeld();

// Publishes the keys of the sounding notes whose keys are still down.
void PublishKeysHeld(const std::vector<TrackDataRec*>& sounding);

} // namespace tv::engine
