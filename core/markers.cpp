/*
 * Inserts a marker into the song's global list, which owns it, and then notifies the marker
 * observers.
 */
#include "core/markers.h"

#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/song.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <memory>

namespace tv {

void AddMarker(const std::string& txt, int32_t when, TMarkerTypes typeOf, uint16_t track) {
    auto marker = std::make_unique<TMarker>();
    marker->When = when;
    marker->Track = track;
    marker->TypeOf = typeOf;
    marker->Txt = std::string(TrimControls(txt)); // as the marker lists show them
    auto& markers = Song().Markers;
    auto pos = markers.end();
    // Searching for a strictly later tick puts a new marker behind those with the same tick: 480
    // goes between 480 and 960.
    if (Options().SortMarkersAutomatically)
        pos = std::find_if(markers.begin(), markers.end(),
                           [when](const std::unique_ptr<TMarker>& m) { return m->When > when; });
    const TMarker& added = **markers.insert(pos, std::move(marker));
    Hooks().Views.Markers.Added(added);
}

} // namespace tv
