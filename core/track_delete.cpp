/*
 * Removes the selected tracks from the song's track table and closes the gaps.
 * DeleteSelectedTracks extends the selection to layers, collects the answers, moves the kept
 * records to a side list, resets the old slots and moves the records back under their new numbers.
 */
#include "core/track_delete.h"

#include "core/layer_tracks.h"
#include "core/song.h"

#include <vector>

namespace tv {

const char* const kTempoTrackWarning =
    "The track seems to contain information about Tempo or Time Signature and should probably "
    "NOT be deleted now. Are you absolutely sure you want to do it? There is no UNDO.";

namespace {

constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSignature = 0x58;

TrackInfoRec& Track(int track) {
    return Song().TrackInfo.at(size_t(track));
}

bool IsLayer(const TrackInfoRec& ti) {
    return ti.ParentTrack != 0;
}

} // namespace

// Ctrl has to be tested as well, because Note also holds keys and controllers: 0x51 in a note
// event is just key 81.
bool HasTempoOrTimeSignature(int track) {
    for (const TrackDataRec& ev : Track(track).Data)
        if (ev.Ctrl == kMeta && (ev.Note == kMetaTempo || ev.Note == kMetaTimeSignature))
            return true;
    return false;
}

TrackDeletion DeleteSelectedTracks(const std::function<KeepTempoTrack(int track)>& ask,
                                   const std::function<void(int track)>& freeTrack) {
    SongGlobals& song = Song();
    const int count = song.NumTracks;
    for (int t = 1; t <= count; ++t) {
        const int parent = Track(t).ParentTrack;
        if (IsLayer(Track(t)) && parent >= 1 && parent <= count && Track(parent).Selected)
            Track(t).Selected = true;
    }
    // Decide first, so that a Cancel leaves every track as it was.
    std::vector<bool> deleted(size_t(count) + 1, false);
    for (int t = 1; t <= count; ++t) {
        if (!Track(t).Selected) continue;
        if (!IsLayer(Track(t)) && HasTempoOrTimeSignature(t)) {
            const KeepTempoTrack answer = ask(t);
            if (answer == KeepTempoTrack::CancelAll) return {.Cancelled = true};
            if (answer == KeepTempoTrack::Keep) continue;
        }
        deleted[size_t(t)] = true;
    }
    TrackDeletion result;
    std::vector<TrackInfoRec> kept;
    // Maps old numbers to new ones, 0 for a deleted track. Deleting track 2 of 4 gives 1, 0, 2, 3,
    // so a layer of track 3 then names track 2.
    std::vector<int> newNumber(size_t(count) + 1, 0);
    for (int t = 1; t <= count; ++t) {
        TrackInfoRec& ti = Track(t);
        if (!deleted[size_t(t)]) {
            newNumber[size_t(t)] = int(kept.size()) + 1;
            kept.push_back(std::move(ti));
            continue;
        }
        result.Deleted = true;
        // Tested before the free calls below, since AudioData decides whether this was a MIDI
        // track.
        if (!IsLayer(ti) && !ti.AudioData) result.MidiChanged = true;
        freeTrack(t);
        FreeAudioData(ti);
    }
    // Must wait until the kept records are moved out, as it resets all old slots; those past the
    // new end stay default.
    for (int t = 1; t <= count; ++t)
        DefaultTrack(t);
    int midiTracks = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        const int t = int(i) + 1;
        TrackInfoRec& ti = Track(t);
        ti = std::move(kept[i]);
        ti.OrigTrack = uint16_t(t);
        // The bound keeps the lookup inside newNumber, which has count + 1 entries; a larger
        // parent number is left as it is.
        if (ti.ParentTrack != 0 && ti.ParentTrack <= count)
            ti.ParentTrack = uint16_t(newNumber[ti.ParentTrack]);
        for (TrackDataRec& ev : ti.Data)
            ev.Trck = uint16_t(t);
        if (ti.ParentTrack == 0 && !ti.AudioData) ++midiTracks;
    }
    song.NumTracks = int(kept.size());
    song.NumMidiTracks = midiTracks;
    return result;
}

} // namespace tv
