// The keys a render holds down, each with the track of its note, for the player piano: published
// after every block, also while writing a file.
#include "core/song.h"
#include "engine/render/keys_held.h"
#include "song_render_fixture.h"

#include <algorithm>
#include <mutex>

namespace tv::engine {
namespace {

using test::SongRenderTest;
using Held = std::vector<std::pair<int, int>>; // key and track

class KeysHeldTest : public SongRenderTest {};

// Track 1 holds key 60 over the first beats, track 2 key 64 over the next ones: at some beat
// each key shows with its own track and the other key up, and after both notes ended every key
// is up.
TEST_F(KeysHeldTest, HeldKeysWithTheirTracks) {
    host.Settings.StopAtEnd = true;
    SoundTrack(1, 0);
    SoundTrack(2, 1);
    song.Note(1, 0, 60, 900);
    song.Note(2, 960, 64, 900);
    song.Controller(1, 2880, 7, 100); // a beat after both notes ended
    std::mutex mutex;
    std::vector<Held> atBeats;
    host.OnEvent = [&](const test::HostEvent& e) {
        if (e.What != test::HostEvent::Beat) return;
        Held held;
        for (int k = 0; k < 128; ++k)
            if (const int track = KeysHeld()[size_t(k)].load(); track != 0)
                held.emplace_back(k, track);
        std::lock_guard lock(mutex);
        atBeats.push_back(held);
    };
    ASSERT_TRUE(Render());
    host.OnEvent = nullptr;
    std::lock_guard lock(mutex);
    ASSERT_FALSE(atBeats.empty());
    auto seen = [&](const Held& want) {
        return std::find(atBeats.begin(), atBeats.end(), want) != atBeats.end();
    };
    EXPECT_TRUE(seen({{60, 1}}));
    EXPECT_TRUE(seen({{64, 2}}));
    EXPECT_TRUE(atBeats.back().empty());
}

} // namespace
} // namespace tv::engine
