// The player piano's key arrays as the follow thread lights and releases them.
#include "player/player_piano_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

// Plays short scripts of note-on and note-off calls on a fresh PlayerPianoKeys per case and checks
// the returned changed flag, the key's holder and its count after each step. The count rises once
// per track, not once per note on, so a single note off releases a key its track struck twice.
TEST(PlayerPianoKeys, NotesLightAndReleaseKeysOfShownTracksOnce) {
    struct Step {
        bool on;
        int track, key;
        bool changed;
        int holder, count; // of the key afterwards
    };
    struct Case {
        std::string name;
        std::vector<Step> steps;
    } cases[] = {
        {"on then off", {{true, 1, 60, true, 1, 1}, {false, 1, 60, true, 0, 0}}},
        {"a second note on of the lit key's track",
         {{true, 1, 60, true, 1, 1}, {true, 1, 60, false, 1, 1}, {false, 1, 60, true, 0, 0}}},
        {"a note off of a key that is up", {{false, 1, 60, false, 0, 0}}},
        {"two tracks hold the key",
         {{true, 1, 60, true, 1, 1},
          {true, 2, 60, true, 2, 2},
          {false, 1, 60, true, 2, 1},
          {false, 2, 60, true, 0, 0}}},
        {"a track not shown", {{true, 3, 60, false, 0, 0}, {false, 3, 60, false, 0, 0}}},
        {"outside the keyboard", {{true, 1, 128, false, 0, 0}, {true, 0, 60, false, 0, 0}}},
    };
    for (const Case& c : cases) {
        PlayerPianoKeys keys;
        keys.Tracks[1] = keys.Tracks[2] = true;
        for (const Step& s : c.steps) {
            const bool changed = s.on ? keys.NoteOn(s.track, s.key) : keys.NoteOff(s.track, s.key);
            EXPECT_EQ(changed, s.changed) << c.name;
            // Key 128 is read back as entry 127, which must still be 0: a refused note may not
            // land on the top key either.
            const size_t k = size_t(std::min(s.key, 127));
            EXPECT_EQ(keys.LiveNotes1[k], s.holder) << c.name;
            EXPECT_EQ(keys.LiveNotesNumOn[k], s.count) << c.name;
        }
    }
}

} // namespace
} // namespace tv
