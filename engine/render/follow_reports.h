// The follow thread's reports as the song render gives them: to the windows through the engine
// host, and the beat heard to the render's own beat position.
#pragma once
#include "engine/render/follow_core.h"

#include <functional>

namespace tv::engine {

class HostFollowReports : public FollowSink {
public:
    // The beat heard now (index, tick, song seconds); the Synth Rack's position follows.
    std::function<void(uint32_t beatIndex, int32_t tick, float seconds)> OnBeat;

    bool TrackPlays(int track) override;
    void KeyNote(int track, int key, bool on) override;
    void ControllerChanged(int track, int controller, int value) override;
    void ProgramChanged(int track, uint32_t pointr) override;
    void BeatPassed(uint32_t beatIndex, int32_t tick, float seconds) override;
    void Sung(int item) override;
    // Reported as the event's index in its track; the render's own records are not.
    void EventWalked(const TrackDataRec& ev) override;
    FollowViewState Views() override;
    void Scroll(int32_t tick) override;
    void LoopJump(int32_t tick) override;
    void Position(int32_t tick) override;
};

} // namespace tv::engine
