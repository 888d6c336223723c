// "Merge": the tracks of one MIDI channel become one new track. Their events are taken in tick
// order (the lower track first on equal ticks) and an event equal in every field to one already
// taken is dropped.
#pragma once
#include "core/song_records.h"

#include <string>
#include <vector>

namespace tv {

// Tracks 1..NumTracks on the channel, in ascending order.
std::vector<int> TracksOnChannel(int channel);
// The merge list's item of a track: "number: name".
std::string MergeItemText(int track);

// The events of the lists merged by tick (ties: the earlier list first), each distinct event
// once.
TrackEvents CombineTracks(const std::vector<const TrackEvents*>& tracks);

// Numbers of tracks after a new entry was put in at n (tracks from n on moved up by one).
std::vector<int> NumbersAfterInsert(const std::vector<int>& tracks, int n);

// Track n takes the merged events of the tracks and their channel; render-only pointers of the
// copies are cleared. The number of events taken.
size_t MergeTracksInto(int n, const std::vector<int>& tracks, int channel);

} // namespace tv
