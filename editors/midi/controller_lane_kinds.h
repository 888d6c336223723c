// What the controller lane shows: its kinds (program changes, channel pressure, pitch wheel,
// aftertouch of one note, tempo, note velocities, controller 100 + n), which events belong to
// a kind and the value an event has on it, and the lane's vertical scale.
#pragma once
#include "core/track_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

enum LaneKind : int {
    kLaneProgram = 0,
    kLanePressure = 1,
    kLanePitch = 2,
    kLaneAftertouch = 3,
    kLaneTempo = 4,
    kLaneVelocity = 5,
    kLaneController = 100, // + controller number
};

inline constexpr int32_t kMaxTempo = 16777215; // the 24-bit tempo field of a MIDI file

// The caption of a kind: "MIDI: Program change" ... or "%2d: %s" for a controller.
std::string LaneCaption(int kind);
inline bool IsControllerLane(int kind) {
    return kind >= kLaneController && kind < kLaneController + 128;
}
// Hold pedal .. Hold 2 pedal: switches drawn as OFF or ON.
inline bool IsSwitchLane(int kind) {
    return kind >= kLaneController + 64 && kind <= kLaneController + 69;
}
// Program changes and bank selects take their value from a choice, not from a drawing.
inline bool IsChosenValueLane(int kind) {
    return kind == kLaneProgram || kind == kLaneController || kind == kLaneController + 32;
}

// The event belongs to the lane; chosenNote -1 takes every note (velocity, aftertouch).
bool OnLane(const TrackDataRec& ev, int kind, int chosenNote);
// The event's height on the lane, 0..1 (bank selects by their file value).
double LaneFraction(const TrackDataRec& ev, int kind);
// The value shown for the event (pitch -8192..8191, tempo in BPM, else 0..127).
int LaneValue(const TrackDataRec& ev, int kind);

// The lane's vertical scale: usable height h = laneHeight - 4, y 0 at the top. f = (h - y) / h
// kept in 0..1.
double FractionAtY(int y, int laneHeight);
int SevenBitAtY(int y, int laneHeight);
// 0..16383.
int PitchAtY(int y, int laneHeight);
// Microseconds per quarter, at most kMaxTempo.
int32_t TempoAtY(int y, int laneHeight);
// The lowest y a drawn point may take (5 pixels above the bottom edge).
inline int LowestPointY(int laneHeight) {
    return laneHeight - 5;
}
// The y at which a height 0..1 is drawn.
int YAtFraction(double fraction, int laneHeight);

// The label column: values and their heights.
struct LaneLabel {
    int Value = 0;
    double Fraction = 0;
};
std::vector<LaneLabel> LaneLabels(int kind);

// The horizontal axis shared with the roll: a lane x and the roll's scroll position.
struct LaneAxis {
    int HorzPosition = 0;
    int QuartWidth = 32;
    int Ppqn = 96;
    int32_t TickAt(int x) const;
    int XOf(int32_t tick) const;
};

} // namespace tv
