// The DDE server "Tonvale": a local socket of that name in this user's private runtime folder
// that answers the lines of platform/dde_protocol.h. Only clients of the allowed user are
// served. Requests reach the service on the server's own thread; executes on a thread of
// their own, one at a time, so that other clients are answered while one waits. An execute
// not answered within kDdeExecuteDeadline gets "NACK" and is dropped.
#pragma once
#include "platform/dde_protocol.h"
#include "platform/local_socket.h"

#include <sys/types.h>

#include <chrono>
#include <string>

namespace tv {

inline constexpr std::chrono::milliseconds kDdeExecuteDeadline{10000};

// The socket path; empty when the runtime folder cannot be made private.
std::string DdeSocketPath();

class DdeServer {
public:
    // allowedUid: the user whose clients are served (this user; tests choose another);
    // deadline: how long an execute may wait for its answer (tests choose a shorter one).
    explicit DdeServer(DdeService& service);
    DdeServer(DdeService& service, uid_t allowedUid,
              std::chrono::milliseconds deadline = kDdeExecuteDeadline);
    ~DdeServer();
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    // Takes the name and listens; false while another server answers under it or the folder
    // is unusable.
    bool Start();
    // Ends every conversation, stops listening and removes the name. A transaction that the
    // service is answering is waited for.
    void Stop();
    bool Running() const { return server_.IsOpen(); }

private:
    void Serve(int listenFd, int wakeFd);
    void ClosePipe();

    DdeService& service_;
    uid_t allowedUid_;
    std::chrono::milliseconds deadline_;
    int doneFds_[2] = {-1, -1}; // the executes' thread wakes the server through it
    LocalServer server_;
};

} // namespace tv
