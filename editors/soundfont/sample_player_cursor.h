// The play cursor: the device's position in samples mapped into the loop and onto the wave
// view's x, with the two wrap rules of a looped and an unlooped play.
#pragma once
#include "editors/soundfont/sample_player_controls.h"

#include <cstdint>

namespace tv {

struct PlayCursor {
    int X = 0;
    bool StopReports = false; // the unlooped wrap ran past the working length
};

PlayCursor MapPlayPosition(int64_t played, const WavePlayControls& c);

// Which cursor moves the window is told of: a new x at or right of 0 that differs from the last.
class PlayCursorReporter {
public:
    // True with (x, previous x or −1) when the window must move its cursor.
    bool Report(int64_t played, WavePlayControls& c, int& x, int& previous);
    void Forget() { lastX_ = -1; }

private:
    int lastX_ = -1;
    bool stopped_ = false;
};

} // namespace tv
