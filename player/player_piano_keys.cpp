/*
 * Tracks which track lights each piano key and how many notes hold it down. NoteOn and NoteOff
 * change one key at a time, while AllUp and Show overwrite the whole keyboard. Counts are loaded
 * and stored in separate steps, so only one thread may write them at a time.
 */
#include "player/player_piano_keys.h"

namespace tv {
namespace {

// Track 0 is refused because 0 in LiveNotes1 means the key is up.
bool Valid(int track, int key) {
    return track >= 1 && track <= 255 && key >= 0 && key < PlayerPianoKeys::kKeys;
}

} // namespace

bool PlayerPianoKeys::NoteOn(int track, int key) {
    if (!Valid(track, key) || !Tracks[size_t(track)].load(std::memory_order_relaxed)) return false;
    const size_t k = size_t(key);
    if (LiveNotes1[k].load(std::memory_order_relaxed) == track) return false;
    // The latest track takes the key over: track 3, then track 5 on key 60 leaves holder 5 and
    // count 2, so two note offs are needed to free it.
    LiveNotes1[k].store(uint8_t(track), std::memory_order_relaxed);
    const uint8_t on = LiveNotesNumOn[k].load(std::memory_order_relaxed);
    if (on < 255) LiveNotesNumOn[k].store(uint8_t(on + 1), std::memory_order_relaxed);
    return true;
}

bool PlayerPianoKeys::NoteOff(int track, int key) {
    if (!Valid(track, key) || !Tracks[size_t(track)].load(std::memory_order_relaxed)) return false;
    const size_t k = size_t(key);
    const uint8_t on = LiveNotesNumOn[k].load(std::memory_order_relaxed);
    if (LiveNotes1[k].load(std::memory_order_relaxed) == 0 || on == 0) return false;
    LiveNotesNumOn[k].store(uint8_t(on - 1), std::memory_order_relaxed);
    if (on == 1) LiveNotes1[k].store(0, std::memory_order_relaxed);
    return true;
}

void PlayerPianoKeys::AllUp() {
    for (int k = 0; k < kKeys; ++k) {
        LiveNotes1[size_t(k)].store(0, std::memory_order_relaxed);
        LiveNotesNumOn[size_t(k)].store(0, std::memory_order_relaxed);
    }
}

void PlayerPianoKeys::Show(const std::array<uint8_t, kKeys>& holders) {
    for (size_t k = 0; k < size_t(kKeys); ++k) {
        const uint8_t track = holders[k];
        const bool shown = track != 0 && Tracks[track].load(std::memory_order_relaxed);
        LiveNotes1[k].store(shown ? track : 0, std::memory_order_relaxed);
        // A count of 1 lets a single NoteOff release the key.
        LiveNotesNumOn[k].store(shown ? 1 : 0, std::memory_order_relaxed);
    }
}

} // namespace tv
