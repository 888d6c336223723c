#include "platform/dde_server.h"

#include "platform/local_socket.h"
#include "platform/log.h"
#include "platform/unix_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <list>
#include <vector>

namespace tv {
namespace {

// A client stops being read while this many reply bytes wait for it, so a client that sends
// without reading cannot make the server hold more.
constexpr size_t kMaxQueuedReply = 256 * 1024;

struct Client {
    Client(int socket, DdeService& service) : fd(socket), conversation(service) {}
    int fd;
    DdeConversation conversation;
    std::string out;
    bool ending = false; // nothing more is read; the replies go out, then it closes
};

// Reads what the client sent and answers it; false when the client is gone.
bool ReadFrom(Client& client) {
    char buffer[16384];
    const ssize_t got = recv(client.fd, buffer, sizeof buffer, 0);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) {
        client.ending = true; // a half line without its line feed is dropped
        return true;
    }
    if (!client.conversation.Receive({buffer, static_cast<size_t>(got)}, client.out))
        client.ending = true;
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

void Accept(int listenFd, uid_t allowedUid, DdeService& service, std::list<Client>& clients) {
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (!PeerIs(fd, allowedUid)) {
        ods("DDE server: client of another user refused");
        close(fd);
        return;
    }
    clients.emplace_back(fd, service);
}

} // namespace

std::string DdeSocketPath() {
    std::string folder = ChannelFolder();
    return folder.empty() ? std::string() : folder + "/" + kDdeServiceName;
}

DdeServer::DdeServer(DdeService& service) : DdeServer(service, geteuid()) {}

DdeServer::DdeServer(DdeService& service, uid_t allowedUid)
    : service_(service), allowedUid_(allowedUid) {}

DdeServer::~DdeServer() {
    Stop();
}

bool DdeServer::Start() {
    return server_.Open(DdeSocketPath(),
                        [this](int listenFd, int wakeFd) { Serve(listenFd, wakeFd); });
}

void DdeServer::Stop() {
    server_.Close();
}

void DdeServer::Serve(int listenFd, int wakeFd) {
    std::list<Client> clients;
    std::vector<pollfd> waiters;
    for (;;) {
        waiters.assign({{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}});
        for (const Client& c : clients) {
            short events = 0;
            if (!c.ending && c.out.size() < kMaxQueuedReply) events |= POLLIN;
            if (!c.out.empty()) events |= POLLOUT;
            waiters.push_back({c.fd, events, 0});
        }
        const int ready = poll(waiters.data(), waiters.size(), -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || waiters[1].revents != 0) break;
        size_t i = 2;
        for (auto c = clients.begin(); c != clients.end(); ++i) {
            const short got = waiters[i].revents;
            bool alive = !(got & (POLLERR | POLLNVAL));
            if (alive && (got & POLLIN)) alive = ReadFrom(*c);
            if (alive && (got & (POLLOUT | POLLHUP)) && !c->out.empty()) alive = WriteTo(*c);
            if (alive && (got & POLLHUP) && !(got & POLLIN) && c->out.empty()) alive = false;
            if (!alive || (c->ending && c->out.empty())) {
                close(c->fd);
                c = clients.erase(c);
            } else {
                ++c;
            }
        }
        if (waiters[0].revents & POLLIN) Accept(listenFd, allowedUid_, service_, clients);
    }
    for (const Client& c : clients)
        close(c.fd);
}

} // namespace tv
