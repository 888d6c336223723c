/*
 * Turns drawn points into changes of a track. ApplyLaneGesture takes the x span from the points
 * and sends the velocity lane to SetVelocities, which alters existing notes. For the other lanes
 * it builds the new events first, pushes an undo step, clears the lane's events in the span and
 * inserts the new ones through the model. An undo step is pushed before the track is touched and
 * removed again when the edit turns out to change nothing. The remaining functions select, count
 * and find the events of a lane, using the same OnLane test as the edits.
 */
#include "editors/midi/controller_lane_edit.h"

#include "core/core_hooks.h"
#include "core/song.h"
#include "editors/midi/track_undo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tv {
namespace {

constexpr int kThinPixels = 2;
constexpr uint8_t kTempoType = 0x51;

// Fills in the status and the fixed fields of a kind; the value itself is set later by SetValue or
// the caller. For program, pressure and tempo events drawn or chosen, Vel keeps firstValue, since
// their value goes into another field.
TrackDataRec Template(int kind, int chosenNote, int track, int firstValue) {
    TrackDataRec ev;
    ev.Trck = uint16_t(track);
    ev.Chnl = -1; // the track's channel, given at insertion (a free one when it has none)
    ev.Vel = uint8_t(std::clamp(firstValue, 1, 127));
    switch (kind) {
    case kLaneProgram:
        ev.Ctrl = kProgramChange;
        break;
    case kLanePressure:
        ev.Ctrl = kChannelPressure;
        break;
    case kLanePitch:
        ev.Ctrl = kPitchBend;
        break;
    case kLaneAftertouch:
        ev.Ctrl = kKeyPressure;
        ev.Note = uint8_t(std::clamp(chosenNote, 0, 127));
        break;
    case kLaneTempo:
        ev.Ctrl = kMeta;
        ev.Note = kTempoType;
        break;
    default:
        ev.Ctrl = kController;
        ev.Note = uint8_t(kind - kLaneController);
        break;
    }
    return ev;
}

// The point's value into the fields the kind uses.
void SetValue(TrackDataRec& ev, int kind, int y, int laneHeight) {
    switch (kind) {
    case kLaneProgram:
    case kLanePressure:
        ev.Note = uint8_t(SevenBitAtY(y, laneHeight));
        break;
    case kLanePitch: {
        // The 14-bit value is split into 7-bit halves, and Pointr holds the offset from the
        // centre: 10000 gives Note 16, Vel 78 and Pointr 1808. Offsets below the centre wrap
        // around in the unsigned field.
        const int v = PitchAtY(y, laneHeight);
        ev.Note = uint8_t(v & 127);
        ev.Vel = uint8_t(v >> 7);
        ev.Pointr = uint32_t(v - 8192);
        break;
    }
    case kLaneTempo:
        ev.Tempo = TempoAtY(y, laneHeight);
        break;
    default:
        ev.Vel = uint8_t(SevenBitAtY(y, laneHeight));
        break;
    }
}

// The points from the left end to the right end.
std::vector<LanePoint> LeftFirst(const std::vector<LanePoint>& points, bool rightToLeft) {
    std::vector<LanePoint> ordered(points);
    if (rightToLeft) std::reverse(ordered.begin(), ordered.end());
    return ordered;
}

// The lane's events of the span go; removed program changes take their program entries along.
size_t RemoveInSpan(TrackInfoRec& ti, int track, const LaneGesture& g, const LaneSpan& span) {
    std::vector<TrackDataRec> programs;
    const size_t before = ti.Data.size();
    // Program changes are copied as they go, because their tick and program are needed afterwards
    // to find the entries in Progs.
    std::erase_if(ti.Data, [&](const TrackDataRec& ev) {
        if (!OnLane(ev, g.Kind, g.ChosenNote) || !span.Holds(g.Axis.XOf(ev.When))) return false;
        if (ev.Ctrl == kProgramChange) programs.push_back(ev);
        return true;
    });
    if (!programs.empty()) {
        for (const TrackDataRec& ev : programs) {
            // Each removed event takes at most one entry with the same tick and program, so a
            // second identical entry stays unless its own event was removed too.
            const auto entry = std::find_if(ti.Progs.begin(), ti.Progs.end(), [&](const auto& p) {
                return p.When == ev.When && p.DefPreset == ev.Note;
            });
            if (entry != ti.Progs.end()) ti.Progs.erase(entry);
        }
        if (ti.Progs.empty()) { // a track keeps one entry: the default bank's
            TProgsRec empty;
            empty.Sf2 = Hooks().Sounds.DefSf2();
            ti.Progs.push_back(empty);
        }
        // numProgs mirrors the size of Progs, and currProg must stay a valid index into it after
        // the list has shrunk.
        ti.numProgs = uint16_t(ti.Progs.size());
        if (ti.currProg >= ti.numProgs) ti.currProg = uint16_t(ti.numProgs - 1);
        if (ti.numProgs < 2) Hooks().Views.CreateTrackButtons(track);
    }
    return before - ti.Data.size();
}

// Every note of the span takes the value of the first point right of it.
bool SetVelocities(MidiEditModel& model, const LaneGesture& g, const LaneSpan& span) {
    const std::vector<LanePoint> ordered = LeftFirst(g.Points, span.RightToLeft);
    PushUndoStep(model, g.Track);
    MidiEditModel::TrackEdit edit(model, g.Track);
    if (!edit) return false;
    int changed = 0;
    for (TrackDataRec& ev : edit.Track().Data) {
        if (!OnLane(ev, kLaneVelocity, g.ChosenNote)) continue;
        const int x = g.Axis.XOf(ev.When);
        if (!span.Holds(x)) continue;
        // The test is strict: with points at x 10, 20 and 30, a note at 20 takes the value of the
        // point at 30, and one at 19 that of the point at 20.
        const auto at = std::find_if(ordered.begin(), ordered.end(),
                                     [x](const LanePoint& p) { return p.X > x; });
        const LanePoint& p = at != ordered.end() ? *at : ordered.back();
        // A note-on never gets velocity 0, which would make it a note-off.
        ev.Vel = uint8_t(std::clamp(SevenBitAtY(p.Y, g.LaneHeight), 1, 127));
        ++changed;
    }
    // A click ends here too, since its span is empty and holds no note.
    if (changed == 0) {
        RemoveUndoData(model, g.Track);
        return false;
    }
    edit.Refresh(-1);
    model.MidiChanged(true);
    return true;
}

} // namespace

