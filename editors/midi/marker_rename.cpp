/*
 * Renames a marker in the list and, where it came from a meta event, in the text pool.
 */
#include "editors/midi/marker_rename.h"

#include "core/song.h"
#include "core/track_data.h"
#include "editors/midi/midi_edit_model.h"
#include "platform/text_codec.h"

namespace tv {

bool RenameMarker(MidiEditModel& model, int ix, const std::string& name, int32_t when) {
    auto& markers = Song().Markers;
    if (ix < 0 || size_t(ix) >= markers.size() || !markers[size_t(ix)]) return false;
    TMarker& marker = *markers[size_t(ix)];
    marker.Txt = std::string(TrimControls(name));
    // The marker already has its new name here, so a missing track or song object still counts as
    // success.
    if (marker.TypeOf != mrtMetaEvent || !model.ValidTrack(marker.Track) || !Song().MidiIO)
        return true;
    for (const TrackDataRec& e : Song().TrackInfo[marker.Track].Data)
        if (e.When == when && e.Ctrl == kMeta && e.Note == 6) {
            // The text goes to the pool entry the event points at; the event itself stays
            // unchanged.
            Song().MidiIO->SetMessage(e.Pointr, marker.Txt);
            break;
        }
    return true;
}

} // namespace tv
