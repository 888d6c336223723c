/*
 * Settles the beat first and the tick second, because a tick that wraps borrows from or carries
 * into the beat and bar just corrected.
 */
#include "editors/midi/position_wrap.h"

#include <algorithm>

namespace tv {

BarBeatTick WrapPosition(BarBeatTick p, const std::function<int32_t(int32_t bar)>& beatsOfBar,
                         int32_t ppqn, int32_t tickMax) {
    // A bar reported with no beats still counts as having one.
    auto beats = [&](int32_t bar) { return std::max(beatsOfBar(bar), 1); };
    if (p.Beat < 1) {
        if (p.Bar <= 1) {
            p.Beat = 1;
        } else {
            --p.Bar;
            p.Beat = beats(p.Bar);
        }
    } else if (p.Beat > beats(p.Bar)) {
        ++p.Bar;
        p.Beat = 1;
    }
    if (p.Tick < 0) {
        // Nothing lies before 1.1.0, so the position stops there.
        if (p.Bar <= 1 && p.Beat <= 1) {
            p.Tick = 0;
        } else {
            if (p.Beat > 1) {
                --p.Beat;
            } else {
                --p.Bar;
                p.Beat = beats(p.Bar);
            }
            // With four beats in bar 2 and ppqn 480, 3.1.-1 becomes 2.4.479.
            p.Tick = std::max(ppqn - 1, 0);
        }
    } else if (p.Tick >= tickMax) {
        p.Tick = 0;
        if (p.Beat < beats(p.Bar)) {
            ++p.Beat;
        } else {
            ++p.Bar;
            p.Beat = 1;
        }
    }
    return p;
}

} // namespace tv
