/*
 * Converts a fade length in seconds into a start beat and a frame count. The table has to be built
 * by GetTimeArray before its length, stop time or entries are read.
 */
#include "player/fade_out_position.h"

#include <cmath>

namespace tv {
namespace {

// Clamps before the cast, since converting a negative or too large double to uint32_t is
// undefined.
uint32_t Frames(double seconds, int samplesPerSec) {
    const double frames = std::nearbyint(seconds * samplesPerSec);
    return frames <= 0 ? 0 : frames >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(frames);
}

} // namespace

FadeOutPosition FadeOutSec2BBT(double fadeSec, int samplesPerSec, SongGlobals& song,
                               BeatTimeTable& table, float speedFactor) {
    FadeOutPosition pos;
    if (!song.MidiIO) return pos;
    if (fadeSec <= 0) {
        const int32_t end = song.PlayRangeStop > 0 ? song.PlayRangeStop : song.MidiIO->FullStopWhen;
        song.MidiIO->GetBarBeatTick(end, pos.Bar, pos.Beat, pos.Tick);
        return pos;
    }
    pos.MidiFadeOutSamples = Frames(fadeSec, samplesPerSec);
    double end = song.SongLengthSec;
    // Covers both -1 (no events) and 0 (not built); the frame count set above is still returned.
    if (table.GetTimeArray(song, speedFactor) <= 0) return pos;
    if (end <= 0) end = table.SongLengthSec();
    if (song.PlayRangeStop > 0) {
        end = table.StopAbsTime();
        if (end - fadeSec < 0) {
            pos.Bar = pos.Beat = 1;
            pos.MidiFadeOutSamples = Frames(end, samplesPerSec);
            return pos;
        }
    }
    const double start = end - fadeSec;
    const TimeEventArray& beats = table.Entries();
    // Each span is half-open, so a start exactly on a beat picks that beat. With beats at 0, 0.5
    // and 1.0 s, a start of 0.7 picks the second.
    for (size_t i = 0; i + 1 < beats.size(); ++i)
        if (beats[i].AbsTime <= start && start < beats[i + 1].AbsTime) {
            pos.Bar = beats[i].Bar;
            pos.Beat = beats[i].Beat;
            pos.BBTPos = uint32_t(std::max(beats[i].Start, 0));
            return pos;
        }
    return pos;
}

} // namespace tv
