/*
 * Copies the tempo events out of tracks 2 and up, erases them there, and merges them by tick into
 * track 1, whose events must already be in tick order.
 */
#include "core/tempo_move.h"

#include "core/song.h"

#include <algorithm>

namespace tv {
namespace {

bool IsTempo(const TrackDataRec& ev) {
    return ev.Ctrl == kMeta && ev.Note == 0x51;
}

} // namespace

void MoveTempoChangesToTrackOne() {
    auto& song = Song();
    if (song.NumMidiTracks < 2) return;
    TrackEvents moved;
    for (int t = 2; t <= song.NumMidiTracks; ++t) {
        auto& data = song.TrackInfo[static_cast<size_t>(t)].Data;
        for (const auto& ev : data)
            if (IsTempo(ev)) moved.push_back(ev);
        std::erase_if(data, IsTempo);
    }
    // With nothing to move, track 1 keeps its array and pointers into it stay valid.
    if (moved.empty()) return;
    // Inserting one by one after the events of equal tick is a stable merge.
    std::stable_sort(moved.begin(), moved.end(),
                     [](const TrackDataRec& a, const TrackDataRec& b) { return a.When < b.When; });
    auto& first = song.TrackInfo[1].Data;
    TrackEvents merged;
    merged.reserve(first.size() + moved.size());
    size_t i = 0;
    for (const auto& tempo : moved) {
        while (i < first.size() && first[i].When <= tempo.When)
            merged.push_back(first[i++]);
        // Compares with the last merged event, whether it came from track 1 or was just moved, so
        // neighbouring equal copies collapse into one.
        if (!merged.empty() && merged.back() == tempo) continue;
        merged.push_back(tempo);
    }
    merged.insert(merged.end(), first.begin() + static_cast<std::ptrdiff_t>(i), first.end());
    first = std::move(merged);
}

} // namespace tv
