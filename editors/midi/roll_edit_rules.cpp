/*
 * Translates between roll pixels and ticks or keys for hit tests, drags and selection, using the
 * shared coordinate helpers. Grid snapping is built on one floor division, so new, moved and
 * resized notes follow the same arithmetic. The selection functions work directly on the events'
 * Selected flags.
 */
#include "editors/midi/roll_edit_rules.h"

#include "editors/midi/piano_roll_coords.h"
#include "platform/format.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

int Round(double v) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // C++ division truncates towards zero, so a negative inexact quotient needs one less: -7 / 4
    // is -1, but the floor is -2.
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

std::optional<NoteSpot> NoteAtPoint(const TrackDataRec& ev, int x, int y, float ppt,
                                    int keyHeight) {
    if (keyHeight <= 0 || ppt <= 0) return std::nullopt;
    const int key = KeyAtY(y, keyHeight);
    if (key < 0 || ev.Ctrl != kNoteOn || ev.NLength <= 0) return std::nullopt;
    NoteSpot spot;
    spot.Left = TickToMouseX(ev.When, ppt);
    if (spot.Left < 0) return std::nullopt;
    spot.Top = RowCentre(ev.Note, keyHeight);
    // Added in 64 bits, since start plus length can exceed the int32_t range.
    spot.Right = TickToMouseX(int64_t(ev.When) + ev.NLength, ppt);
    // Both edge pixels belong to the note.
    if (x < spot.Left || x > spot.Right || key != ev.Note) return std::nullopt;
    return spot;
}

int FirstNoteAtPoint(const TrackEvents& data, int x, int y, float ppt, int keyHeight,
                     NoteSpot* spot) {
    // Only notes on the pointed key can hit: the cheap key test skips the coordinate work.
    const int key = KeyAtY(y, keyHeight);
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i].Note != key || data[i].Ctrl != kNoteOn) continue;
        if (const std::optional<NoteSpot> hit = NoteAtPoint(data[i], x, y, ppt, keyHeight)) {
            if (spot) *spot = *hit;
            return int(i);
        }
    }
    return -1;
}

int32_t SnapDown(int32_t tick, int32_t grid) {
    // Without a grid the tick is only kept from going negative.
    if (grid <= 0) return std::max(tick, 0);
    // With grid 120, tick 250 gives 240, and any negative tick gives 0.
    return int32_t(std::max<int64_t>(0, FloorDiv(tick, grid) * grid));
}

int32_t SnapUp(int32_t tick, int32_t grid) {
    if (grid <= 0) return std::max(tick, 0);
    // Negating before and after the floor rounds up: with grid 120, 241 becomes 360 while 240
    // stays.
    const int64_t up = -FloorDiv(-int64_t(tick), grid) * grid;
    // The upper limit is the largest multiple of grid that fits, so even a capped result lies on
    // the grid.
    return int32_t(std::clamp<int64_t>(up, 0, INT32_MAX - INT32_MAX % grid));
}

int32_t NewNoteLength(int ppqn, int divisor, bool dot, int otherPercent) {
    int64_t length = 4 * int64_t(ppqn);
    // At 480 PPQN, a dotted note with divisor 4 goes 1920, 2880, 720; 50 percent then makes it
    // 360. Fractions of a tick are dropped at each division.
    if (dot) length = length * 3 / 2;
    if (divisor > 1) length /= divisor;
    return int32_t(std::clamp<int64_t>(length * otherPercent / 100, 0, INT32_MAX));
}

int32_t NewNoteTick(int x, float ppt, int32_t grid, bool snap) {
    const int32_t tick = std::max(MouseXToTick(x, ppt), 0);
    return snap ? SnapDown(tick, grid) : tick;
}

int32_t MovedNoteTick(int left, float ppt, int32_t grid, bool snap, int* snappedLeft) {
    int32_t tick = MouseXToTick(left, ppt);
    if (!snap) {
        if (left < 0) left = 0, tick = 0;
    } else {
        tick = SnapUp(tick, grid);
        // The pixel is recomputed from the snapped tick, so the panel shows where the note will
        // land. Without snapping it stays under the mouse.
        left = TickToMouseX(tick, ppt);
    }
    tick = std::max(tick, 0);
    if (snappedLeft) *snappedLeft = std::max(left, 0);
    return tick;
}

