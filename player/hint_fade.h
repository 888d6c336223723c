// The fading of the message hint, stepped by its timer: it fades in from 15 in steps of 25,
// stays fully visible for the wait time, then fades out from 230 and closes below 25.
#pragma once

namespace tv {

class HintFade {
public:
    static constexpr int kStepMs = 100;

    explicit HintFade(int waitTime = 3000) : WaitTime(waitTime) {}
    // Starts fading in.
    void Start();
    // One timer tick; false once the hint closes.
    bool Tick();

    int WaitTime;
    int Opacity = 255; // of 255
    int Interval = kStepMs;
    bool Starting = false;
    bool Holding = false; // fully visible for the wait time
    bool Closed = false;
};

} // namespace tv
