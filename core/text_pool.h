// Links between the text pool and the events that own its entries.
#pragma once

namespace tv {

class TMidiIO;
struct TrackDataRec;

// The event's Pointr indexes the text pool (texts, markers, sequence numbers stored as text,
// sequencer-specific data that is not a chord).
bool HoldsPoolText(const TrackDataRec& ev);

// Points every TextMessages entry at the event of tracks 1..lastTrack that holds its index
// (texts, markers, sequence numbers stored as text, sequencer-specific data). Call after the
// tracks' Data arrays were rebuilt; entries without an event keep no object.
void RepointTextPool(TMidiIO& io, int lastTrack);

} // namespace tv
