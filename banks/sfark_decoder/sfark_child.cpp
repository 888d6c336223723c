#include "banks/sfark_decoder/sfark_child.h"

#include "platform/log.h"
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>

namespace tv {

namespace {

using Clock = std::chrono::steady_clock;

// The longest line the child sends (a message letter and a number).
constexpr std::size_t kMaxLine = 32;
// How long a child that has answered may take to end.
constexpr std::chrono::milliseconds kExitGrace{5000};

// The messages read so far from the child, answered as they come.
class ChildMessages {
public:
    ChildMessages(int socket, const std::function<void(int)>& progress,
                  const std::function<bool(const std::string&)>& licence)
        : socket_(socket), progress_(progress), licence_(licence) {}

    enum class News { None, Some, Broken };
    // Takes bytes and handles every complete message. Some: the decode moved on (its progress
    // rose, a licence was answered, the result came); Broken: the child broke the rules.
    News Take(const char* data, std::size_t size) {
        pending_.append(data, size);
        News news = News::None;
        std::size_t at = 0;
        for (;;) {
            const std::size_t end = pending_.find('\n', at);
            if (end == std::string::npos) break;
            if (end < at + 3 || pending_[at + 1] != ' ') return News::Broken;
            long long value = 0;
            const char* last = pending_.data() + end;
            const auto [stop, error] = std::from_chars(pending_.data() + at + 2, last, value);
            if (error != std::errc() || stop != last) return News::Broken;
            const char kind = pending_[at];
            if (kind == 'L') {
                if (value < 0 || std::size_t(value) > kSfArkMaxLicence) return News::Broken;
                if (pending_.size() < end + 1 + std::size_t(value)) break; // more to come
                const std::string text = pending_.substr(end + 1, std::size_t(value));
                at = end + 1 + std::size_t(value);
                const char* answer = licence_(text) ? "1\n" : "0\n";
                if (::send(socket_, answer, 2, MSG_NOSIGNAL) != 2) return News::Broken;
                news = News::Some;
                continue;
            }
            at = end + 1;
            if (kind == 'P') {
                const int percent = int(std::clamp<long long>(value, 0, 100));
                if (percent <= percent_) continue;
                percent_ = percent;
                progress_(percent);
            } else if (kind == 'R' && !result_) {
                result_ = int(std::clamp<long long>(value, -1000000, 1));
            } else {
                return News::Broken;
            }
            news = News::Some;
        }
        pending_.erase(0, at);
        return pending_.size() <= kMaxLine + kSfArkMaxLicence ? news : News::Broken;
    }
    std::optional<int> Result() const { return result_; }

private:
    int socket_;
    const std::function<void(int)>& progress_;
    const std::function<bool(const std::string&)>& licence_;
    std::string pending_;
    int percent_ = -1;
    std::optional<int> result_;
};

// Reads until the child closes its end, breaks the rules, or makes no progress for too long
// (silent, or repeating a progress it has reported); true when it ended the talk properly.
bool Converse(int socket, ChildMessages& messages, std::chrono::milliseconds idle) {
    Clock::time_point moved = Clock::now();
    for (;;) {
        if (Clock::now() - moved > idle) {
            ods("sfArk: the decoding process makes no progress");
            return false;
        }
        pollfd p{socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        char chunk[4096];
        const ssize_t got = ::read(socket, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        const ChildMessages::News news = messages.Take(chunk, std::size_t(got));
        if (news == ChildMessages::News::Broken) {
            ods("sfArk: the decoding process sent something unexpected");
            return false;
        }
        // A licence question may have waited for the user.
        if (news == ChildMessages::News::Some) moved = Clock::now();
    }
}

} // namespace

std::optional<int> DecodeInChildProcess(const SfArkChildJob& job,
                                        const std::function<void(int)>& progress,
                                        const std::function<bool(const std::string&)>& licence) {
    if (::access(job.program.c_str(), X_OK) != 0) {
        ods("sfArk: no decoding program " + job.program);
        return 0;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    // Giving a descriptor its own number keeps it close-on-exec: move it out of the way first.
    int childEnd = ends[1];
    if (childEnd == kSfArkChildChannel) {
        childEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kSfArkChildChannel + 1);
        ::close(ends[1]);
    }
    ChildProcess child;
    // The child's standard output goes to standard error: the library may print.
    const bool started =
        childEnd >= 0 && child.Start(job.program, {job.archive, job.folder, job.shim, job.library},
                                     {}, {{childEnd, kSfArkChildChannel}, {2, 1}});
    if (childEnd >= 0) ::close(childEnd);
    if (!started) {
        ::close(ends[0]);
        return 0;
    }
    ChildMessages messages(ends[0], progress, licence);
    const bool talked = Converse(ends[0], messages, std::chrono::milliseconds(job.idleDeadlineMs));
    ::close(ends[0]);
    if (!talked || !messages.Result() || !child.WaitFor(kExitGrace)) child.Signal(SIGKILL);
    child.WaitFor(kExitGrace);
    if (!talked || child.ExitCode() != 0) {
        if (child.EndSignal())
            ods("sfArk: the decoding process ended by signal %d", *child.EndSignal());
        return std::nullopt;
    }
    return messages.Result();
}

} // namespace tv
