// The program's share of processor time between two samples, from /proc/self/stat: the
// Synth Rack's CPU gauge and statistics.
#pragma once
#include <chrono>
#include <cstdint>

namespace tv {

class ProcessCpuLoad {
public:
    ProcessCpuLoad(); // takes the first snapshot
    // Percent 0..100 of all processors since the previous sample, -1 when it cannot be read or
    // less than 200 ms passed (the snapshot is then kept).
    int Sample();

private:
    using Clock = std::chrono::steady_clock;
    bool Read(int64_t& cpuTicks) const;
    Clock::time_point last_;
    int64_t lastTicks_ = -1;
};

} // namespace tv
