// Probing a plug-in library in a child process before the program loads it: the bridge
// program of the program's own bitness opens it and answers; a child that crashes, exits
// without an answer or overruns its deadline marks the library as bad, with the reason.
#pragma once
#include "vst/probe_answer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace tv {

struct ProbeVerdict {
    enum class Kind {
        Listed,      // Answer holds the plug-in's data
        Refused,     // the library is no plug-in (its own error, nothing to remember)
        Bad,         // Reason says what the library did to the probe
        Unavailable, // no probe could be started
        Cancelled    // the probe was ended on request (nothing known of the library)
    } kind = Kind::Unavailable;
    ProbeAnswer Answer;
    std::string Reason;
};

// What the probe tells the plug-in, as the program would.
struct ProbeSettings {
    int SampleRate = 0, BlockSize = 0;
    std::chrono::milliseconds Deadline{0};
    // Set from another thread to end the probe at once (may be null).
    const std::atomic<bool>* Cancel = nullptr;
};

// Runs `prober probe <library> <fd> <rate> <block size>` and waits up to the deadline for its
// answer and its end; idle (may be empty) runs every few milliseconds while it waits, so that
// windows stay alive.
ProbeVerdict ProbeLibrary(const std::string& prober, const std::string& library,
                          const ProbeSettings& settings, const std::function<void()>& idle = {});

} // namespace tv
