/*
 * Converts ruler positions into ticks, bars and beats, and works out the play range after one end
 * is set. Pixels are scaled by the width of a quarter note, and bar positions come from the song
 * object. Nothing is stored: results are returned for the caller to apply.
 */
#include "editors/midi/marker_ruler.h"

#include "core/midi_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tv {
namespace {

RangeEdge EdgeAt(const TMidiIO& io, int32_t tick) {
    RangeEdge edge;
    int32_t rest = 0;
    io.GetBarBeatTick(tick, edge.Bar, edge.Beat, rest);
    return edge;
}

} // namespace

int32_t RulerTick(int x, int hpos, int quartWidth, int ppqn) {
    if (quartWidth <= 0) return 0;
    // With x 100, hpos 20, a quarter 40 pixels wide and 480 ticks per quarter, 120 / 40 * 480
    // gives tick 1440.
    return int32_t(std::nearbyint(double(x + hpos) / quartWidth * ppqn));
}

std::optional<RulerPoint> RulerPointAt(const TMidiIO& io, int x, int hpos, int quartWidth) {
    if (io.PPQN <= 0 || io.BarSize == 0 || quartWidth <= 0) return std::nullopt;
    RulerPoint point;
    point.Tick = std::max(RulerTick(x, hpos, quartWidth, io.PPQN), 0);
    io.GetBarBeatTick(point.Tick, point.Bar, point.Beat, point.TickInBeat);
    // Tick 1000 lying 40 ticks into its beat gives a beat start of 960.
    point.BeatStart = point.Tick - point.TickInBeat;
    return point;
}

std::string RulerStatusText(const RulerPoint& point) {
    char text[96];
    std::snprintf(text, sizeof text, "Bar: %d, Beat: %d, Tick: %d", point.Bar, point.Beat,
                  point.TickInBeat);
    return text;
}

MarkerProposal NewMarkerProposal(int32_t beatStart, int32_t bar, size_t markerCount) {
    const std::string barText = std::to_string(bar);
    return {"Add marker at " + std::to_string(beatStart) + " in bar " + barText,
            "Give marker a unique name/number",
            "Mark " + std::to_string(markerCount) + " [Bar " + barText + "]"};
}

RangeEdges SetRangeEnd(const TMidiIO& io, bool start, int32_t t, bool both, const RangeEnds& now) {
    const int32_t oldStop = now.Stop != 0 ? now.Stop : now.SongEnd;
    RangeEdges edges;
    const auto setStart = [&](int32_t tick) {
        edges.StartTick = std::max(tick, 0);
        edges.Start = tick < 0 ? RangeEdge{} : EdgeAt(io, tick);
    };
    const auto setStop = [&](int32_t tick) {
        edges.StopTick = std::min(tick, now.SongEnd);
        edges.Stop = EdgeAt(io, edges.StopTick);
    };
    if (start) {
        setStart(t);
        // In a range of 960 to 1920, moving the start to 1440 takes the stop to 2400, or to the
        // song's end if that is earlier.
        if (both) setStop(oldStop + t - now.Start);
    } else {
        setStop(t);
        // The stop must be set first, since the start follows its capped tick. With a range of 960
        // to 1920 and a song end of 2000, a stop of 2400 becomes 2000 and the start moves by 80 to
        // 1040.
        if (both) setStart(now.Start + edges.StopTick - oldStop);
    }
    return edges;
}

} // namespace tv
