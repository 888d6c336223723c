// The song's fade-out: a 1500-point gain curve scaled by the output gain, started at the first
// event at or after the fade start tick and stepped frame by frame in the final output.
#pragma once
#include "core/track_data.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tv::engine {

constexpr int kFadePoints = 1500;

struct TFadeOutNow {
    int32_t EventIx = -1; // index of the merged event that starts the fade; -1 = no fade
    float MainVol = 1;
    uint32_t Ctr = 0;  // frames left on the current point
    uint32_t Ctr0 = 0; // frames per point - 1
    uint32_t Ix = 0;   // current point
    bool Use = false;  // the fade runs
    std::vector<float> Vols;
};

// The curve: entry 0 is 1.0, entries 1..1299 a falling parabola times outputGain, then a
// straight line from there down to 0 at the last entry (never below 0).
std::vector<float> FadeCurve(float outputGain);

// Render start: no fade unless enabled with a length; otherwise the curve, Ctr0 and EventIx
// (the first event from index 1 on whose tick is at or after startTick, -1 when none).
void PrepareFadeOut(TFadeOutNow& fade, bool enabled, int64_t lengthSamples, float outputGain,
                    std::span<TrackDataRec* const> events, int32_t startTick);

// Before event nextEvent is applied: starts the fade when mayStart, it does not run yet and
// nextEvent is its start event. True when it started.
bool StartFadeAt(TFadeOutNow& fade, int32_t nextEvent, bool mayStart, float outputGain);

// One output frame: counts the point's frames down and moves to the next point, which sets
// outputGain. True when outputGain changed (the caller recomputes its side gains).
inline bool StepFade(TFadeOutNow& fade, float& outputGain) {
    if (!fade.Use || outputGain <= 0) return false;
    if (fade.Ctr > 0) {
        --fade.Ctr;
        return false;
    }
    if (fade.Ix >= kFadePoints - 1) return false;
    ++fade.Ix;
    outputGain = fade.Vols[fade.Ix];
    fade.Ctr = fade.Ctr0;
    return true;
}

} // namespace tv::engine
