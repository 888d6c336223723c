/*
 * Builds snapshot file names from a base path, an optional local time stamp and a suffix.
 * SnapshotFileName takes the suffix ready-made and reaches the time, the wait and the file test
 * only through its arguments, so it can run without a real clock or disk.
 */
#include "editors/soundfont/snapshot_names.h"

#include "platform/format.h"

#include <chrono>
#include <thread>

namespace tv {

SnapshotClock SystemSnapshotClock() {
    SnapshotClock clock;
    clock.Now = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    };
    clock.TickMs = [] {
        // The steady clock does not follow changes to the system time, so the time limit in
        // SnapshotFileName still holds when the date is set meanwhile.
        return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    };
    clock.Sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return clock;
}

std::string SafeSnapshotComment(std::string_view comment) {
    std::string safe(comment);
    for (char& c : safe) {
        const auto u = static_cast<unsigned char>(c);
        // The comment "a/b" becomes "a_b". Bytes from 0x80 up pass unchanged, which keeps UTF-8
        // letters whole.
        if (c == '/' || u < 0x20 || u == 0x7F) c = '_';
    }
    return safe;
}

std::string SnapshotSuffix(std::string_view comment) {
    if (comment.empty()) return ".snap";
    return " (" + SafeSnapshotComment(comment) + ").snap";
}

std::string StampedSnapshotName(const std::string& base, const std::tm& t,
                                const std::string& suffix) {
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 at 09:07:02 gives
    // "[2024-03-05_09;07;02]".
    return base +
           Format("[%d-%.2d-%.2d_%.2d;%.2d;%.2d]", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec) +
           suffix;
}

std::string SnapshotFileName(const std::string& base, const std::string& suffix, bool unique,
                             const SnapshotClock& clock,
                             const std::function<bool(const std::string&)>& exists) {
    if (!unique) return base + suffix;
    const int64_t start = clock.TickMs();
    std::string name;
    do {
        name = StampedSnapshotName(base, clock.Now(), suffix);
        // Waiting before the test also lets the stamped second pass, so a call that follows gets a
        // different stamp as long as the clock is not set back.
        clock.Sleep(1000);
    } while (exists(name) && clock.TickMs() - start < 10001);
    return name;
}

} // namespace tv
