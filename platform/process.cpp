/*
 * Starts one child process at a time and follows it until it is reaped. Start fills in the pid and
 * clears the earlier outcome; Running polls with waitpid and is the one place where the end is
 * noticed and the exit code or signal stored. WaitFor, Signal and the destructor all go through
 * Running, so the outcome becomes visible only after one of these calls.
 */
#include "platform/process.h"

#include "platform/log.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace tv {

ChildProcess::~ChildProcess() {
    // Called for its side effect: a child that has ended would otherwise stay behind as a zombie.
    if (Started()) Running();
}

bool ChildProcess::Start(const std::string& path, const std::vector<std::string>& args,
                         const std::string& workdir,
                         const std::vector<std::pair<int, int>>& descriptors) {
    if (Started() && Running()) return false;
    if (access(path.c_str(), X_OK) != 0) {
        startError_ = std::strerror(errno);
        return false;
    }
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    // argv points into the strings of words, so words must not change or go away before
    // posix_spawn returns.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
    // The copies are made in list order, so a later pair sees what an earlier one did: after {5,
    // 3}, a pair {3, 4} gives the child our 5 as its 4.
    for (const auto& [ours, theirs] : descriptors)
        posix_spawn_file_actions_adddup2(&actions, ours, theirs);
    pid_t pid = -1;
    // posix_spawn returns its error number directly, so errno is not consulted here.
    int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        startError_ = std::strerror(error);
        ods("Cannot start %s: %s", path.c_str(), startError_.c_str());
        return false;
    }
    startError_.clear();
    pid_ = pid;
    ended_ = false;
    exitCode_.reset();
    endSignal_.reset();
    return true;
}

bool ChildProcess::Running() {
    // Once reaped, the pid may be given to another process, so it is never waited for again.
    if (!Started() || ended_) return false;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(pid_, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return true;
    // Also set when waitpid fails, for instance because the child was reaped elsewhere; both
    // outcomes then stay empty.
    ended_ = true;
    if (result == pid_ && WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    if (result == pid_ && WIFSIGNALED(status)) endSignal_ = WTERMSIG(status);
    return false;
}

bool ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    // The child's descriptor becomes readable at its end: no waking up to look.
    const int pidfd = Running() ? pidfd_open(pid_, 0) : -1;
    while (Running()) {
        // Rounded up, so that 0.4 ms left still waits 1 ms instead of ending early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        if (pidfd >= 0) {
            // Each wait is capped at one second, which keeps the count within an int; the loop
            // goes round again for longer timeouts.
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
        } else {
            // Without a pidfd the child is looked at every 2 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (pidfd >= 0) ::close(pidfd);
    return !Running();
}

void ChildProcess::Signal(int signal) {
    // Running first: a child not yet reaped keeps its pid, so the signal cannot reach a stranger
    // that took over the number.
    if (Running()) kill(pid_, signal);
}

} // namespace tv
