/*
 * Adds text meta events to a track and markers to the song. Both kinds of marker take their text
 * from NextMarkerText; the MIDI kind goes through InsertTextEvent, which pools the text, inserts
 * the event that refers to it and then enters the marker.
 */
#include "editors/midi/event_marker.h"

#include "core/markers.h"
#include "core/song.h"
#include "core/text_pool.h"
#include "editors/midi/midi_edit_model.h"

namespace tv {

std::string NextMarkerText() {
    return "Mark " + std::to_string(Song().Markers.size());
}

int InsertTextEvent(MidiEditModel& model, int track, int32_t when, uint8_t type,
                    const std::string& text, int8_t channel) {
    // Checked before the text is pooled, so a call refused here changes nothing.
    if (!model.ValidTrack(track) || !model.MayEdit()) return -1;
    TMidiIO& io = *Song().MidiIO;
    TrackDataRec ev;
    ev.When = when;
    ev.Ctrl = kMeta;
    ev.Note = type;
    ev.Chnl = channel;
    ev.Trck = uint16_t(track);
    // The event holds the pool's number for the text, not the text, so the pool entry has to exist
    // first.
    ev.Pointr = uint32_t(io.NewMessage(text));
    const int index = model.InsertEvent(track, ev, false);
    if (index < 0) return -1;
    // The new pool entry names its event, as the file reader's entries do.
    RepointTextPool(io, std::min(Song().NumMidiTracks, 255));
    model.MidiChanged(false);
    if (type == 6) AddMarker(text, when, mrtMetaEvent, uint16_t(track));
    return index;
}

bool AddMarkerAtEvent(MidiEditModel& model, int track, int32_t when, bool asMidiData) {
    if (!model.ValidTrack(track)) return false;
    const std::string text = NextMarkerText();
    if (asMidiData)
        return InsertTextEvent(model, track, when, 6, text,
                               int8_t(Song().TrackInfo[size_t(track)].DefMidiChnl)) >= 0;
    AddMarker(text, when, mrtUser, 0);
    // A user marker changes no track, so the arrangement is flagged as changed instead of calling
    // MidiChanged.
    model.Host().Flags->ArrHasChanged();
    return true;
}

} // namespace tv
