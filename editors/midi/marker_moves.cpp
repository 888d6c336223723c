/*
 * Changes song markers and, for those read from a track, the meta event behind them. A move finds
 * the marker, moves its event if it has one, then updates the list entry, so that a refused edit
 * leaves both as they were. The change flag that is set depends on the marker's type, and the
 * observers hear of the change once the list has its final order.
 */
#include "editors/midi/marker_moves.h"

#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"

#include <algorithm>

namespace tv {
namespace {

// The marker's index: ix itself, or for ix < 0 the first marker at oldWhen; -1 for none.
int MarkerIndex(int ix, int32_t oldWhen) {
    // With several markers at the same tick, the first in list order is taken.
    const auto& markers = Song().Markers;
    if (ix >= 0) return ix < static_cast<int>(markers.size()) ? ix : -1;
    for (size_t i = 0; i < markers.size(); ++i)
        if (markers[i]->When == oldWhen) return static_cast<int>(i);
    return -1;
}

// Other markers move in the list alone and need no permission to edit the tracks.
bool MovesEvent(const TMarker& m) {
    return m.TypeOf == mrtMetaEvent && m.Track >= 1;
}

// The first marker meta event at tick `when` of the track; -1 for none.
int MarkerEvent(int track, int32_t when) {
    const TrackEvents& data = Song().TrackInfo[static_cast<size_t>(track)].Data;
    for (size_t i = 0; i < data.size(); ++i)
        if (data[i].When == when && data[i].Ctrl == kMeta && data[i].Note == 6)
            return static_cast<int>(i);
    return -1;
}

void MoveInList(MidiEditModel& model, TMarker& marker, int32_t newWhen) {
    marker.When = newWhen;
    // The list holds pointers, so sorting reorders those and the marker reference stays good for
    // the type tests below.
    if (Options().SortMarkersAutomatically)
        std::stable_sort(Song().Markers.begin(), Song().Markers.end(),
                         [](const auto& a, const auto& b) { return a->When < b->When; });
    if (marker.TypeOf == mrtMetaEvent)
        model.MidiChanged(false);
    else if (marker.TypeOf == mrtUser)
        model.Host().Flags->ArrHasChanged();
    Hooks().Views.Markers.Moved();
}

} // namespace

bool MoveMarker(MidiEditModel& model, int ix, int32_t newWhen, int32_t oldWhen) {
    const int index = MarkerIndex(ix, oldWhen);
    if (index < 0) return false;
    TMarker& marker = *Song().Markers[static_cast<size_t>(index)];
    if (MovesEvent(marker)) {
        if (!model.ValidTrack(marker.Track) || !model.MayEdit()) return false;
        // The event is looked up by oldWhen even when ix names the marker, so the caller must pass
        // the tick the event still has. If none is found, the marker moves alone.
        const int ev = MarkerEvent(marker.Track, oldWhen);
        if (ev >= 0) {
            Song().TrackInfo[marker.Track].Data[static_cast<size_t>(ev)].When = newWhen;
            model.RepositionEvent(marker.Track, ev, false);
        }
    }
    MoveInList(model, marker, newWhen);
    return true;
}

bool MoveMarkerEntry(MidiEditModel& model, int ix, int32_t newWhen, int32_t oldWhen) {
    const int index = MarkerIndex(ix, oldWhen);
    if (index < 0) return false;
    // No track data is touched here, so there is no check for a running render or live input.
    MoveInList(model, *Song().Markers[static_cast<size_t>(index)], newWhen);
    return true;
}

bool RemoveMarker(MidiEditModel& model, int ix) {
    auto& markers = Song().Markers;
    if (ix < 0 || ix >= static_cast<int>(markers.size())) return false;
    // The type is read before the erase because it decides which change flag is set; markers of
    // other types are refused.
    const TMarkerTypes type = markers[static_cast<size_t>(ix)]->TypeOf;
    if (type != mrtMetaEvent && type != mrtUser) return false;
    if (type == mrtMetaEvent)
        model.MidiChanged(false);
    else
        model.Host().Flags->ArrHasChanged();
    markers.erase(markers.begin() + ix);
    // Observers get the index the marker had, after it has left the list.
    Hooks().Views.Markers.Removed(static_cast<size_t>(ix));
    return true;
}

} // namespace tv
