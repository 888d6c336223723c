#include "banks/sfark_decoder/sfark_child.h"

#include "platform/log.h"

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
// How long a killed child may take to end.
constexpr std::chrono::milliseconds kExitGrace{5000};

// The messages read so far from the child, answered as they come.
class ChildMessages {
public:
    ChildMessages(int socket, const SfArkProgress& progress, const SfArkLicence& licence)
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
            } else if (kind == 'J' && !took_) {
                took_ = true;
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
    bool TookJob() const { return took_; }

private:
    int socket_;
    const SfArkProgress& progress_;
    const SfArkLicence& licence_;
    std::string pending_;
    int percent_ = -1;
    bool took_ = false;
    std::optional<int> result_;
};

// Reads until the child's result, its end, a broken rule, or no progress for too long (silent,
// or repeating a progress it has reported); true when the result came.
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
        if (got <= 0) return false;
        const ChildMessages::News news = messages.Take(chunk, std::size_t(got));
        if (news == ChildMessages::News::Broken) {
            ods("sfArk: the decoding process sent something unexpected");
            return false;
        }
        if (messages.Result()) return true;
        // A licence question may have waited for the user.
        if (news == ChildMessages::News::Some) moved = Clock::now();
    }
}

} // namespace

TSfArkChild::~TSfArkChild() {
    End();
}

void TSfArkChild::End() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    if (process_.Started() && process_.Running()) {
        process_.Signal(SIGKILL);
        process_.WaitFor(kExitGrace);
    }
}

bool TSfArkChild::Start(const SfArkChildJob& job) {
    End();
    if (::access(job.program.c_str(), X_OK) != 0) {
        ods("sfArk: no decoding program " + job.program);
        return false;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    // Giving a descriptor its own number keeps it close-on-exec: move it out of the way first.
    int childEnd = ends[1];
    if (childEnd == kSfArkChildChannel) {
        childEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kSfArkChildChannel + 1);
        ::close(ends[1]);
    }
    // The child's standard output goes to standard error: the library may print.
    const bool started = childEnd >= 0 && process_.Start(job.program, {job.shim, job.library}, {},
                                                         {{childEnd, kSfArkChildChannel}, {2, 1}});
    if (childEnd >= 0) ::close(childEnd);
    if (!started) {
        ::close(ends[0]);
        return false;
    }
    socket_ = ends[0];
    program_ = job.program;
    shim_ = job.shim;
    library_ = job.library;
    handed_ = false;
    return true;
}

bool TSfArkChild::WaitsFor(const SfArkChildJob& job) {
    return socket_ >= 0 && !handed_ && program_ == job.program && shim_ == job.shim &&
           library_ == job.library && process_.Running();
}

bool TSfArkChild::Hand(const SfArkChildJob& job) {
    if (!WaitsFor(job)) return false;
    std::string bytes = job.archive;
    bytes += '\0';
    bytes += job.folder;
    bytes += '\0';
    if (bytes.size() > kSfArkMaxJob) return false;
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    handed_ = true;
    return true;
}

std::optional<int> TSfArkChild::Finish(const SfArkChildJob& job, const SfArkProgress& progress,
                                       const SfArkLicence& licence) {
    if (!handed_ || socket_ < 0) return std::nullopt;
    ChildMessages messages(socket_, progress, licence);
    const bool answered =
        Converse(socket_, messages, std::chrono::milliseconds(job.idleDeadlineMs));
    ::close(socket_);
    socket_ = -1;
    tookJob_ = messages.TookJob();
    // After its result the child has nothing left to do: it is ended without waiting for its
    // end (it is reaped later).
    if (answered) {
        process_.Signal(SIGKILL);
        return messages.Result();
    }
    process_.Signal(SIGKILL);
    process_.WaitFor(kExitGrace);
    if (process_.EndSignal())
        ods("sfArk: the decoding process ended by signal %d", *process_.EndSignal());
    return std::nullopt;
}

std::optional<int> DecodeInChildProcess(const SfArkChildJob& job, const SfArkProgress& progress,
                                        const SfArkLicence& licence) {
    TSfArkChild child;
    if (!child.Start(job)) return 0;
    if (!child.Hand(job)) return std::nullopt;
    return child.Finish(job, progress, licence);
}

std::optional<int> TSfArkChildren::Decode(const SfArkChildJob& job, const SfArkProgress& progress,
                                          const SfArkLicence& licence) {
    ending_.reset();
    // A child that ended before it took the job (a spare killed while it waited) leaves the job
    // to the next one.
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<TSfArkChild> child = std::move(spare_);
        // No spare, or one that has gone or was started for other libraries: a new child.
        if (!child || !child->Hand(job)) {
            child = std::make_unique<TSfArkChild>();
            if (!child->Start(job)) return 0;
            if (!child->Hand(job)) return std::nullopt;
        }
        const std::optional<int> answer = child->Finish(job, progress, licence);
        // The next job's child starts once this one has answered: a start begun during the
        // decode held this thread in posix_spawn when a short decode's result came.
        StartSpare(job);
        const bool took = child->TookJob();
        ending_ = std::move(child);
        if (answer || took || attempt > 0) return answer;
    }
}

void TSfArkChildren::StartSpare(const SfArkChildJob& job) {
    if (spare_ && spare_->WaitsFor(job)) return;
    spare_ = std::make_unique<TSfArkChild>();
    if (!spare_->Start(job)) spare_.reset();
}

void TSfArkChildren::Clear() {
    spare_.reset();
    ending_.reset();
}

} // namespace tv
