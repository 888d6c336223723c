// How a snapshot of a bank is named: the bank's path without extension, an optional time stamp
// "[YYYY-MM-DD_hh;mm;ss]", an optional comment in brackets, then ".snap".
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace tv {

// The clock the unique-name loop reads and waits on; tests give a fake one.
struct SnapshotClock {
    std::function<std::tm()> Now;      // local date and time
    std::function<int64_t()> TickMs;   // monotonic milliseconds
    std::function<void(int ms)> Sleep; // waits (window messages may run meanwhile)
};
SnapshotClock SystemSnapshotClock();

// A comment that cannot lead the file elsewhere: "/", NUL and control characters become "_".
std::string SafeSnapshotComment(std::string_view comment);
// " (comment).snap", or ".snap" without a comment.
std::string SnapshotSuffix(std::string_view comment);
// base + "[%d-%.2d-%.2d_%.2d;%.2d;%.2d]" + suffix.
std::string StampedSnapshotName(const std::string& base, const std::tm& t,
                                const std::string& suffix);
// Without unique: base + suffix. With it: a stamped name, taken again after a wait of one
// second while a file of that name exists, for at most ten seconds (then the last name is
// used even when it exists). Every unique name waits at least one second.
std::string SnapshotFileName(const std::string& base, const std::string& suffix, bool unique,
                             const SnapshotClock& clock,
                             const std::function<bool(const std::string&)>& exists);

} // namespace tv
