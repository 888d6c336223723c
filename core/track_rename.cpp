/*
 * Tells which revert choices a track can offer and applies a rename to the track table. The two
 * checks only read the table, while ApplyTrackRename settles the final text, stores it and reports
 * through its result flags which data the caller must treat as changed.
 */
#include "core/track_rename.h"

#include "core/song.h"
#include "core/time_ordered_insert.h"

#include <algorithm>

namespace tv {
namespace {

constexpr uint8_t kTrackNameMeta = 3;

TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

bool InTable(int track) {
    return track >= 1 && track <= Song().NumTracks && track < int(Song().TrackInfo.size());
}

bool IsMidiTrack(int track) {
    return track >= 1 && track <= Song().NumMidiTracks;
}

// Any track-name event counts, whatever its tick, so a rename adds no second one.
bool HasNameEvent(const TrackEvents& data) {
    return std::any_of(data.begin(), data.end(), [](const TrackDataRec& e) {
        return e.Ctrl == kMeta && e.Note == kTrackNameMeta;
    });
}

} // namespace

bool CanRevertTrackName(int track) {
    // The range test comes first because Track indexes the table unchecked.
    if (!InTable(track) || !IsMidiTrack(track)) return false;
    const TrackInfoRec& ti = Track(track);
    return ti.ParentTrack == 0 && ti.TrName != ti.TrName0;
}

bool CanRevertAllTrackNames(int track) {
    if (!InTable(track) || Track(track).ParentTrack != 0) return false;
    for (int t = 1; t <= Song().NumMidiTracks; ++t)
        if (t != track && Track(t).TrName != Track(t).TrName0) return true;
    return false;
}

TrackRenameResult ApplyTrackRename(int track, const TrackRenameChoice& choice) {
    TrackRenameResult result;
    if (!InTable(track)) return result;
    TrackInfoRec& ti = Track(track);
    // Copied before the reverts, since reverting all tracks overwrites TrName and the comparison
    // below needs the earlier name.
    const std::string old = ti.TrName;
    std::string text = choice.Text;
    if (ti.ParentTrack == 0) {
        if (choice.RevertOne) {
            text = ti.TrName0;
            result.Reverted = true;
        }
        if (choice.RevertAll) {
            for (int t = 1; t <= Song().NumMidiTracks; ++t)
                Track(t).TrName = Track(t).TrName0;
            // Replaces the typed text, which would otherwise be stored over the restored name. It
            // also covers a track above the MIDI tracks, which the loop does not reach.
            text = ti.TrName0;
            result.Reverted = true;
        }
    }
    // A revert of all tracks may already have given this track its original name.
    if (text == old) return result;
    ti.TrName = text;
    result.Renamed = true;
    if (!IsMidiTrack(track)) {
        result.LayerRenamed = true;
        return result;
    }
    result.MidiTrackRenamed = true;
    if (result.Reverted || HasNameEvent(ti.Data)) return result;
    TrackDataRec name;
    name.Ctrl = kMeta;
    name.Note = kTrackNameMeta;
    name.Chnl = ti.DefMidiChnl;
    name.Trck = uint16_t(track);
    InsertInTimeOrder(ti.Data, name);
    result.NameEventInserted = true;
    return result;
}

} // namespace tv
