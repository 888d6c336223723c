// The multi-track copy window's selection: the rows and ticks a rubber band covers, the
// events chosen inside them (their Selected flags), and the "From tracks:" counts per track.
#pragma once
#include "editors/midi/copy_event_kinds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class TMidiIO;

// One line of "From tracks:": a selected track, its selected events and notes, and whether
// the user left it ticked.
struct FrameTrack {
    int Track = 0;
    int Events = 0;
    int Notes = 0;
    bool Ticked = false;
};

struct CopySelection {
    int track1 = 0, track2 = 0;     // first and last track, 1-based
    int32_t Time1 = 0, Time2 = 0;   // ticks, Time2 excluded
    std::vector<FrameTrack> Tracks; // k = 0 for track1; empty when nothing is selected
    // Events of the ticked tracks.
    int SelectedCount() const;
    // Notes of the ticked tracks.
    int SelectedNotes() const;
    // The line of track k ("%.2d (%d events, %d notes)").
    std::string TrackText(size_t k) const;
    const FrameTrack* Item(int track) const;
};

// A rubber band as the mouse left it: start corner in content pixels and signed size.
struct RubberBand {
    int StartX = 0, StartY = 0;
    int Width = 0, Height = 0;
};
// The rows and ticks a band covers: |Height| / rowHeight rows downward from the row where it
// began, ticks from its left edge. None for a band under 10 pixels wide or one row high.
std::optional<CopySelection> SelectionOfBand(const RubberBand& band, int rowHeight,
                                             double tickWidth);
// The band's height while the mouse is at y: to the last row's bottom when below it, else
// whole rows.
int BandHeight(int y, int startY, int rows, int rowHeight);
// x moved back to the start of its beat (x > 0 only).
int SnapToBeat(const TMidiIO& io, int x, double tickWidth);

// Selects in tracks track1..track2 the notes starting in [Time1, Time2), grows Time2 to the
// last of their ends, and with allShownEvents every other event of a shown kind in the range
// (kinds outside the list always); fills Tracks when anything was selected.
void SelectEventsInFrame(CopySelection& sel, const EventKindShow& show, bool allShownEvents);
// Clears the Selected flag of every event of every track.
void ClearSelectedFlags();

} // namespace tv
