/*
 * Collects the held keys in a local array and then stores all 128, so a key that stays down never
 * reads as up in between. If two notes hold one key, the later in the list gives the track.
 */
#include "engine/render/keys_held.h"

#include "core/track_data.h"
#include "engine/voice/voice_records.h"

namespace tv::engine {

KeysHeldArray& KeysHeld() {
    static KeysHeldArray keys{};
    return keys;
}

void PublishKeysHeld(const std::vector<TrackDataRec*>& sounding) {
    std::array<uint8_t, 128> held{};
    for (const TrackDataRec* e : sounding)
        if (e && e->E && e->E->WKeyState == KEY_DOWN && !e->E->WTRz.empty() && e->Trck <= 255)
            held[size_t(e->Note & 127)] = uint8_t(e->Trck);
    KeysHeldArray& keys = KeysHeld();
    for (size_t k = 0; k < held.size(); ++k)
        keys[k].store(held[k], std::memory_order_relaxed);
}

} // namespace tv::engine
