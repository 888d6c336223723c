// Inserting events into a track's time-ordered event array: a new event goes behind every
// event at its tick or earlier, so events of one tick keep the order they arrived in.
#pragma once
#include "core/song_records.h"

namespace tv {

// Inserts one event behind the last event whose tick is not greater than its own; returns its
// index.
size_t InsertInTimeOrder(TrackEvents& data, const TrackDataRec& event);
// Inserts every added event (time-ordered) as InsertInTimeOrder would one by one, in one pass.
void MergeInTimeOrder(TrackEvents& data, const TrackEvents& added);

} // namespace tv
