// Song markers: insertion into the global marker list (core/song.h).
#pragma once
#include "core/song_records.h"

#include <cstdint>
#include <string>

namespace tv {

// Adds a marker with the trimmed text: before the first marker with a later tick when
// "Sort markers automatically" is on, else at the end; then tells the marker lists.
void AddMarker(const std::string& txt, int32_t when, TMarkerTypes typeOf, uint16_t track);

} // namespace tv
