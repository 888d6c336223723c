// The model half of "Delete track": the selected tracks go with their layers, the rest close
// up in order. A MIDI track holding tempo or time-signature events is deleted only when the
// caller's question agrees.
#pragma once
#include <functional>

namespace tv {

enum class KeepTempoTrack { Delete, Keep, CancelAll };

struct TrackDeletion {
    bool Cancelled = false;   // nothing was deleted
    bool Deleted = false;     // at least one track went
    bool MidiChanged = false; // a MIDI track (not an audio track) went
};

extern const char* const kTempoTrackWarning;

// True when the track's events hold a tempo (0x51) or time-signature (0x58) meta event.
bool HasTempoOrTimeSignature(int track);
// Deletes every selected track and every layer of a selected track; ask is asked for each
// selected MIDI track with tempo or time-signature events. freeTrack is called for each
// deleted track (by its old number) before it goes. Tracks after the table's new end are
// default tracks.
TrackDeletion DeleteSelectedTracks(const std::function<KeepTempoTrack(int track)>& ask,
                                   const std::function<void(int track)>& freeTrack);

} // namespace tv
