// The arithmetic of presses and drags on the roll's marker ruler: the tick and beat under the
// mouse, the proposal for a new marker, and where the play range's ends go when one end is set
// (alone or with the other end following by the same distance).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tv {

class TMidiIO;

// A ruler point: its tick, bar, beat and tick within the beat, and the tick of its beat start.
struct RulerPoint {
    int32_t Tick = 0;
    int32_t Bar = 1, Beat = 1, TickInBeat = 0;
    int32_t BeatStart = 0;
};

// The tick under ruler x (round((x + hpos) / quartWidth * ppqn)).
int32_t RulerTick(int x, int hpos, int quartWidth, int ppqn);
// The point under ruler x; none without a resolution, a bar size or a zoom.
std::optional<RulerPoint> RulerPointAt(const TMidiIO& io, int x, int hpos, int quartWidth);
// "Bar: %d, Beat: %d, Tick: %d".
std::string RulerStatusText(const RulerPoint& point);

// The input box of a new marker at a beat start.
struct MarkerProposal {
    std::string Caption, Prompt, Name;
};
MarkerProposal NewMarkerProposal(int32_t beatStart, int32_t bar, size_t markerCount);

// A bar and beat the range edits get.
struct RangeEdge {
    int32_t Bar = 1, Beat = 1;
    bool operator==(const RangeEdge&) const = default;
};
// The edges a set range end gives: the end that was set and, when both move, the other one.
struct RangeEdges {
    std::optional<RangeEdge> Start, Stop;
    int32_t StartTick = 0, StopTick = 0; // the ticks of the edges given
};
// The range's current ends; a stop of 0 means the song's end.
struct RangeEnds {
    int32_t Start = 0, Stop = 0;
    int32_t SongEnd = 0;
};
// One end of the range set to tick t; with both the other end moves by the same distance. A
// stop never passes the song's end; a start below 0 becomes 0 at bar 1, beat 1.
RangeEdges SetRangeEnd(const TMidiIO& io, bool start, int32_t t, bool both, const RangeEnds& now);

} // namespace tv
