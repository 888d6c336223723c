/*
 * Finds the track that has a note at a given tick and key. The edited track wins over the others,
 * which are searched in ascending order only on request; 0 means no track.
 */
#include "editors/midi/roll_note_hit.h"

#include "core/song.h"
#include "core/track_data.h"

#include <algorithm>

namespace tv {
namespace {

bool HasNoteAt(const TrackInfoRec& track, int32_t tick, int key) {
    return std::any_of(track.Data.begin(), track.Data.end(), [&](const TrackDataRec& e) {
        // The end tick is exclusive, and a note of length 0 still occupies its own tick.
        return (e.Ctrl & 0xF0) == kNoteOn && e.Note == key && e.When <= tick &&
               tick < e.When + std::max<int32_t>(e.NLength, 1);
    });
}

} // namespace

int NoteTrackAt(const SongGlobals& song, int32_t tick, int key, int editTrack, bool allTracks) {
    // Bounded by the array as well as the track count, so each index used exists.
    const int last = std::min<int>(song.NumMidiTracks, int(song.TrackInfo.size()) - 1);
    if (editTrack >= 1 && editTrack <= last &&
        HasNoteAt(song.TrackInfo[size_t(editTrack)], tick, key))
        return editTrack;
    if (!allTracks) return 0;
    for (int t = 1; t <= last; ++t)
        if (t != editTrack && HasNoteAt(song.TrackInfo[size_t(t)], tick, key)) return t;
    return 0;
}

} // namespace tv
