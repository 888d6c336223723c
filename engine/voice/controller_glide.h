// One sample of a smoothed channel controller: the block pipeline calls these per frame.
#pragma once
#include "engine/channel_state.h"

namespace tv::engine {

// Size of one glide step of a controller gain or a pan position.
constexpr float kGlideStep = 0.001f;

// Moves a gliding gain controller one sample towards its target. A gain never goes below 0;
// reaching 0 or the last step ends the glide.
inline void StepGlide(TController& c) {
    if (!c.NewVal) return;
    c.Val -= c.Delta;
    if (c.Val < 0) {
        c.Val = 0;
        c.NewVal = false;
    } else if (c.Ix >= c.MaxIx) {
        c.NewVal = false;
    } else {
        ++c.Ix;
    }
}

// The same for a pan position (-0.5..+0.49), which is signed; the side gains follow it.
inline void StepGlide(TPanRec& p) {
    if (!p.NewVal) return;
    p.Val -= p.Delta;
    if (p.Val < -0.5f) {
        p.Val = -0.5f;
        p.NewVal = false;
    } else if (p.Ix >= p.MaxIx) {
        p.NewVal = false;
    } else {
        ++p.Ix;
    }
    p.Left = 0.5f - p.Val;
    p.Right = 1 - p.Left;
}

// The controller's value at frames start..end-1 of a block buffer, stepping its glide.
inline void FillModWheel(TController& c, float* out, int start, int end) {
    int i = start;
    for (; i < end && c.NewVal; ++i) {
        StepGlide(c);
        out[i] = c.Val;
    }
    for (; i < end; ++i)
        out[i] = c.Val;
}

} // namespace tv::engine