LanePoint KeptPoint(LanePoint p, int laneHeight) {
    // A negative y, above the lane, is left alone; FractionAtY later treats it as the full height.
    return {std::max(p.X, 0), std::min(p.Y, LowestPointY(laneHeight))};
}

std::vector<LanePoint> LinePoints(LanePoint from, LanePoint to, int laneHeight) {
    // Stepped from the left end, so that a line drawn either way gives the same points.
    const bool rightToLeft = to.X < from.X;
    if (rightToLeft) std::swap(from, to);
    const int dx = to.X - from.X, dy = to.Y - from.Y;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) return {KeptPoint(from, laneHeight)};
    std::vector<LanePoint> points;
    for (int i = 0; i <= n; ++i) {
        // The 64-bit products cannot overflow, and the shift by 6 rounds down for negative
        // coordinates too. From (0,0) to (4,2) there are 4 steps with rows 0, 0, 1, 1, 2, and
        // keeping the first point of each row leaves (0,0), (2,1) and (4,2).
        const int64_t x64 = int64_t(from.X) * 64 + int64_t(dx) * 64 * i / n;
        const int64_t y64 = int64_t(from.Y) * 64 + int64_t(dy) * 64 * i / n;
        const LanePoint p = KeptPoint({int(x64 >> 6), int(y64 >> 6)}, laneHeight);
        if (points.empty() || points.back().Y != p.Y) points.push_back(p);
    }
    // A level line collapses to its left end; without a second point its span would be empty and
    // the gesture would cover nothing.
    if (points.size() == 1) points.push_back(KeptPoint({to.X, points[0].Y}, laneHeight));
    if (rightToLeft) std::reverse(points.begin(), points.end());
    return points;
}

LaneSpan SpanOf(const std::vector<LanePoint>& points) {
    if (points.empty()) return {};
    // Only the two end points count, so a curve that swings out beyond them does not widen the
    // span. A single point gives Left equal to Right, which holds no x.
    const int first = points.front().X, last = points.back().X;
    return {std::min(first, last), std::max(first, last), last < first};
}

TrackEvents ThinnedEvents(const std::vector<LanePoint>& points, int kind, int chosenNote, int track,
                          int laneHeight, const LaneAxis& axis) {
    TrackEvents events;
    if (points.empty()) return events;
    const LaneSpan span = SpanOf(points);
    const std::vector<LanePoint> ordered = LeftFirst(points, span.RightToLeft);
    const TrackDataRec templ =
        Template(kind, chosenNote, track, SevenBitAtY(ordered.front().Y, laneHeight));
    LanePoint prev;
    int32_t prevTick = -1;
    for (size_t i = 0; i < ordered.size(); ++i) {
        const LanePoint& p = ordered[i];
        const int32_t tick = axis.TickAt(p.X);
        // In left-first order the last point of a right-to-left gesture is the one where the
        // drawing began. Thinning by distance does not drop it, but an equal tick still does.
        const bool always = i == 0 || (span.RightToLeft && i + 1 == ordered.size());
        if (!events.empty()) {
            if (tick == prevTick) continue;
            // Measured from the last created event, not from the last point, so small moves add
            // up: on a level row with x 10, 11, 12, 13 and differing ticks, only 10 and 13 make
            // events.
            const int distance = std::max(std::abs(p.X - prev.X), std::abs(p.Y - prev.Y));
            if (!always && distance <= kThinPixels) continue;
        }
        TrackDataRec ev = templ;
        ev.When = tick;
        SetValue(ev, kind, p.Y, laneHeight);
        events.push_back(ev);
        prev = p;
        prevTick = tick;
    }
    return events;
}

