/*
 * Turns the device's played-sample count into an x in the wave view and lets through only moves to
 * a new x at or right of 0.
 */
#include "editors/soundfont/sample_player_cursor.h"

#include <cmath>

namespace tv {

PlayCursor MapPlayPosition(int64_t p, const WavePlayControls& c) {
    PlayCursor cur;
    const int64_t start = Relaxed(c.LoopStart);
    const int64_t end = Relaxed(c.LoopEnd);
    const int64_t length = Relaxed(c.WorkingLength);
    if (c.Looping()) {
        // With a loop of 100 to 300, position 750 becomes (750 - 100) % 200 + 100 = 150. The start
        // < end test keeps the divisor above zero.
        if (p >= end && start < end) p = (p - start) % (end - start) + start;
    } else if (Relaxed(c.LoopedEnabled) && p >= end && end > 8) {
        p = p % end + end;
        if (p >= length) cur.StopReports = true;
    }
    if (length > 0) {
        const double perSample = Relaxed(c.Width) / double(length) * Relaxed(c.Level);
        cur.X = int(std::lround(double(p - Relaxed(c.ViewStart)) * perSample));
    }
    return cur;
}

bool PlayCursorReporter::Report(int64_t played, WavePlayControls& c, int& x, int& previous) {
    if (stopped_) return false;
    if (c.ForgetCursor.exchange(false, std::memory_order_relaxed)) lastX_ = -1;
    const PlayCursor cur = MapPlayPosition(played, c);
    // The report that sets the flag may itself still go out. Later calls return false at the top,
    // as nothing here clears it.
    if (cur.StopReports) stopped_ = true;
    if (cur.X < 0 || cur.X == lastX_) return false;
    x = cur.X;
    previous = lastX_;
    lastX_ = cur.X;
    return true;
}

} // namespace tv
