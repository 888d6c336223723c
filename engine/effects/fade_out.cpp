/*
 * Fills the fade's gain table and picks its start event when a render begins, then arms the fade
 * when that event comes up, after which StepFade walks the table.
 */
#include "engine/effects/fade_out.h"

#include <algorithm>
#include <cmath>

namespace tv::engine {

std::vector<float> FadeCurve(float outputGain) {
    std::vector<float> v(kFadePoints);
    v[0] = 1.0f;
    for (int i = 1; i <= 1300; ++i) {
        // The parabola has its minimum at c = 15.625; entry 1300 is at 15.6 with 0.0234, so it is
        // left just before it would rise again.
        const double c = 18.0 * i / kFadePoints;
        v[size_t(i)] = float((0.004 * c * c - 0.125 * c + 1) * outputGain);
    }
    const float step = v[1300] / 199;
    // Entry 1300 is overwritten here: 200 steps of a 199th each, so the last one is cut off at 0.
    for (int j = 1300; j < kFadePoints; ++j)
        v[size_t(j)] = std::max(0.0f, v[size_t(j - 1)] - step);
    return v;
}

void PrepareFadeOut(TFadeOutNow& fade, bool enabled, int64_t lengthSamples, float outputGain,
                    std::span<TrackDataRec* const> events, int32_t startTick) {
    fade = TFadeOutNow{};
    if (!enabled || lengthSamples <= 0) return;
    fade.Vols = FadeCurve(outputGain);
    fade.Ctr0 = uint32_t(std::lround(double(lengthSamples) / kFadePoints));
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i] && events[i]->When >= startTick) {
            fade.EventIx = int32_t(i);
            break;
        }
}

bool StartFadeAt(TFadeOutNow& fade, int32_t nextEvent, bool mayStart, float outputGain) {
    if (!mayStart || fade.Use || fade.EventIx < 0 || nextEvent != fade.EventIx) return false;
    fade.Use = true;
    fade.MainVol = outputGain;
    fade.Ctr = fade.Ctr0;
    return true;
}

} // namespace tv::engine