int DragKey(int y, int keyHeight) {
    return std::clamp(KeyAtY(y, keyHeight), 0, 127);
}

int32_t ResizedLength(int32_t length0, int dx, float ppt, int32_t when, int32_t grid, bool snap,
                      bool snapEnd) {
    // Dividing by ppt turns dragged pixels into ticks; a ppt of 0 or less leaves the length
    // unchanged.
    int64_t length = int64_t(length0) + (ppt > 0 ? Round(double(dx) / ppt) : 0);
    if (snap) {
        // With when 100, grid 120 and a dragged length of 130, snapping the end moves 230 to 240
        // and gives length 140; snapping the length itself gives 240.
        if (snapEnd)
            length =
                int64_t(SnapUp(int32_t(std::clamp<int64_t>(when + length, 0, INT32_MAX)), grid)) -
                when;
        else
            length = SnapUp(int32_t(std::clamp<int64_t>(length, 0, INT32_MAX)), grid);
    }
    // The minimum is applied after snapping, so a length snapped to 0 becomes 8 even where that is
    // off the grid.
    return int32_t(std::clamp<int64_t>(length, kMinResizedLength, INT32_MAX));
}

int SelectInRect(TrackEvents& data, int x0, int y0, int x1, int y1, float ppt, int keyHeight) {
    const int left = std::min(x0, x1), right = std::max(x0, x1);
    const int top = std::min(y0, y1), bottom = std::max(y0, y1);
    int first = -1;
    for (size_t i = 0; i < data.size(); ++i) {
        TrackDataRec& ev = data[i];
        // Cleared before the tests, so an event skipped by any of them ends up unselected.
        ev.Selected = false;
        const int x = TickToMouseX(ev.When, ppt);
        if (x < 0 || x < left || x > right) continue;
        // Other events, and notes of length 0, are chosen by their x alone.
        if (ev.Ctrl == kNoteOn && ev.NLength >= 1) {
            const int centre = RowCentre(ev.Note, keyHeight);
            if (centre < top || centre > bottom) continue;
        }
        ev.Selected = true;
        if (first < 0) first = int(i);
    }
    return first;
}

void ToggleSelectAll(TrackEvents& data) {
    const bool all =
        std::all_of(data.begin(), data.end(), [](const TrackDataRec& e) { return e.Selected; });
    for (TrackDataRec& e : data)
        e.Selected = !all;
}

SelectionCounts CountSelected(const TrackEvents& data, int currentCtrlCode) {
    SelectionCounts c;
    for (const TrackDataRec& e : data) {
        if (!e.Selected) continue;
        // The mask drops the low four bits, so a status byte with a channel in it is still
        // recognised.
        switch (e.Ctrl & 0xF0) {
        case kNoteOn:
            ++c.Notes;
            break;
        case kKeyPressure:
            ++c.Aftertouch;
            break;
        case kController:
            ++c.Controllers;
            // A subset of Controllers, which is why Others() does not add it.
            if (e.Note + 100 == currentCtrlCode) ++c.CurrentController;
            break;
        case kProgramChange:
            ++c.Programs;
            break;
        case kChannelPressure:
            ++c.ChannelPressure;
            break;
        case kPitchBend:
            ++c.PitchWheel;
            break;
        default:
            break; // meta and system events are counted nowhere
        }
    }
    return c;
}

std::string SelectionText(const SelectionCounts& counts) {
    if (!counts.Any()) return "Nothing selected";
    std::string text = Format("%d notes selected", counts.Notes);
    if (counts.Others() > 0) text += Format(" (and %d other events)", counts.Others());
    return text;
}

int ClearSelection(TrackEvents& data) {
    int first = -1;
    // The loop runs on after the first note is found, because every flag has to be cleared.
    for (size_t i = 0; i < data.size(); ++i) {
        data[i].Selected = false;
        if (first < 0 && data[i].Ctrl == kNoteOn) first = int(i);
    }
    return first;
}

} // namespace tv
