/*
 * Runs three phases from timer ticks: Starting fades in, Holding waits, and neither flag means
 * fading out.
 */
#include "player/hint_fade.h"

namespace tv {

void HintFade::Start() {
    Starting = true;
    Holding = false;
    Closed = false;
    Opacity = 15;
    Interval = kStepMs;
}

bool HintFade::Tick() {
    if (Closed) return false;
    if (Starting) {
        // Nine ticks climb from 15 to 240; the tenth sets 255.
        if (Opacity <= 230) {
            Opacity += 25;
        } else {
            Opacity = 255;
            Interval = WaitTime;
            Starting = false;
            Holding = true;
        }
    } else if (Holding) {
        Holding = false;
        Interval = kStepMs;
        Opacity = 230;
    } else {
        Opacity -= 25;
        // Eight steps take 230 to 30; the ninth gives 5 and closes.
        Closed = Opacity < 25;
    }
    return !Closed;
}

} // namespace tv
