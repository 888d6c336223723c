/*
 * Carries framed messages between processes of one user over Unix-domain sockets. ChannelFolder
 * finds a private folder, EndpointPath names a socket in it by id, and UnixListener and
 * ConnectEndpoint make a UnixConnection from it after comparing the peer's user id. Request writes
 * one frame and then reads until the matching reply, passing notifications on as they come. A
 * failed send or read ends in Shutdown, which sets gone_ for later calls; the descriptor itself is
 * closed by the destructor.
 */
#include "platform/unix_channel.h"

#include "platform/log.h"
#include "platform/socket_address.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tv {

namespace {

// The kernel fills these in from the time of the connect, not from anything the peer sends.
std::optional<ucred> PeerCredentials(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return std::nullopt;
    return cred;
}

std::optional<uid_t> PeerUid(int fd) {
    auto cred = PeerCredentials(fd);
    return cred ? std::optional<uid_t>(cred->uid) : std::nullopt;
}

// Makes folder, or takes it when it exists, as this user's private folder (mode 0700). False
// when the name is held by anything else: another user's folder, a link, a file.
bool TakePrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    // lstat does not follow links, so a link to one of the user's own folders is refused as well.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    return (info.st_mode & 077) == 0 || chmod(folder.c_str(), 0700) == 0;
}

} // namespace

std::string FallbackChannelFolder(const std::string& parent) {
    // Every process of this user walks the same names, so they all meet in the first one that
    // is ours; a name someone else took first is passed over.
    const std::string stem = parent + "/tonvale-" + std::to_string(geteuid());
    // For user 1000 the names are tonvale-1000, tonvale-1000-1 and so on to tonvale-1000-99; if
    // none can be taken the result is empty.
    for (int n = 0; n < 100; ++n) {
        const std::string folder = n == 0 ? stem : stem + "-" + std::to_string(n);
        if (TakePrivateFolder(folder)) return folder;
    }
    return {};
}

std::string ChannelFolder() {
    std::string folder;
    if (const char* over = std::getenv(kChannelFolderVariable); over && *over)
        folder = over;
    else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        folder = std::string(runtime) + "/tonvale";
    else
        return FallbackChannelFolder("/tmp");
    std::error_code ec;
    // Makes the parents and leaves the last folder to TakePrivateFolder, which creates it with
    // mode 0700. A failure here shows up there, so ec is not read.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ec);
    return TakePrivateFolder(folder) ? folder : std::string();
}

uint32_t NewEndpointId() {
    // Process ids stay below 2^22, so six bits are left for the endpoints of one process.
    static std::atomic<uint32_t> sequence{0};
    // Process 1000 gets 64000 to 64063; the 65th call in a process starts again at the first
    // number.
    return (static_cast<uint32_t>(getpid()) << 6) | (sequence++ & 63u);
}

std::string EndpointPath(uint32_t id) {
    std::string folder = ChannelFolder();
    if (folder.empty()) return {};
    return folder + "/" + std::to_string(id) + ".sock";
}

UnixConnection::UnixConnection(int fd) : fd_(fd) {}

UnixConnection::~UnixConnection() {
    if (fd_ >= 0) close(fd_);
}

pid_t UnixConnection::PeerPid() const {
    auto cred = PeerCredentials(fd_);
    return cred ? cred->pid : -1;
}

void UnixConnection::Shutdown() {
    // The exchange lets one caller through. The descriptor stays open, so a thread blocked on it
    // wakes while its number cannot be reused for another file.
    if (!gone_.exchange(true)) shutdown(fd_, SHUT_RDWR);
}

void UnixConnection::GiveUp() {
    timedOut_ = true;
    Shutdown();
}

