// The player piano's key arrays, shared without a lock: the follow thread records which track
// holds each key and how many notes hold it, reading which tracks are shown; the window copies
// the holders when it refreshes. Relaxed atomics: each value stands alone.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>

namespace tv {

struct PlayerPianoKeys {
    static constexpr int kKeys = 128;

    std::array<std::atomic<uint8_t>, kKeys> LiveNotes1{}; // track holding each key, 0 = up
    std::array<std::atomic<uint8_t>, kKeys> LiveNotesNumOn{};
    std::array<std::atomic<bool>, 256> Tracks{}; // [1..255]: the track is shown

    // A note of a shown track starts or ends on a key (the follow thread's calls); true when
    // the key changed. A key the track already lights ignores another note on; a key that is
    // up ignores a note off.
    bool NoteOn(int track, int key);
    bool NoteOff(int track, int key);
    // Every key up.
    void AllUp();
    // The keys held now, each by the track of its note (0 up): keys of tracks not shown are up.
    void Show(const std::array<uint8_t, kKeys>& holders);
};

} // namespace tv
