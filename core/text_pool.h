// Links between the text pool and the events that own its entries.
#pragma once
#include "core/song_records.h"

#include <cstdint>
#include <vector>

namespace tv {

class TMidiIO;
struct TPoolText;

// The event's Pointr indexes the text pool (texts, markers, sequence numbers stored as text,
// sequencer-specific data that is not a chord).
bool HoldsPoolText(const TrackDataRec& ev);

// Points every TextMessages entry at the event of tracks 1..lastTrack that holds its index
// (texts, markers, sequence numbers stored as text, sequencer-specific data), and every
// LyricsText entry at its text's event. Call after the tracks' Data arrays were rebuilt;
// entries without an event keep no object.
void RepointTextPool(TMidiIO& io, int lastTrack);

// The text and lyric pool entries that name events of one track, remembered by the events'
// text-pool index before the track's array changes, and pointed at the events' new places
// afterwards (the karaoke layout follows LyricsText objects).
class TrackPoolLinks {
public:
    TrackPoolLinks(TMidiIO& io, const TrackEvents& data);
    // Entries whose event is gone keep no object.
    void Follow(TrackEvents& data);

private:
    struct Link {
        std::vector<TPoolText>* Pool;
        size_t Entry;
        uint32_t Pointr;
    };
    std::vector<Link> links_;
};

} // namespace tv
