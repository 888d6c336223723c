/*
 * Binds a Unix-domain socket to a path, runs the caller's serve function on a thread, and makes
 * client connections checked against the current user. Open probes the path with ConnectLocal
 * before taking it, so the client side also decides whether a name is still live. A pipe carries
 * the stop signal from Close to the serving thread.
 */
#include "platform/local_socket.h"

#include "platform/crash/guarded_thread.h"
#include "platform/log.h"
#include "platform/socket_address.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

namespace tv {

bool PeerIs(int fd, uid_t uid) {
    ucred cred{};
    socklen_t length = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == uid;
}

int ConnectLocal(const std::string& path) {
    sockaddr_un address{};
    if (!FillSocketAddress(path, address)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIs(fd, geteuid())) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // send may take only part of the data, so the loop advances by what went out: 10 bytes
        // with 4 sent leaves 6 for the next round.
        ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool LocalServer::Open(const std::string& path, Serve serve) {
    if (IsOpen()) return true;
    path_ = path;
    sockaddr_un address{};
    if (!FillSocketAddress(path, address)) return false;
    // Two starts at the same moment take turns, so only one of them takes the name.
    const int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return false;
    // A failed flock yields 0, which counts as a live server, so the name is never touched without
    // the lock.
    const int live = flock(lock, LOCK_EX) == 0 ? ConnectLocal(path) : 0;
    if (live != -1) {
        if (live > 0) close(live);
        close(lock);
        return false;
    }
    // Nothing answers under the name: a crashed run left it behind.
    if (unlink(path.c_str()) == 0) ods("Stale socket removed: " + path);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct stat info {};
    const bool bound =
        fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // pipe2 comes last, so a failure in this chain leaves no pipe ends to close. The lock is held
    // until listen has succeeded, so the next starter's probe finds a socket that answers.
    if (!bound || chmod(path.c_str(), 0600) != 0 || listen(fd, SOMAXCONN) != 0 ||
        lstat(path.c_str(), &info) != 0 || pipe2(wakeFds_, O_CLOEXEC) != 0) {
        if (bound) unlink(path.c_str());
        if (fd >= 0) close(fd);
        close(lock);
        return false;
    }
    close(lock);
    listenFd_ = fd;
    inode_ = info.st_ino;
    // The descriptors are stored before the thread starts because its lambda reads them from the
    // members.
    thread_ = std::thread([this, serve = std::move(serve)] {
        RunGuarded("remote control", [&] { serve(listenFd_, wakeFds_[0]); });
    });
    return true;
}

void LocalServer::Close() {
    if (!IsOpen()) return;
    const char stop = 0;
    if (write(wakeFds_[1], &stop, 1) < 0) ods("LocalServer: wake failed");
    // The join must come before the closes below, since serve uses these descriptors until it
    // returns.
    if (thread_.joinable()) thread_.join();
    // A later server may have taken the name after a stale check; leave its socket alone.
    struct stat info {};
    if (lstat(path_.c_str(), &info) == 0 && info.st_ino == inode_) unlink(path_.c_str());
    close(listenFd_);
    close(wakeFds_[0]);
    close(wakeFds_[1]);
    listenFd_ = -1;
    wakeFds_[0] = wakeFds_[1] = -1;
}

} // namespace tv
