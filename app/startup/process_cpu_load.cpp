/*
 * Measures how much of the machine's processor time this process uses. The constructor stores a
 * first tick count and time. Sample reads the counter through Read, divides its growth by the
 * elapsed time and the number of cores, and then makes the new reading the base for the next call.
 */
#include "app/startup/process_cpu_load.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace tv {

ProcessCpuLoad::ProcessCpuLoad() : last_(Clock::now()) {
    if (!Read(lastTicks_)) lastTicks_ = -1;
}

// utime + stime (fields 14 and 15); the command name in parentheses may hold spaces.
bool ProcessCpuLoad::Read(int64_t& cpuTicks) const {
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    // Searching from the end finds the bracket that closes the command name even if the name holds
    // ")" itself; counting then starts at field 3.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    int64_t utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    // A line that ends before field 15 leaves the stream failed, so a partial sum is never
    // returned.
    if (!fields) return false;
    cpuTicks = utime + stime;
    return true;
}

int ProcessCpuLoad::Sample() {
    const Clock::time_point now = Clock::now();
    const double wall = std::chrono::duration<double>(now - last_).count();
    // Returning before last_ and lastTicks_ change lets the interval grow, so a caller polling
    // every 50 ms still gets a value once 200 ms have added up.
    if (wall < 0.2) return -1;
    int64_t ticks = 0;
    const bool ok = Read(ticks);
    const int64_t previous = lastTicks_;
    // After a failed read the next Sample also returns -1 and only sets a new base.
    lastTicks_ = ok ? ticks : -1;
    last_ = now;
    if (!ok || previous < 0) return -1;
    const double hz = double(sysconf(_SC_CLK_TCK));
    const double cores = std::max(1u, std::thread::hardware_concurrency());
    // With 100 ticks per second, 50 ticks in 0.5 s on 4 cores give 0.5 / (0.5 * 4) * 100 = 25.
    const double load = double(ticks - previous) / hz / (wall * cores) * 100.0;
    return std::clamp(int(load + 0.5), 0, 100);
}

} // namespace tv
