// A child program started with posix_spawn and an argument vector (never through a shell),
// with stderr inherited; liveness, signals and reaping.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tv {

class ChildProcess {
public:
    ChildProcess() = default;
    // A child still running is left to run; one that ended is reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts path with args (argv[0] is path); workdir empty = ours. False when the file is
    // not an executable or cannot be started; a previous child must have ended. Each pair of
    // descriptors gives the child ours (first) under its number (second).
    bool Start(const std::string& path, const std::vector<std::string>& args,
               const std::string& workdir = {},
               const std::vector<std::pair<int, int>>& descriptors = {});
    pid_t Pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    // Reaps the child when it has ended.
    bool Running();
    // Waits up to timeout for the end; true when the child has ended.
    bool WaitFor(std::chrono::milliseconds timeout);
    void Signal(int signal);
    // After the end: the exit code, or the signal that ended it.
    std::optional<int> ExitCode() const { return exitCode_; }
    std::optional<int> EndSignal() const { return endSignal_; }
    // Why the last Start failed, as the system says it ("Exec format error"); empty after a
    // start that succeeded.
    const std::string& StartError() const { return startError_; }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::optional<int> exitCode_;
    std::optional<int> endSignal_;
    std::string startError_;
};

} // namespace tv
