// The piano roll's mouse-editing rules without windows: which note lies under a point, where a
// new, moved or resized note lands on the grid, what a selection rectangle takes, and the
// selection summary of the "Copy / Paste" page. Pixels are roll pixels (scroll included).
#pragma once
#include "core/song_records.h"

#include <optional>
#include <string>
#include <vector>

namespace tv {

// The roll's tool modes, in the order of their buttons.
enum class RollTool { Select, Erase, NewNote, SelectNotes, MoveNote };

// A note's place in the roll: its row's centre line and its left and right pixel.
struct NoteSpot {
    int Top = 0, Left = 0, Right = 0;
};

// Whether the point lies on the note event (a note of length above 0 at or right of x 0).
std::optional<NoteSpot> NoteAtPoint(const TrackDataRec& ev, int x, int y, float ppt, int keyHeight);
// The first event of the track under the point; -1 for none.
int FirstNoteAtPoint(const TrackEvents& data, int x, int y, float ppt, int keyHeight,
                     NoteSpot* spot);

// The largest multiple of grid at or below tick, and the smallest at or after it (0..).
int32_t SnapDown(int32_t tick, int32_t grid);
int32_t SnapUp(int32_t tick, int32_t grid);

// A new note's length: a whole note (x 1.5 with "Dot") divided by the length button's divisor
// (1, 2, 3, 4, 6, 8, 12, 16, 32), scaled by otherPercent for "Other note length...".
int32_t NewNoteLength(int ppqn, int divisor, bool dot, int otherPercent);
// A new note's tick for a press at x: snapped down to the grid unless snap is off.
int32_t NewNoteTick(int x, float ppt, int32_t grid, bool snap);

// A moved note's start for the panel's left pixel: snapped up to the grid, never negative.
// The panel's left pixel follows in *left.
int32_t MovedNoteTick(int left, float ppt, int32_t grid, bool snap, int* snappedLeft);
// The key under y, kept in 0..127.
int DragKey(int y, int keyHeight);

// A resized note's length: length0 plus the drag, snapped (its end instead with snapEnd), at
// least 8 ticks.
int32_t ResizedLength(int32_t length0, int dx, float ppt, int32_t when, int32_t grid, bool snap,
                      bool snapEnd);
inline constexpr int32_t kMinResizedLength = 8;

// A selection rectangle (any corner order) at release: every event of the track is unselected,
// then selected when its x lies in the x range and, for a note, its row centre in the y range.
// The first selected event's index, -1 for none.
int SelectInRect(TrackEvents& data, int x0, int y0, int x1, int y1, float ppt, int keyHeight);

// "Select All": every event selected, or none when all already were.
void ToggleSelectAll(TrackEvents& data);

// The selected events per kind; currentCtrlCode is the controller lane's current controller
// (100 + controller number for a controller).
struct SelectionCounts {
    int Notes = 0, Aftertouch = 0, Controllers = 0, Programs = 0, ChannelPressure = 0,
        PitchWheel = 0, CurrentController = 0;
    int Others() const {
        return Aftertouch + Controllers + Programs + ChannelPressure + PitchWheel;
    }
    bool Any() const { return Notes + Others() > 0; }
};
SelectionCounts CountSelected(const TrackEvents& data, int currentCtrlCode);
// "Nothing selected", or "%d notes selected" with " (and %d other events)".
std::string SelectionText(const SelectionCounts& counts);

// Clears every Selected flag; the index of the track's first note (-1 for none).
int ClearSelection(TrackEvents& data);

} // namespace tv
