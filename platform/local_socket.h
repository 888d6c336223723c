// Unix-domain sockets in this user's private runtime folder, shared by the single-instance
// marker and the DDE server: listening under a name, connecting, and the peer's user.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace tv {

// Whether the peer of a connected socket runs as uid.
bool PeerIs(int fd, uid_t uid);
// A connection to the socket at path whose peer is this user, or -1.
int ConnectLocal(const std::string& path);
// Sends every byte (no SIGPIPE); false when the peer is gone.
bool WriteAll(int fd, const void* data, size_t size);

// A listening socket under a name in the private folder, served by a thread of its own.
class LocalServer {
public:
    // serve(listenFd, wakeFd) runs on the thread and returns once wakeFd becomes readable.
    using Serve = std::function<void(int listenFd, int wakeFd)>;
    LocalServer() = default;
    ~LocalServer() { Close(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Takes the name at path (owner-only) and starts serving. A socket left by a crashed run
    // is removed; false while a live server answers under the name or the folder is unusable.
    bool Open(const std::string& path, Serve serve);
    // Wakes and joins the thread, closes the socket and removes the name when it is still
    // this server's.
    void Close();
    bool IsOpen() const { return listenFd_ >= 0; }

private:
    std::string path_;
    int listenFd_ = -1;
    ino_t inode_ = 0;
    int wakeFds_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace tv
