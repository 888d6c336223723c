#include "core/markers.h"

#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/song.h"

#include <algorithm>
#include <memory>

namespace tv {
namespace {

std::string Trim(const std::string& s) {
    // Blanks and control characters at both ends, as the marker lists show them.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

} // namespace

void AddMarker(const std::string& txt, int32_t when, TMarkerTypes typeOf, uint16_t track) {
    auto marker = std::make_unique<TMarker>();
    marker->When = when;
    marker->Track = track;
    marker->TypeOf = typeOf;
    marker->Txt = Trim(txt);
    auto& markers = Song().Markers;
    auto pos = markers.end();
    if (Options().SortMarkersAutomatically)
        pos = std::find_if(markers.begin(), markers.end(),
                           [when](const std::unique_ptr<TMarker>& m) { return m->When > when; });
    const TMarker& added = **markers.insert(pos, std::move(marker));
    Hooks().MarkerAdded(added);
}

} // namespace tv