bool UnixConnection::SendFrame(const Frame& frame) {
    if (gone_) return false;
    std::vector<uint8_t> bytes;
    EncodeFrame(frame, bytes);
    // Held for the whole frame, so frames sent by two threads cannot mix when send takes only a
    // part.
    std::lock_guard lock(writeMutex_);
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE, which by
        // default would end the process.
        ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Part of the frame may be out already, so a following frame would be read as the rest
            // of this one.
            Shutdown();
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

UnixConnection::ReadStatus UnixConnection::ReadFrame(int timeoutMs, Frame& frame) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The decoder is asked first, since one recv may have brought several frames; those are
        // handed out even after gone_ is set.
        switch (decoder_.Next(frame)) {
        case FrameDecoder::Status::Frame:
            return ReadStatus::Frame;
        case FrameDecoder::Status::Bad:
            ods("Channel: damaged frame, connection closed");
            Shutdown();
            return ReadStatus::Gone;
        case FrameDecoder::Status::NeedMore:
            break;
        }
        if (gone_) return ReadStatus::Gone;
        int wait = -1;
        if (timeoutMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            wait = static_cast<int>(std::max<int64_t>(0, left.count()));
        }
        pollfd entry{fd_, POLLIN, 0};
        int ready = poll(&entry, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return ReadStatus::Timeout;
        uint8_t buffer[16384];
        // The socket itself blocks, so MSG_DONTWAIT keeps a false wake-up from hanging here past
        // the deadline.
        ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) {
            Shutdown();
            return ReadStatus::Gone;
        }
        decoder_.Feed(buffer, static_cast<size_t>(n));
    }
}

std::optional<int64_t> UnixConnection::Request(uint32_t message, uint64_t wParam, int64_t lParam,
                                               std::span<const uint8_t> payload,
                                               const std::function<void(const Frame&)>& onNotify,
                                               int deadlineMs) {
    // One request at a time, because a reply is matched by its message number alone.
    std::lock_guard lock(requestMutex_);
    Frame request{FrameKind::Request, message, wParam, lParam, {payload.begin(), payload.end()}};
    if (!SendFrame(request)) return std::nullopt;
    Frame frame;
    for (;;) {
        // deadlineMs limits the wait for each frame, not the whole request; a notification starts
        // it again.
        const ReadStatus status = ReadFrame(deadlineMs, frame);
        if (status == ReadStatus::Timeout) {
            // A late reply could be taken for the answer to the next request with the same number,
            // so the connection ends.
            GiveUp();
            break;
        }
        if (status != ReadStatus::Frame) break;
        if (frame.kind == FrameKind::Notify) {
            if (onNotify) onNotify(frame);
        } else if (frame.kind == FrameKind::Request) {
            // Nobody serves requests on this side: the answer to an unknown message.
            SendFrame({FrameKind::Reply, frame.message, 0, -1, {}});
        } else if (frame.message == message) {
            return frame.lParam;
        } else {
            Shutdown(); // a reply to something never asked: the stream is out of step
            break;
        }
    }
    return std::nullopt;
}

UnixListener::UnixListener(uid_t allowedUid) : allowedUid_(allowedUid) {}

UnixListener::UnixListener() : UnixListener(geteuid()) {}

UnixListener::~UnixListener() {
    if (fd_ >= 0) {
        close(fd_);
        unlink(path_.c_str());
    }
}

bool UnixListener::Listen(uint32_t id) {
    std::string path = EndpointPath(id);
    sockaddr_un address;
    if (fd_ >= 0 || !FillSocketAddress(path, address)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // A socket name left by a process that ended still blocks bind. It is removed only after a
    // trial connection fails, and bind is then tried once more.
    if (bound != 0 && errno == EADDRINUSE && !EndpointAlive(id)) {
        unlink(path.c_str());
        bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (bound != 0 || listen(fd, 16) != 0) {
        ods("Channel: cannot listen on %s: %s", path.c_str(), std::strerror(errno));
        close(fd);
        return false;
    }
    fd_ = fd;
    id_ = id;
    path_ = path;
    return true;
}

std::unique_ptr<UnixConnection> UnixListener::Accept() {
    if (fd_ < 0) return nullptr;
    int fd;
    do {
        fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // The listening socket does not block, so this is also the way out when no client waits.
    if (fd < 0) return nullptr;
    auto uid = PeerUid(fd);
    if (!uid || *uid != allowedUid_) {
        ods("Channel: peer of another user refused");
        close(fd);
        return nullptr;
    }
    return std::make_unique<UnixConnection>(fd);
}

std::unique_ptr<UnixConnection> ConnectEndpoint(uint32_t id) {
    sockaddr_un address;
    if (!FillSocketAddress(EndpointPath(id), address)) return nullptr;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    int result;
    do {
        result = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    // The user is compared on the connecting side too, before a byte is sent.
    auto uid = result == 0 ? PeerUid(fd) : std::nullopt;
    if (!uid || *uid != geteuid()) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<UnixConnection>(fd);
}

bool EndpointAlive(uint32_t id) {
    return ConnectEndpoint(id) != nullptr;
}

} // namespace tv
