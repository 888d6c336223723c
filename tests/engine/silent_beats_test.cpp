#include "engine/render/silent_beats.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

// A 2/4 song as the merge lays it out: beats (245, bar number in NLength) before the events of
// their tick; `bars` gives one character per bar: 'n' a bar with a note, '.' an empty bar.
struct BeatSong {
    std::deque<TrackDataRec> recs;
    std::vector<TrackDataRec*> events;
    int32_t lastNoteTick = -1;

    explicit BeatSong(const std::string& bars) {
        for (size_t bar = 0; bar < bars.size(); ++bar)
            for (int beat = 0; beat < 2; ++beat) {
                const int32_t tick = int32_t(bar * 2 + beat) * 480;
                TrackDataRec& b = recs.emplace_back();
                b.When = tick;
                b.Ctrl = kBeatEvent;
                b.NLength = int32_t(bar) + 1;
                events.push_back(&b);
                if (beat == 1 && bars[bar] == 'n') {
                    TrackDataRec& n = recs.emplace_back();
                    n.When = tick;
                    n.Ctrl = kNoteOn;
                    events.push_back(&n);
                    lastNoteTick = tick;
                }
            }
    }
    // One character per beat: 'c' clicks, '-' silent.
    std::string Clicks() const {
        std::string s;
        for (const TrackDataRec* e : events)
            if (e->Ctrl == kBeatEvent) s += e->Silent ? '-' : 'c';
        return s;
    }
};

TEST(MarkSilentBeats, EmptyBarsClick) {
    struct Case {
        std::string bars;
        bool firstOnly;
        std::string want;
    } cases[] = {
        {"..nn.n..", false, "cccc----cc------"}, // beats at or after the last note are silent
        {"..nn.n..", true, "cccc------------"},  // only the leading empty bars
        {"n.n", false, "--cc--"},
        {"n.n", true, "------"},
        {"....", false, "--------"}, // no note at all: nothing clicks
    };
    for (const Case& c : cases) {
        BeatSong song(c.bars);
        MarkSilentBeats(song.events, song.lastNoteTick < 0 ? 0 : song.lastNoteTick, c.firstOnly);
        EXPECT_EQ(song.Clicks(), c.want) << c.bars << (c.firstOnly ? " first only" : "");
    }
}

} // namespace
} // namespace tv::engine
