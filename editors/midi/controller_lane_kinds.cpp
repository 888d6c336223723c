/*
 * Maps events to lanes, values and heights, and mouse positions back to values. OnLane decides
 * which events a kind shows, LaneValue reads the number from the field that the kind uses, and
 * LaneFraction scales it to a height. FractionAtY is the way back, on which the seven-bit, pitch
 * and tempo readings are built. LaneAxis does the same for ticks and x, taking the scroll position
 * into account.
 */
#include "editors/midi/controller_lane_kinds.h"

#include "core/bank_select.h"
#include "core/names.h"
#include "editors/midi/piano_roll_coords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tv {
namespace {

// Indexed by LaneKind, so the order must follow its values 0 to 5.
constexpr const char* kKindCaptions[6] = {"MIDI: Program change", "MIDI: Channel pressure",
                                          "MIDI: Pitch wheel",    "MIDI: Aftertouch",
                                          "MIDI: Tempo",          "MIDI: Note velocity"};
constexpr uint8_t kTempoType = 0x51;
constexpr double kMaxBpm = 300;

int Rounded(double v) {
    return int(std::lround(v));
}

} // namespace

std::string LaneCaption(int kind) {
    if (kind >= 0 && kind < 6) return kKindCaptions[kind];
    if (!IsControllerLane(kind)) return {};
    const int n = kind - kLaneController;
    char text[64];
    std::snprintf(text, sizeof text, "%2d: %s", n, ControllerNames[size_t(n)]);
    return text;
}

bool OnLane(const TrackDataRec& ev, int kind, int chosenNote) {
    switch (kind) {
    case kLaneProgram:
        return ev.Ctrl == kProgramChange;
    case kLanePressure:
        return ev.Ctrl == kChannelPressure;
    case kLanePitch:
        return ev.Ctrl == kPitchBend;
    case kLaneAftertouch:
        return ev.Ctrl == kKeyPressure && (chosenNote < 0 || ev.Note == chosenNote);
    case kLaneTempo:
        return ev.Ctrl == kMeta && ev.Note == kTempoType;
    case kLaneVelocity:
        return ev.Ctrl == kNoteOn && (chosenNote < 0 || ev.Note == chosenNote);
    default:
        return IsControllerLane(kind) && ev.Ctrl == kController &&
               ev.Note == kind - kLaneController;
    }
}

int LaneValue(const TrackDataRec& ev, int kind) {
    switch (kind) {
    case kLaneProgram:
    case kLanePressure:
        return ev.Note;
    case kLanePitch:
        // The inverse of the split made when drawing: Note 16 and Vel 78 give 16 + 9984 - 8192 =
        // 1808.
        return (ev.Note & 127) + ((ev.Vel & 127) << 7) - 8192;
    case kLaneTempo:
        // A tempo of 500000 gives 120 BPM; the test keeps a tempo of 0 from dividing.
        return ev.Tempo > 0 ? Rounded(60000000.0 / ev.Tempo) : 0;
    default:
        return ControllerFileValue(ev);
    }
}

double LaneFraction(const TrackDataRec& ev, int kind) {
    const int v = LaneValue(ev, kind);
    switch (kind) {
    case kLanePitch:
        return (v + 8192) / 16384.0;
    case kLaneTempo:
        // Tempos above 300 BPM are drawn at the top edge.
        return std::clamp(v / kMaxBpm, 0.0, 1.0);
    default:
        return std::clamp(v / 127.0, 0.0, 1.0);
    }
}

double FractionAtY(int y, int laneHeight) {
    const int h = laneHeight - 4;
    if (h <= 0) return 0;
    // With a lane height of 128, h is 124 and y 62 gives 0.5, which SevenBitAtY rounds from 63.5
    // to 64.
    return std::clamp(double(h - y) / h, 0.0, 1.0);
}

int SevenBitAtY(int y, int laneHeight) {
    return Rounded(FractionAtY(y, laneHeight) * 127);
}

int PitchAtY(int y, int laneHeight) {
    // The top of the lane gives 16384, one more than 14 bits hold.
    return std::min(Rounded(FractionAtY(y, laneHeight) * 16384), 16383);
}

int32_t TempoAtY(int y, int laneHeight) {
    const double bpm = FractionAtY(y, laneHeight) * kMaxBpm;
    // Zero BPM cannot be divided by, so it becomes the slowest tempo; heights below about 3.6 BPM
    // reach the same cap in the next line.
    if (bpm <= 0) return kMaxTempo;
    return int32_t(std::min<double>(std::round(60000000.0 / bpm), kMaxTempo));
}

int YAtFraction(double fraction, int laneHeight) {
    const int h = laneHeight - 4;
    return Rounded(h - fraction * h);
}

std::vector<LaneLabel> LaneLabels(int kind) {
    std::vector<LaneLabel> labels;
    if (kind == kLaneTempo) {
        // The labels stop below the top of the scale, which is 300 BPM here.
        for (int bpm = 0; bpm <= 250; bpm += 50)
            labels.push_back({bpm, bpm / kMaxBpm});
    } else if (kind == kLanePitch) {
        for (int v = -8192; v <= 4096; v += 4096)
            labels.push_back({v, (v + 8192) / 16384.0});
    } else {
        for (int v = 0; v <= 96; v += 32)
            labels.push_back({v, v / 127.0});
    }
    return labels;
}

int32_t LaneAxis::TickAt(int x) const {
    // Positions left of the song's start give tick 0.
    return std::max(0, MouseXToTick(x + HorzPosition, PixelsPerTick(QuartWidth, Ppqn)));
}

int LaneAxis::XOf(int32_t tick) const {
    return TickToMouseX(tick, PixelsPerTick(QuartWidth, Ppqn)) - HorzPosition;
}

} // namespace tv
