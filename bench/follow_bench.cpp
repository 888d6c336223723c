// The follow thread's cycle on a list of 1,000 notes due at once (each cycle walks them all
// again after a seek to 0), its cycle with nothing due, and CreateLyrics over 5,000 syllables.
#include "core/midi_io.h"
#include "editors/midi/lyrics_layout.h"
#include "engine/render/follow_core.h"
#include "engine/render/merged_list.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

namespace {

using namespace tv;
using namespace tv::engine;

// Does nothing but count, so the figures show the cost of the core's walk and its calls rather
// than work in the sink.
struct CountingSink : FollowSink {
    int64_t reports = 0;
    void KeyNote(int, int, bool) override { ++reports; }
    void EventWalked(const TrackDataRec&) override { ++reports; }
    void Position(int32_t) override { ++reports; }
};

// The events point into records, which is a deque because its elements keep their addresses while
// it grows at the end. The list must outlive a core that uses its song, and a copy would still
// point into the source's records.
struct FollowList {
    std::deque<TrackDataRec> records;
    std::vector<TrackDataRec*> events;
    explicit FollowList(int due) {
        for (int i = 0; i < due; ++i) {
            TrackDataRec& e = records.emplace_back();
            e.When = i;
            // Records are one tick apart. Record 0 is a note-on for key 40 on track 1, record 1 a
            // note-off for key 41 on track 2.
            e.Ctrl = i % 2 ? uint8_t(kNoteOff) : kNoteOn;
            e.Note = uint8_t(40 + i % 40);
            e.Trck = uint16_t(1 + i % 8);
            events.push_back(&e);
        }
        TrackDataRec& end = records.emplace_back();
        // The end mark lies at the same tick as FullStopWhen, far behind the 1,920 ticks that the
        // cycle with due events covers.
        end.When = 10000000;
        end.Ctrl = kEndMark;
        events.push_back(&end);
    }
    FollowSong Song() const {
        FollowSong s;
        s.Events = events;
        s.SampleRate = 48000;
        s.NumTracks = 8;
        s.FullStopWhen = 10000000;
        return s;
    }
};

void BM_FollowCycleWith1000DueEvents(benchmark::State& state) {
    FollowList list(1000);
    CountingSink sink;
    FollowCore core(list.Song(), sink);
    core.Start(0);
    for (auto _ : state) {
        // Without going back to 0, the next cycle would be given the same frame count and find
        // nothing new due.
        core.Reposition(0, 500000, 0);
        core.Cycle(96000); // two seconds at 500000 and 480: 1,920 ticks, all 1,000 due
        benchmark::DoNotOptimize(sink.reports);
    }
}
BENCHMARK(BM_FollowCycleWith1000DueEvents)->Unit(benchmark::kMicrosecond);

void BM_FollowIdleCycle(benchmark::State& state) {
    FollowList list(0);
    CountingSink sink;
    FollowCore core(list.Song(), sink);
    core.Start(0);
    uint64_t frames = 0;
    for (auto _ : state) {
        frames += 720; // 15 ms
        benchmark::DoNotOptimize(core.Cycle(frames));
    }
}
BENCHMARK(BM_FollowIdleCycle);

void BM_CreateLyrics5000Syllables(benchmark::State& state) {
    TMidiIO io;
    io.LyricsNote = 5;
    // A deque again, since LyricsText stores the address of each event while more are added.
    std::deque<TrackDataRec> events;
    for (int i = 0; i < 5000; ++i) {
        TrackDataRec& e = events.emplace_back();
        e.When = 120 * (i + 1);
        e.Ctrl = kMeta;
        e.Note = 5;
        // In every 16 syllables, number 0 is "/Sing", numbers 7 and 15 are "la" with one
        // backslash, and the rest are "la ". The two conditions never meet, as a multiple of 16
        // leaves 0 when divided by 8.
        io.LyricsText.push_back({i % 8 == 7 ? "la\\" : i % 16 == 0 ? "/Sing" : "la ", &e, 0});
    }
    // One chord to eight syllables, up to tick 575,100 where the syllables run to 600,000. The
    // offset of 60 keeps chords off the syllables' ticks, which are multiples of 120.
    for (int i = 0; i < 600; ++i)
        io.Chords.push_back({"Am7", 960 * i + 60, 0, false});
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateLyrics(io, 40, 96).Items.size());
}
BENCHMARK(BM_CreateLyrics5000Syllables)->Unit(benchmark::kMillisecond);

} // namespace
