// The render's event times in samples. Each event's exact position is taken from the start of
// its tempo segment (ticks x samples per tick / speed factor), and the render goes to that
// position rounded to a whole frame: the rounding of one gap never carries into the next, so
// an event is never more than half a frame off however long the song plays.
#pragma once
#include <cstdint>

namespace tv::engine {

class EventClock {
public:
    // Frame 0 is the event at tick.
    void Start(int32_t tick, double samplesPerTick);
    // A tempo change at the current event: later ticks count at the new rate.
    void SetSamplesPerTick(double samplesPerTick);
    // Moves to the event at tick and returns the frames to render up to it; speed is the speed
    // factor (0 or below counts as 1). A tick that is not later than the current one gives 0.
    int Advance(int32_t tick, float speed);
    // A seek: the event at tick goes on from a whole frame, whatever of the last gap was not
    // rendered.
    void Restart(int32_t tick);

    // Exact position of the current event, in samples.
    double Exact() const { return exact_; }

private:
    void NewSegment();

    double segmentStart_ = 0; // exact position of the segment's first tick
    int32_t segmentTick_ = 0;
    double samplesPerTick_ = 0;
    float speed_ = 1;
    int32_t tick_ = 0;  // tick of the current event
    double exact_ = 0;  // its exact position
    int64_t frame_ = 0; // its frame: the exact position rounded
};

} // namespace tv::engine
