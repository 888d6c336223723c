// The controller lane's gestures without windows: a drawn line's points, the span a gesture
// covers, the events a drawing makes after thinning, and the changes to the track (velocities
// set, the lane's events of the span removed with their program entries, the new events
// inserted), each one undo step; the span selection and the numbered events of the lane.
#pragma once
#include "editors/midi/controller_lane_kinds.h"
#include "editors/midi/midi_edit_model.h"

#include <optional>
#include <string>
#include <vector>

namespace tv {

// Draw types in the order of their list; the program lane's "New" is Line.
enum class LaneDraw { Line = 0, Curve = 1, Erase = 2, Copy = 3, Selection = 4 };

struct LanePoint {
    int X = 0, Y = 0;
    bool operator==(const LanePoint&) const = default;
};

// A drawn point as it is kept: x not negative, y at most LowestPointY.
LanePoint KeptPoint(LanePoint p, int laneHeight);
// The points of a straight line by steps of 1/64 pixel (the larger of |dx| and |dy| steps),
// consecutive points of the same row collapsed; a line left with one point gets the end x as a
// second one; a click without movement gives one point. Either direction gives the same points,
// in the order drawn.
std::vector<LanePoint> LinePoints(LanePoint from, LanePoint to, int laneHeight);

// The x range a gesture covers, from its left end (included) to its right end (excluded).
struct LaneSpan {
    int Left = 0, Right = 0;
    bool RightToLeft = false;
    bool Holds(int x) const { return x >= Left && x < Right; }
};
LaneSpan SpanOf(const std::vector<LanePoint>& points);

// The events a Line or Curve makes on the lane, left end first: a point within 2 pixels (the
// larger of |dx| and |dy|) of the previous created one is skipped, except the first point and
// the final point of a right-to-left gesture; a point on the previous created tick always is.
TrackEvents ThinnedEvents(const std::vector<LanePoint>& points, int kind, int chosenNote, int track,
                          int laneHeight, const LaneAxis& axis);

struct LaneGesture {
    int Track = 0;
    int Kind = kLaneController + 7;
    int ChosenNote = -1; // velocity and aftertouch: -1 for "All"
    LaneDraw Draw = LaneDraw::Line;
    std::vector<LanePoint> Points; // as drawn
    int LaneHeight = 128;
    LaneAxis Axis;
    // Program lane and bank selects: the program or value chosen for the click; none when the
    // choice was cancelled.
    std::optional<int> ChosenValue;
};

// A finished Line, Curve or Erase: one undo step, then the velocity lane's notes take the
// drawn values, or the lane's events in the span go and the drawn (or chosen) events come in;
// the track is analysed and the MIDI data count as changed. False when refused or nothing
// changed.
bool ApplyLaneGesture(MidiEditModel& model, const LaneGesture& gesture);
// A switch controller's press: one event, value 0 ("OFF") or 127 ("ON"), after an undo step.
bool InsertSwitch(MidiEditModel& model, int track, int kind, bool on, int32_t when);

// Every event of the track unselected, then the lane's events with x in [x0, x1) (either
// order) selected. The count and the index of the last selected event (-1 for none).
struct LaneSelection {
    int Count = 0;
    int LastIndex = -1;
};
LaneSelection SelectLaneSpan(TrackEvents& data, int kind, int chosenNote, int x0, int x1,
                             const LaneAxis& axis);
// "Selected %d events", with " to copy" when asked.
std::string SelectedText(int count, bool toCopy);

// The lane's events of the track and the tick of the k-th (1-based).
int CountLaneEvents(const TrackEvents& data, int kind, int chosenNote);
std::optional<int32_t> LaneEventTick(const TrackEvents& data, int kind, int chosenNote, int k);
// "[1 event]" or "[%d events]".
std::string LaneCountText(int count);

} // namespace tv
