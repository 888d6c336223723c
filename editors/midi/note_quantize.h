// Quantizing a track's notes: starts moved onto a grid and lengths resized to the nearest
// straight, dotted or triplet length, with triplet chains of three notes kept as triplets.
#pragma once
#include "core/song_records.h"

#include <array>
#include <cstdint>

namespace tv {

class MidiEditModel;

// Which way an off-grid note goes: to the grid line before it, after it, or the nearer one.
enum class SnapDirection { Forward, Backward, Closest };

struct QuantizeOptions {
    int32_t Resolution = 0; // grid in ticks
    bool AllNotes = true;   // else the selected notes only
    bool MoveNotes = true;
    SnapDirection Direction = SnapDirection::Forward;
    bool ResizeNotes = true;
};

// The length tables at a resolution: entry k is the seed shifted right by k + 1, the seed being
// 8 x PPQN (straight), 16 x PPQN div 3 (triplet) and 12 x PPQN (dotted). 32 bits, as files
// allow resolutions whose whole notes do not fit in 16.
struct StaffLengths {
    std::array<int32_t, 9> Straight{}, Triplet{}, Dotted{};
};
StaffLengths InitStaffData(int32_t ppqn);

// The nearer of the doublings of start around len (ties take the longer) in best; the
// distance to it. A start below 1 counts as 1.
int32_t GetClosestLength(int32_t start, int32_t len, int32_t& best);

// Quantizes the chosen notes of the events (in tick order, left in tick order); true when any
// note was moved or resized.
bool QuantizeEvents(TrackEvents& data, int32_t ppqn, const QuantizeOptions& options);

enum class QuantizeResult { Refused, Unchanged, Changed };
// "Apply": one undo step, the notes quantized, the track analysed, the MIDI data changed. With
// nothing changed the message "No events were changed" and the step goes again.
QuantizeResult QuantizeTrack(MidiEditModel& model, int track, const QuantizeOptions& options);

} // namespace tv
