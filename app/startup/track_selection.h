// The mapping between tracks and rows of the main window's track grid, the focused and the
// selected track, and "Select all". The grid's current row and its tag (the last focused
// track) are passed in, so the rules run without the window.
#pragma once
#include <cstdint>

namespace tv {

struct GridFocus {
    int32_t Row = 0; // the grid's current row (0 = header)
    int32_t Tag = 0; // the last focused track
};

// The focused track (1-based), 0 when none; remembers it in grid.Tag.
int GetFocusedTrack(GridFocus& grid);
// The track's row (0 for a number that is no track).
int GetRowForTrack(int track);
// The track shown in a row, -1 when none.
int GetTrackForRow(int row);
// The MIDI track (1..NumMidiTracks) in the current row, -1 when none.
int GetSelectedTrack(const GridFocus& grid);
// The track's row when it is selected (the focused row always counts), else -1.
int IsTrackSelected(int track, const GridFocus& grid);
// Marks every track selected.
void SelectAllTracks();

} // namespace tv
