// The DDE server "Tonvale": a local socket of that name in this user's private runtime folder
// that answers the lines of platform/dde_protocol.h. Only clients of the allowed user are
// served; each transaction reaches the service on the server's own thread, one at a time.
#pragma once
#include "platform/dde_protocol.h"

#include <sys/types.h>

#include <string>
#include <thread>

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
    bool Running() const { return listenFd_ >= 0; }

private:
    void Serve();

    DdeService& service_;
    uid_t allowedUid_;
    std::string path_;
    int listenFd_ = -1;
    ino_t inode_ = 0;
    int wakeFds_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace tv
