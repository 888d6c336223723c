// The song length in seconds from the tempo events, used when no Synth Rack supplies it.
#include "core/core_hooks.h"
#include "core/song.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tv {

// Adds up the stretches between tempo changes, starting at 500000 microseconds per quarter note.
// With PPQN 480, 960 ticks at that tempo give 960 * 500000 / 480000000 = 1 second.
float TempoMapSongLengthSec() {
    SongGlobals& song = Song();
    const TMidiIO* io = song.MidiIO.get();
    if (!io || io->PPQN <= 0) return 0;
    std::vector<std::pair<int32_t, int32_t>> tempi;
    for (int t = 1; t <= std::min(song.NumMidiTracks, 255); ++t)
        for (const TrackDataRec& ev : song.TrackInfo[static_cast<size_t>(t)].Data)
            if (ev.Ctrl == kMeta && ev.Note == 0x51 && ev.Tempo > 0)
                tempi.emplace_back(ev.When, ev.Tempo);
    // Events were gathered track by track, so they need sorting by tick. Stability keeps track
    // order within a tick, and the last tempo there wins because the others span no ticks.
    std::stable_sort(tempi.begin(), tempi.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const double ticksToSec = 1.0 / (1e6 * io->PPQN);
    double seconds = 0;
    int64_t tick = 0;
    int64_t tempo = 500000;
    const int64_t stop = io->FullStopWhen;
    for (const auto& [when, value] : tempi) {
        // A tempo at or behind the end cannot affect the length.
        if (when >= stop) break;
        if (when > tick) {
            seconds += static_cast<double>(when - tick) * static_cast<double>(tempo) * ticksToSec;
            tick = when;
        }
        tempo = value;
    }
    if (stop > tick)
        seconds += static_cast<double>(stop - tick) * static_cast<double>(tempo) * ticksToSec;
    return static_cast<float>(seconds);
}

} // namespace tv
