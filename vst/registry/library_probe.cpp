/*
 * Runs a plug-in library in a separate process and turns what happens there into a verdict.
 * ProbeLibrary starts the prober with a pipe on a fixed descriptor, ReadAnswer collects bytes
 * until the pipe ends, and WaitEnd then collects the exit status. One deadline covers both waits.
 * A crash or a bad exit code is reported ahead of the answer, which is parsed only after an exit
 * with code 0.
 */
#include "vst/registry/library_probe.h"

#include "platform/format.h"
#include "platform/log.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tv {
namespace {

using Clock = std::chrono::steady_clock;

// The descriptor the child answers on; its standard output and error are the plug-in's.
constexpr int kAnswerFd = 3;
// An answer longer than this is no answer.
constexpr std::size_t kAnswerMax = 64 * 1024;
constexpr int kIdleSliceMs = 50;

// Stops at 0 because poll takes a negative timeout as waiting without end.
int MsLeft(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

enum class Wait { Answered, TimedOut, Cancelled };

bool CancelAsked(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_acquire);
}

// Reads the answer until the child closes its end, the deadline passes or a cancel is asked.
// idle runs between slices of the wait.
Wait ReadAnswer(int fd, Clock::time_point until, const std::function<void()>& idle,
                const std::atomic<bool>* cancel, std::string& answer) {
    char buffer[4096];
    for (;;) {
        if (CancelAsked(cancel)) return Wait::Cancelled;
        pollfd p{fd, POLLIN, 0};
        const int left = MsLeft(until);
        const int ready = poll(&p, 1, std::min(left, kIdleSliceMs));
        if (ready < 0 && errno == EINTR) continue;
        // With 30 ms left the slice was the whole rest, so silence means the deadline has passed;
        // with 200 ms left it was only a 50 ms slice and idle gets its turn. A poll error other
        // than an interruption ends the wait the same way.
        if (ready < 0 || (ready == 0 && left <= kIdleSliceMs)) return Wait::TimedOut;
        if (ready == 0) {
            if (idle) idle();
            continue;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Wait::Answered;
        // Beyond the limit the bytes are still read but dropped, so that a talkative child does
        // not block on a full pipe and can reach its end.
        if (answer.size() < kAnswerMax) answer.append(buffer, size_t(n));
    }
}

// Waits for the child's end until the deadline; false when it is still running.
bool WaitEnd(pid_t pid, Clock::time_point until, int& status) {
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        // With no child left to wait for, status keeps the caller's 0, which reads as exit code 0.
        if (done < 0 && errno != EINTR) return true;
        if (Clock::now() >= until) return false;
        usleep(2000);
    }
}

std::string SecondsText(std::chrono::milliseconds deadline) {
    return Format("%g", double(deadline.count()) / 1000);
}

} // namespace

ProbeVerdict ProbeLibrary(const std::string& prober, const std::string& library,
                          const ProbeSettings& settings, const std::function<void()>& idle) {
    const std::chrono::milliseconds deadline = settings.Deadline;
    // Starts as Unavailable, which is what the early returns below hand back.
    ProbeVerdict verdict;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return verdict;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate does not inherit the close-on-exec flag of the pipe's own descriptors, so it
    // stays open in the prober.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kAnswerFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: whatever the library starts goes with it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    std::vector<std::string> args = {prober,
                                     "probe",
                                     library,
                                     std::to_string(kAnswerFd),
                                     std::to_string(settings.SampleRate),
                                     std::to_string(settings.BlockSize)};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, prober.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's copy of the write end has to go before reading: while it is open the pipe never
    // reports its end, and every probe would run to its deadline.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        ods("Probe %s could not start: %s", prober.c_str(), std::strerror(spawned));
        return verdict;
    }
    const Clock::time_point until = Clock::now() + deadline;
    std::string answer;
    const Wait wait = ReadAnswer(pipeFds[0], until, idle, settings.Cancel, answer);
    close(pipeFds[0]);
    int status = 0;
    if (wait != Wait::Answered || !WaitEnd(pid, until, status)) {
        // The negative number addresses the whole process group set up above; the waitpid after it
        // collects the killed child, so that no zombie stays behind.
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
        if (wait == Wait::Cancelled) {
            verdict.kind = ProbeVerdict::Kind::Cancelled;
            return verdict;
        }
        verdict.kind = ProbeVerdict::Kind::Bad;
        verdict.Reason = "did not answer within " + SecondsText(deadline) + " s";
        return verdict;
    }
    verdict.kind = ProbeVerdict::Kind::Bad;
    if (WIFSIGNALED(status)) {
        verdict.Reason = Format("crashed (%s)", strsignal(WTERMSIG(status)));
        return verdict;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        verdict.Reason = Format("ended the probe with exit code %d", WEXITSTATUS(status));
        return verdict;
    }
    const std::optional<ProbeAnswer> read = ReadProbeAnswer(answer);
    if (!read) {
        verdict.Reason = "gave no readable answer";
        return verdict;
    }
    verdict.Answer = *read;
    verdict.kind = read->Refused ? ProbeVerdict::Kind::Refused : ProbeVerdict::Kind::Listed;
    return verdict;
}

} // namespace tv
