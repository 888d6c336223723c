// The recording lists of live MIDI input (RecordedChannelLists): one list per MIDI channel
// 0..15, both input ports merged, appended by the input thread while the engine records and
// taken over by the window once the input has stopped.
#pragma once
#include "engine/live/live_event_queue.h"

#include <array>
#include <mutex>
#include <vector>

namespace tv::engine {

class LiveRecording {
public:
    using Lists = std::array<std::vector<TMidiEvent>, 16>;
    // e.Chnl is the channel within its port (0..15).
    void Add(const TMidiEvent& e) {
        std::lock_guard lock(mutex_);
        lists_[e.Chnl & 15].push_back(e);
    }
    // Moves the lists out; they are empty afterwards.
    Lists Take() {
        std::lock_guard lock(mutex_);
        Lists out;
        out.swap(lists_);
        return out;
    }

private:
    std::mutex mutex_; // the input thread appends while the window may take
    Lists lists_;
};

} // namespace tv::engine
