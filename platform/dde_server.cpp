#include "platform/dde_server.h"

#include "platform/local_socket.h"
#include "platform/log.h"
#include "platform/unix_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tv {
namespace {

using Clock = std::chrono::steady_clock;

// A client stops being read while this many reply bytes wait for it, so a client that sends
// without reading cannot make the server hold more.
constexpr size_t kMaxQueuedReply = 256 * 1024;
// How long the listener rests when no descriptor is left for a new client.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

// One execute handed to the executing thread; the server reads the answer once done is set.
struct Job {
    DdeExecuteLine line;
    bool started = false;
    bool done = false;
    bool dropped = false; // the client has gone or stopped waiting: not run when not started
    bool acknowledged = false;
};

// Runs the executes one after another off the server's thread, so that requests and other
// clients are answered while one waits; each finished job wakes the server through a pipe.
class Executor {
public:
    Executor(DdeService& service, int notifyFd)
        : service_(service), notifyFd_(notifyFd), thread_([this] { Run(); }) {}
    ~Executor() {
        {
            std::lock_guard guard(lock_);
            ending_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Submit(const std::shared_ptr<Job>& job) {
        {
            std::lock_guard guard(lock_);
            queue_.push_back(job);
        }
        wake_.notify_all();
    }
    // Drops a job; false when it has finished (its answer stands).
    bool Drop(Job& job) {
        std::lock_guard guard(lock_);
        job.dropped = true;
        return !job.done;
    }
    bool Done(const Job& job) {
        std::lock_guard guard(lock_);
        return job.done;
    }

private:
    void Run() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [this] { return ending_ || !queue_.empty(); });
            if (ending_) return;
            const std::shared_ptr<Job> job = queue_.front();
            queue_.pop_front();
            if (job->dropped) continue;
            job->started = true;
            guard.unlock();
            const bool acknowledged = service_.Execute(job->line.Topic, job->line.Text);
            guard.lock();
            job->acknowledged = acknowledged;
            job->done = true;
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = write(notifyFd_, &byte, 1);
        }
    }

    DdeService& service_;
    int notifyFd_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool ending_ = false;
    std::thread thread_;
};

struct Client {
    Client(int socket, DdeService& service) : fd(socket), conversation(service, true) {}
    int fd;
    DdeConversation conversation;
    std::string out;
    bool ending = false;       // nothing more is read; the replies go out, then it closes
    std::shared_ptr<Job> job;  // the execute it waits for
    Clock::time_point asked{}; // when that execute was handed on
};

// Hands a waiting execute of the client on.
void StartWaitingExecute(Client& client, Executor& executor) {
    if (!client.conversation.Waiting() || client.job) return;
    client.job = std::make_shared<Job>();
    client.job->line = *client.conversation.Waiting();
    client.asked = Clock::now();
    executor.Submit(client.job);
}

// Answers the client's execute when it is done, or "NACK" once it has waited too long (it
// is then dropped), and goes on with the client's next lines.
void FinishExecute(Client& client, Executor& executor, Clock::time_point now,
                   std::chrono::milliseconds deadline) {
    if (!client.job) return;
    bool acknowledged = false;
    if (executor.Done(*client.job)) {
        acknowledged = client.job->acknowledged;
    } else if (now - client.asked >= deadline) {
        if (!executor.Drop(*client.job)) acknowledged = client.job->acknowledged;
        ods("DDE server: an execute waited too long and was dropped");
    } else {
        return;
    }
    client.job.reset();
    if (!client.conversation.Resume(acknowledged, client.out)) client.ending = true;
    StartWaitingExecute(client, executor);
}

// Reads what the client sent and answers it; false when the client is gone.
bool ReadFrom(Client& client, Executor& executor) {
    char buffer[16384];
    const ssize_t got = recv(client.fd, buffer, sizeof buffer, 0);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) {
        client.ending = true; // a half line without its line feed is dropped
        return true;
    }
    if (!client.conversation.Receive({buffer, static_cast<size_t>(got)}, client.out))
        client.ending = true;
    StartWaitingExecute(client, executor);
    return true;
}

// Sends what the socket takes; false when the client is gone.
bool WriteTo(Client& client) {
    const ssize_t sent =
        send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) return errno == EINTR || errno == EAGAIN;
    client.out.erase(0, static_cast<size_t>(sent));
    return true;
}

