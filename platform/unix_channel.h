// The channel that stands in for window messages between processes: every endpoint (the
// main program's plug-in host, a bridge) listens on a Unix-domain socket named after its
// decimal id in a private folder of the user's runtime folder; requests and notifications
// travel as frames (platform/frame_codec.h). Only peers of the same user are accepted.
#pragma once
#include "platform/frame_codec.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace tv {

// Overrides the channel folder (tests); otherwise $XDG_RUNTIME_DIR/tonvale, or the fallback
// below in /tmp without a runtime folder.
inline constexpr const char* kChannelFolderVariable = "TONVALE_CHANNEL_DIR";

// The folder of sockets and desktop properties, created with mode 0700; empty when it
// cannot be made private to this user.
std::string ChannelFolder();
// The fallback: the first of parent/tonvale-<uid>, parent/tonvale-<uid>-1, ... that is this
// user's private folder or can be made so; names held by others are passed over.
std::string FallbackChannelFolder(const std::string& parent);
// A fresh id for an endpoint of this process: unique among live processes of the machine.
uint32_t NewEndpointId();
std::string EndpointPath(uint32_t id);

// One connected socket. Requests from several threads take turns (one mutex per
// connection); the peer counts as gone after EOF, EPIPE or a damaged frame.
class UnixConnection {
public:
    explicit UnixConnection(int fd);
    ~UnixConnection();
    UnixConnection(const UnixConnection&) = delete;
    UnixConnection& operator=(const UnixConnection&) = delete;

    int Fd() const { return fd_; }
    bool Gone() const { return gone_; }
    // The process at the other end (-1 when unknown).
    pid_t PeerPid() const;

    bool SendFrame(const Frame& frame);
    // Ends the connection; the peer reads EOF.
    void Shutdown();
    enum class ReadStatus { Frame, Timeout, Gone };
    // Takes the next whole frame, waiting up to timeoutMs for it (-1: no limit, 0: only what
    // has arrived). A damaged frame closes the connection.
    ReadStatus ReadFrame(int timeoutMs, Frame& frame);
    // Sends a Request and waits for its Reply, handing every Notify that arrives meanwhile
    // to onNotify. The result is the Reply's lParam; nothing when the peer is gone. With a
    // deadline (ms, -1: none), a peer silent that long is given up: the connection ends and
    // TimedOut() turns true. Each Notify restarts the wait.
    std::optional<int64_t> Request(uint32_t message, uint64_t wParam, int64_t lParam,
                                   std::span<const uint8_t> payload,
                                   const std::function<void(const Frame&)>& onNotify,
                                   int deadlineMs = -1);
    // Whether a request was given up at its deadline.
    bool TimedOut() const { return timedOut_; }
    // Gives up on a peer that missed a deadline: ends the connection, TimedOut() turns true.
    void GiveUp();
    // Held while a Request is in flight; other readers of the connection take it too.
    std::mutex& RequestMutex() { return requestMutex_; }

private:
    int fd_;
    std::atomic<bool> gone_{false};
    std::atomic<bool> timedOut_{false};
    FrameDecoder decoder_;
    std::mutex requestMutex_;
    std::mutex writeMutex_;
};

// The listening socket of one endpoint; removes its name when destroyed.
class UnixListener {
public:
    // allowedUid: the user whose peers are accepted (this user; tests choose another).
    explicit UnixListener(uid_t allowedUid);
    UnixListener();
    ~UnixListener();
    UnixListener(const UnixListener&) = delete;
    UnixListener& operator=(const UnixListener&) = delete;

    // Binds the socket of id; a stale socket left by a dead process is replaced.
    bool Listen(uint32_t id);
    int Fd() const { return fd_; }
    uint32_t Id() const { return id_; }
    // Takes one pending connection; nullptr when none is pending or the peer is refused.
    std::unique_ptr<UnixConnection> Accept();

private:
    int fd_ = -1;
    uint32_t id_ = 0;
    uid_t allowedUid_;
    std::string path_;
};

// Connects to the endpoint id; nullptr when nothing of this user listens there.
std::unique_ptr<UnixConnection> ConnectEndpoint(uint32_t id);
// Whether an endpoint of this user listens under id (the design's IsWindow).
bool EndpointAlive(uint32_t id);

} // namespace tv
