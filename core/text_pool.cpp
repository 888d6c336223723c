/*
 * Keeps the object pointers of the text and lyric pools aimed at track events, which can move when
 * a track's array is rebuilt. RepointTextPool recomputes the links from the Pointr indexes, while
 * TrackPoolLinks records one track's links before a change and restores them afterwards.
 */
#include "core/text_pool.h"

#include "core/song.h"

#include <functional>
#include <unordered_map>

namespace tv {

bool HoldsPoolText(const TrackDataRec& ev) {
    if (ev.Ctrl != kMeta) return false;
    if (ev.Note == 0) return ev.Vel == 1;    // a sequence number stored as text
    if (ev.Note == 0x7F) return ev.Vel == 0; // sequencer data that is not a chord
    return ev.Note <= 9 && ev.Note != 3;     // texts; the name lives in TrName
}

void RepointTextPool(TMidiIO& io, int lastTrack) {
    // Clearing first keeps entries whose event is gone from holding a stale pointer.
    for (auto& entry : io.TextMessages)
        entry.Object = nullptr;
    for (int t = 1; t <= lastTrack && t < static_cast<int>(Song().TrackInfo.size()); ++t)
        for (auto& ev : Song().TrackInfo[static_cast<size_t>(t)].Data)
            if (HoldsPoolText(ev) && ev.Pointr < io.TextMessages.size())
                io.TextMessages[ev.Pointr].Object = &ev;
    // The karaoke entries name the same events as their texts.
    for (auto& lyric : io.LyricsText)
        lyric.Object = lyric.TextIndex < io.TextMessages.size()
                           ? io.TextMessages[lyric.TextIndex].Object
                           : nullptr;
}

// Must run while data still has its old storage, since Pointr is read through the pools' pointers.
TrackPoolLinks::TrackPoolLinks(TMidiIO& io, const TrackEvents& data) {
    if (data.empty()) return;
    const TrackDataRec* begin = data.data();
    const TrackDataRec* end = begin + data.size();
    for (TPoolTexts* pool : {&io.TextMessages, &io.LyricsText})
        for (size_t i = 0; i < pool->size(); ++i) {
            const TrackDataRec* ev = (*pool)[i].Object;
            // An entry may point into another track's array; std::less orders unrelated pointers,
            // which plain < does not guarantee.
            if (ev && std::less_equal<>()(begin, ev) && std::less<>()(ev, end))
                links_.push_back({pool, i, ev->Pointr});
        }
}

void TrackPoolLinks::Follow(TrackEvents& data) {
    if (links_.empty()) return;
    std::unordered_map<uint32_t, TrackDataRec*> byPointr;
    // emplace keeps the first event when several share a Pointr.
    for (TrackDataRec& ev : data)
        if (HoldsPoolText(ev)) byPointr.emplace(ev.Pointr, &ev);
    for (const Link& link : links_) {
        const auto it = byPointr.find(link.Pointr);
        (*link.Pool)[link.Entry].Object = it == byPointr.end() ? nullptr : it->second;
    }
}

} // namespace tv