// Takes every waiting connection; false when no descriptor is left for one (the caller rests
// the listener a moment instead of spinning on it).
bool Accept(int listenFd, uid_t allowedUid, DdeService& service, std::list<Client>& clients) {
    for (;;) {
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return !(errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM);
        }
        if (!PeerIs(fd, allowedUid)) {
            ods("DDE server: client of another user refused");
            close(fd);
            continue;
        }
        clients.emplace_back(fd, service);
    }
}

} // namespace

std::string DdeSocketPath() {
    std::string folder = ChannelFolder();
    return folder.empty() ? std::string() : folder + "/" + kDdeServiceName;
}

DdeServer::DdeServer(DdeService& service) : DdeServer(service, geteuid()) {}

DdeServer::DdeServer(DdeService& service, uid_t allowedUid, std::chrono::milliseconds deadline)
    : service_(service), allowedUid_(allowedUid), deadline_(deadline) {}

DdeServer::~DdeServer() {
    Stop();
}

bool DdeServer::Start() {
    if (doneFds_[0] < 0 && pipe2(doneFds_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    if (server_.Open(DdeSocketPath(),
                     [this](int listenFd, int wakeFd) { Serve(listenFd, wakeFd); }))
        return true;
    ClosePipe();
    return false;
}

void DdeServer::Stop() {
    server_.Close();
    ClosePipe();
}

void DdeServer::ClosePipe() {
    for (int& fd : doneFds_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void DdeServer::Serve(int listenFd, int wakeFd) {
    fcntl(listenFd, F_SETFL, fcntl(listenFd, F_GETFL) | O_NONBLOCK);
    const int* doneFds = doneFds_;
    std::list<Client> clients;
    {
        Executor executor(service_, doneFds[1]);
        std::vector<pollfd> waiters;
        Clock::time_point listenAgain{};
        for (;;) {
            const Clock::time_point now = Clock::now();
            const bool listening = now >= listenAgain;
            waiters.assign({{listening ? listenFd : -1, POLLIN, 0},
                            {wakeFd, POLLIN, 0},
                            {doneFds[0], POLLIN, 0}});
            Clock::time_point next = listening ? Clock::time_point::max() : listenAgain;
            for (const Client& c : clients) {
                short events = 0;
                if (!c.ending && !c.job && c.out.size() < kMaxQueuedReply) events |= POLLIN;
                if (!c.out.empty()) events |= POLLOUT;
                waiters.push_back({c.fd, events, 0});
                if (c.job) next = std::min(next, c.asked + deadline_);
            }
            const int timeout = next == Clock::time_point::max()
                                    ? -1
                                    : int(std::chrono::ceil<std::chrono::milliseconds>(
                                              std::max(next - now, Clock::duration::zero()))
                                              .count());
            const int ready = poll(waiters.data(), waiters.size(), timeout);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || waiters[1].revents != 0) break;
            if (waiters[2].revents & POLLIN) {
                char drain[64];
                while (read(doneFds[0], drain, sizeof drain) > 0) {
                }
            }
            const Clock::time_point after = Clock::now();
            size_t i = 3;
            for (auto c = clients.begin(); c != clients.end(); ++i) {
                const short got = waiters[i].revents;
                bool alive = !(got & (POLLERR | POLLNVAL));
                FinishExecute(*c, executor, after, deadline_);
                if (alive && (got & POLLIN)) alive = ReadFrom(*c, executor);
                if (alive && (got & (POLLOUT | POLLHUP)) && !c->out.empty()) alive = WriteTo(*c);
                // A client that has hung up is gone, and so is the execute it waits for.
                if (alive && (got & POLLHUP) && !(got & POLLIN) && (c->out.empty() || c->job))
                    alive = false;
                if (!alive || (c->ending && c->out.empty() && !c->job)) {
                    if (c->job) executor.Drop(*c->job); // a gone client's execute is not run
                    close(c->fd);
                    c = clients.erase(c);
                } else {
                    ++c;
                }
            }
            if (listening && (waiters[0].revents & POLLIN) &&
                !Accept(listenFd, allowedUid_, service_, clients)) {
                ods("DDE server: no descriptor left for a client; the listener rests");
                listenAgain = after + kAcceptPause;
            }
        }
        for (Client& c : clients)
            if (c.job) executor.Drop(*c.job);
    } // the executor ends here, after the execute it runs
    for (const Client& c : clients)
        close(c.fd);
}

} // namespace tv