bool ApplyLaneGesture(MidiEditModel& model, const LaneGesture& g) {
    if (!model.ValidTrack(g.Track) || !model.MayEdit() || g.Points.empty()) return false;
    const LaneSpan span = SpanOf(g.Points);
    if (g.Kind == kLaneVelocity) return SetVelocities(model, g, span);
    TrackEvents added;
    // Only Erase is told apart here; Copy and Selection would draw like Line, so callers must not
    // pass them for a finished gesture.
    if (g.Draw != LaneDraw::Erase) {
        if (IsChosenValueLane(g.Kind)) {
            if (!g.ChosenValue) return false; // the choice was cancelled
            TrackDataRec ev = Template(g.Kind, g.ChosenNote, g.Track, 1);
            ev.When = g.Axis.TickAt(g.Points.front().X);
            if (g.Kind == kLaneProgram)
                ev.Note = uint8_t(std::clamp(*g.ChosenValue, 0, 127));
            else
                ev.Vel = uint8_t(std::clamp(*g.ChosenValue, 0, 127));
            added.push_back(ev);
        } else {
            added = ThinnedEvents(g.Points, g.Kind, g.ChosenNote, g.Track, g.LaneHeight, g.Axis);
        }
    }
    // Pushed after the new events are ready and before the removal, so that one step covers both
    // removal and insertion and a cancelled choice pushes none.
    PushUndoStep(model, g.Track);
    size_t removed = 0;
    {
        // The block ends the edit before the model's insert functions are called. Refresh is
        // called here only when no insertion follows.
        MidiEditModel::TrackEdit edit(model, g.Track);
        if (!edit) return false;
        removed = RemoveInSpan(edit.Track(), g.Track, g, span);
        if (added.empty() && removed > 0) edit.Refresh(-1);
    }
    // Erasing where the lane has no events changes nothing, so the step just pushed is taken back.
    if (added.empty() && removed == 0) {
        RemoveUndoData(model, g.Track);
        return false;
    }
    bool inserted = true;
    if (added.size() == 1)
        inserted = model.InsertEvent(g.Track, added.front(), false) >= 0;
    else if (!added.empty())
        inserted = model.InsertEvents(g.Track, added);
    // A removal counts as a change even when the insertion after it fails, and the undo step then
    // stays.
    if (inserted || removed > 0) model.MidiChanged(true);
    return inserted || removed > 0;
}

bool InsertSwitch(MidiEditModel& model, int track, int kind, bool on, int32_t when) {
    // Any controller lane is accepted, not only those for which IsSwitchLane holds.
    if (!IsControllerLane(kind) || !model.ValidTrack(track) || !model.MayEdit()) return false;
    TrackDataRec ev = Template(kind, -1, track, 1);
    ev.Vel = on ? 127 : 0;
    ev.When = when;
    PushUndoStep(model, track);
    if (model.InsertEvent(track, ev, false) < 0) {
        RemoveUndoData(model, track);
        return false;
    }
    model.MidiChanged(true);
    return true;
}

LaneSelection SelectLaneSpan(TrackEvents& data, int kind, int chosenNote, int x0, int x1,
                             const LaneAxis& axis) {
    const LaneSpan span{std::min(x0, x1), std::max(x0, x1), false};
    LaneSelection result;
    for (size_t i = 0; i < data.size(); ++i) {
        TrackDataRec& ev = data[i];
        // Assigned for every event, so an older selection is cleared in the same pass; equal ends
        // give an empty span and only clear.
        ev.Selected = OnLane(ev, kind, chosenNote) && span.Holds(axis.XOf(ev.When));
        if (!ev.Selected) continue;
        ++result.Count;
        result.LastIndex = int(i);
    }
    return result;
}

std::string SelectedText(int count, bool toCopy) {
    char text[64];
    std::snprintf(text, sizeof text, "Selected %d events%s", count, toCopy ? " to copy" : "");
    return text;
}

int CountLaneEvents(const TrackEvents& data, int kind, int chosenNote) {
    return int(std::count_if(data.begin(), data.end(),
                             [&](const TrackDataRec& ev) { return OnLane(ev, kind, chosenNote); }));
}

std::optional<int32_t> LaneEventTick(const TrackEvents& data, int kind, int chosenNote, int k) {
    int seen = 0;
    for (const TrackDataRec& ev : data)
        if (OnLane(ev, kind, chosenNote) && ++seen == k) return ev.When;
    return std::nullopt;
}

std::string LaneCountText(int count) {
    if (count == 1) return "[1 event]";
    char text[32];
    std::snprintf(text, sizeof text, "[%d events]", count);
    return text;
}

} // namespace tv
