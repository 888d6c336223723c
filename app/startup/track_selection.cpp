/*
 * Maps grid rows to tracks by searching the song's TrackInfo for a matching GridRow, with no index
 * kept beside it. The functions read the shared Song() at each call, so the answers follow its
 * current track counts and rows.
 */
#include "app/startup/track_selection.h"

#include "core/song.h"

#include <algorithm>

namespace tv {

namespace {

int TrackInRow(int row, int lastTrack) {
    SongGlobals& s = Song();
    // Keeps the index within the table's last track used here, 255. If several tracks had the same
    // row, the lowest number would win.
    lastTrack = std::min(lastTrack, 255);
    for (int t = 1; t <= lastTrack; ++t)
        if (s.TrackInfo[t].GridRow == row) return t;
    return -1;
}

} // namespace

int GetFocusedTrack(GridFocus& grid) {
    if (Song().NumTracks <= 0) return 0;
    // On the header row the last remembered track still counts as focused, and Tag stays
    // unchanged.
    if (grid.Row <= 0) return grid.Tag;
    const int track = TrackInRow(grid.Row, Song().NumTracks);
    if (track < 0) return 0;
    grid.Tag = track;
    return track;
}

int GetRowForTrack(int track) {
    if (track < 1 || track > 255) return 0;
    return Song().TrackInfo[track].GridRow;
}

int GetTrackForRow(int row) {
    if (Song().NumTracks <= 0 || row <= 0) return -1;
    return TrackInRow(row, Song().NumTracks);
}

int GetSelectedTrack(const GridFocus& grid) {
    return TrackInRow(grid.Row, Song().NumMidiTracks);
}

int IsTrackSelected(int track, const GridFocus& grid) {
    if (track < 1 || track > 255) return -1;
    TrackInfoRec& t = Song().TrackInfo[track];
    if (t.Selected) return t.GridRow;
    if (t.GridRow == grid.Row) {
        // The query has a side effect: the focused track is marked, so it stays selected after the
        // focus moves to another row.
        t.Selected = true;
        return t.GridRow;
    }
    return -1;
}

void SelectAllTracks() {
    const int last = std::min(Song().NumTracks, 255);
    for (int t = 1; t <= last; ++t)
        Song().TrackInfo[t].Selected = true;
}

} // namespace tv
