// The keys a render reports as held down, each with the track of its note, for the player
// piano: reported with the levels, while playing and while writing a file.
#include "core/song.h"
#include "song_render_fixture.h"

#include <algorithm>

namespace tv::engine {
namespace {

using test::SongRenderTest;
using Keys = std::array<uint8_t, 128>;

class NotesPlayed : public SongRenderTest {};

// Track 1 holds key 60 over the first beats, track 2 key 64 over the next ones: some report
// shows each key with its own track while it is held and the other key up, and the last report
// (after both notes ended) shows every key up.
TEST_F(NotesPlayed, HeldKeysWithTheirTracks) {
    host.Settings.StopAtEnd = true;
    SoundTrack(1, 0);
    SoundTrack(2, 1);
    song.Note(1, 0, 60, 900);
    song.Note(2, 960, 64, 900);
    song.Controller(1, 2880, 7, 100); // a beat after both notes ended
    ASSERT_TRUE(Render());
    const std::vector<Keys> reports = host.KeysPlayed();
    ASSERT_FALSE(reports.empty());
    auto held = [](const Keys& keys) {
        std::vector<std::pair<int, int>> down;
        for (int k = 0; k < 128; ++k)
            if (keys[size_t(k)] != 0) down.emplace_back(k, keys[size_t(k)]);
        return down;
    };
    auto reported = [&](const std::vector<std::pair<int, int>>& want) {
        return std::any_of(reports.begin(), reports.end(),
                           [&](const Keys& keys) { return held(keys) == want; });
    };
    EXPECT_TRUE(reported({{60, 1}}));
    EXPECT_TRUE(reported({{64, 2}}));
    EXPECT_TRUE(held(reports.back()).empty());
}

} // namespace
} // namespace tv::engine
