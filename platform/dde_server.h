// The DDE server "Tonvale": a local socket of that name in this user's private runtime folder
// that answers the lines of platform/dde_protocol.h. Only clients of the allowed user are
// served; each transaction reaches the service on the server's own thread, one at a time.
#pragma once
#include "platform/dde_protocol.h"
#include "platform/local_socket.h"

#include <sys/types.h>

#include <string>

namespace tv {

// The socket path; empty when the runtime folder cannot be made private.
std::string DdeSocketPath();

class DdeServer {
public:
    // allowedUid: the user whose clients are served (this user; tests choose another).
    explicit DdeServer(DdeService& service);
    DdeServer(DdeService& service, uid_t allowedUid);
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

    DdeService& service_;
    uid_t allowedUid_;
    LocalServer server_;
};

} // namespace tv
