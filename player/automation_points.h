// The rules of recorded master-volume and speed-factor automation points: a point is appended
// only for a tick later than the last one and a changed value; a volume automation built by
// hand starts with the bars' positions at tick 0 and is dropped when nothing was added.
#pragma once
#include "core/song_settings.h"

namespace tv {

// Appends (tick, value) when the list is empty or its last point is earlier with another value.
bool AppendVolumePoint(TAutoList& list, int32_t tick, int32_t position);
bool AppendSpeedPoint(TAutoList& list, int32_t tick, float factor);

// A new list with its first point at tick 0.
void StartVolumeList(TAutoList& list, int32_t position);
void StartSpeedList(TAutoList& list, float factor);

// "Done with the new automation": lists holding only their first point are emptied. True when
// points remain.
bool FinishBuiltAutomation(TAutoList& left, TAutoList& right);

} // namespace tv
