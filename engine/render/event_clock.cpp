/*
 * Turns event ticks into whole-frame gaps. Positions count from a segment start, and a tempo
 * change, a new speed factor or Restart opens a new segment at the current event.
 */
#include "engine/render/event_clock.h"

#include <cmath>

namespace tv::engine {

void EventClock::Start(int32_t tick, double samplesPerTick) {
    *this = EventClock{};
    samplesPerTick_ = samplesPerTick;
    tick_ = segmentTick_ = tick;
}

void EventClock::NewSegment() {
    segmentStart_ = exact_;
    segmentTick_ = tick_;
}

void EventClock::SetSamplesPerTick(double samplesPerTick) {
    NewSegment();
    samplesPerTick_ = samplesPerTick;
}

int EventClock::Advance(int32_t tick, float speed) {
    if (tick <= tick_) return 0;
    const float factor = speed > 0 ? speed : 1;
    if (factor != speed_) {
        NewSegment();
        speed_ = factor;
    }
    tick_ = tick;
    // At 10.4 samples per tick, ticks 1, 2 and 3 lie at 10.4, 20.8 and 31.2, so the gaps returned
    // are 10, 11 and 10.
    exact_ = segmentStart_ + double(tick - segmentTick_) * samplesPerTick_ / double(speed_);
    const auto frame = int64_t(std::nearbyint(exact_));
    const int64_t frames = frame - frame_;
    frame_ = frame;
    return int(frames);
}

void EventClock::Restart(int32_t tick) {
    exact_ = double(frame_);
    tick_ = tick;
    NewSegment();
}

} // namespace tv::engine
