/*
 * Runs the host's side of a conversation with a separate bridge process over Unix sockets. A
 * bridge is adopted when its MSG_BridgeOk is handled: its connection replaces the former one under
 * stateMutex_, and the announcement count that waiting calls watch goes up. Notifications are read
 * either by ProcessMessages, which polls the listener and the connections, or by a request while
 * it waits for its reply. The connection's RequestMutex keeps these two from reading the same
 * stream at once. The listener must be open before a bridge can announce itself, so StartBridge
 * and AttachBridge open it first.
 */
#include "bridge/host/bridge_host_channel.h"

#include "platform/log.h"
#include "platform/shared_section.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <cerrno>

#include <algorithm>
#include <utility>

namespace tv {

using namespace bridge;

BridgeHostChannel::BridgeHostChannel(uint32_t hostId) : hostId_(hostId) {}

BridgeHostChannel::~BridgeHostChannel() {
    CloseBridge();
    SweepSections(HostIdText());
}

bool BridgeHostChannel::Listen() {
    // A repeated call returns before the sweep, which would otherwise remove sections a live
    // bridge is using.
    if (listener_.Fd() >= 0) return true;
    SweepSections(HostIdText());
    return listener_.Listen(hostId_);
}

void BridgeHostChannel::SetNotifyHandler(NotifyHandler handler) {
    notify_ = std::move(handler);
}

// Returns a shared copy, so the connection outlives the caller's use of it even if another thread
// replaces bridge_ meanwhile.
std::shared_ptr<UnixConnection> BridgeHostChannel::CurrentBridge() const {
    std::lock_guard lock(stateMutex_);
    return bridge_;
}

uint32_t BridgeHostChannel::BridgeId() const {
    std::lock_guard lock(stateMutex_);
    return bridgeId_;
}

void BridgeHostChannel::HandleNotify(const std::shared_ptr<UnixConnection>& from,
                                     const Frame& frame) {
    // wParam carries the bridge's id. Zero or a value beyond 32 bits adopts nothing, but the frame
    // still reaches the handler below.
    if (frame.message == MSG_BridgeOk && frame.wParam != 0 && frame.wParam <= UINT32_MAX) {
        std::shared_ptr<UnixConnection> former;
        {
            std::lock_guard lock(stateMutex_);
            // A second announcement on the same connection leaves former empty, so the live
            // connection is not shut down; it still counts as an announcement.
            if (bridge_ != from) former = std::exchange(bridge_, from);
            bridgeId_ = static_cast<uint32_t>(frame.wParam);
            ++announcements_;
        }
        if (former) former->Shutdown();
    }
    // stateMutex_ is free here, so the handler may ask for BridgeId. The pump mutex or the
    // connection's request mutex can be held, so it must not send or process messages itself.
    if (notify_) notify_(frame);
}

void BridgeHostChannel::ProcessMessages(int timeoutMs) {
    // Also guards pending_. A second caller waits here until the first has finished polling.
    std::lock_guard pump(pumpMutex_);
    auto current = CurrentBridge();
    std::unique_lock<std::mutex> requestLock;
    if (current && !current->Gone()) {
        // A request in flight reads its own notifications; skip the connection meanwhile.
        requestLock = std::unique_lock(current->RequestMutex(), std::try_to_lock);
        if (!requestLock.owns_lock()) current.reset();
    } else {
        current.reset();
    }

    std::erase_if(pending_, [](const auto& c) { return c->Gone(); });
    std::vector<pollfd> fds;
    if (listener_.Fd() >= 0) fds.push_back({listener_.Fd(), POLLIN, 0});
    // A copy, because pending_ grows while new connections are accepted below. Its order must
    // match the poll entries that follow the listener's.
    std::vector<std::shared_ptr<UnixConnection>> connections(pending_);
    if (current) connections.push_back(current);
    for (auto& connection : connections)
        fds.push_back({connection->Fd(), POLLIN, 0});
    if (fds.empty()) return;
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return;

    size_t first = listener_.Fd() >= 0 ? 1 : 0;
    // Connections from this index on were accepted after the poll and have no entry in fds. With a
    // listener, two pending connections and a bridge, first is 1 and polled is 3; a new one gets
    // index 3 and is read without a lookup.
    size_t polled = connections.size();
    if (first == 1 && (fds[0].revents & POLLIN)) {
        while (auto accepted = listener_.Accept()) {
            pending_.push_back(std::move(accepted));
            connections.push_back(pending_.back()); // read at once: its announcement may be there
        }
    }
    for (size_t i = 0; i < connections.size(); ++i) {
        // poll also reports hang-ups and errors that were not asked for, so a closed connection is
        // read too and its end is noticed.
        if (i < polled && fds[first + i].revents == 0) continue;
        Frame frame;
        while (connections[i]->ReadFrame(0, frame) == UnixConnection::ReadStatus::Frame) {
            if (frame.kind == FrameKind::Notify) {
                HandleNotify(connections[i], frame);
            } else if (frame.kind == FrameKind::Request) {
                connections[i]->SendFrame({FrameKind::Reply, frame.message, 0, kReplyUnknown, {}});
            } else {
                connections[i]->Shutdown(); // nothing was asked on this connection
            }
        }
    }
    // The adopted bridge connection is no longer pending.
    auto adopted = CurrentBridge();
    // Left in pending_, it would be read here without its request mutex, and a reply could be
    // taken from the thread waiting for it.
    std::erase_if(pending_, [&](const auto& c) { return c == adopted; });
}

bool BridgeHostChannel::WaitForBridge(int waits, std::chrono::milliseconds step) {
    return WaitForAnnouncement(waits, step, false);
}

bool BridgeHostChannel::WaitForAnnouncement(int waits, std::chrono::milliseconds step,
                                            bool watchChild) {
    uint64_t before;
    {
        std::lock_guard lock(stateMutex_);
        // An announcement counts when it is handled, not when it is sent, so one already waiting
        // in the socket still ends the wait.
        before = announcements_;
    }
    auto deadline = std::chrono::steady_clock::now() + waits * step;
    for (;;) {
        {
            std::lock_guard lock(stateMutex_);
            if (announcements_ != before) break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // A started program that ended cannot announce itself any more.
        if (watchChild && !child_->Running()) {
            ProcessMessages(0);
            break;
        }
        // Waits one step at most, so the child is checked regularly, and never past the deadline.
        // With 3 waits of 100 ms the limit is 300 ms; when 40 ms are left, the last wait is 40 ms.
        ProcessMessages(static_cast<int>(std::min(left, step).count()));
    }
    return BridgeAlive();
}

bool BridgeHostChannel::StartBridge(const std::string& path, std::vector<std::string> args,
                                    const std::string& workdir) {
    if (BridgeAlive()) return true;
    if (!Listen()) return false;
    {
        std::lock_guard lock(stateMutex_);
        // Forgets the former connection, so that only the new program's announcement can make
        // BridgeAlive true.
        bridge_.reset();
        bridgeId_ = 0;
    }
    // Whatever a former bridge left behind under our id is stale now.
    SweepSections(HostIdText());
    // A program started earlier may still be ending. Its object is kept until it no longer runs,
    // and the new program gets a fresh one.
    if (child_->Started()) {
        formerChildren_.push_back(std::move(child_));
        child_ = std::make_unique<ChildProcess>();
    }
    std::erase_if(formerChildren_, [](const auto& c) { return !c->Running(); });
    if (args.empty()) args.push_back(HostIdText());
    if (!child_->Start(path, args, workdir)) return false;
    if (WaitForAnnouncement(kBridgeWaits, std::chrono::milliseconds(kBridgeWaitStepMs), true))
        return true;
    ods("Bridge %s did not announce itself", path.c_str());
    child_->Signal(SIGKILL);
    child_->WaitFor(std::chrono::milliseconds(1000));
    return false;
}

bool BridgeHostChannel::AttachBridge(uint32_t bridgeId) {
    if (!Listen()) return false;
    // This connection only carries the question. The bridge is adopted when its MSG_BridgeOk is
    // handled afterwards, which is why a reply of 1 is followed by a wait.
    auto connection = ConnectEndpoint(bridgeId);
    if (!connection) return false;
    auto reply = connection->Request(MSG_BridgeOk, hostId_, 0, {}, nullptr);
    if (!reply || *reply != 1) return false;
    return WaitForBridge();
}

bool BridgeHostChannel::BridgeAlive() {
    auto current = CurrentBridge();
    if (!current || current->Gone()) return false;
    ProcessMessages(0); // notices EOF and takes what has arrived
    return !current->Gone();
}

void BridgeHostChannel::KillSilentBridge(const std::shared_ptr<UnixConnection>& bridge,
                                         uint32_t message, int deadlineMs) {
    // The peer's process id is read before the connection is dropped.
    const pid_t pid = bridge->PeerPid();
    bridge->GiveUp();
    {
        std::lock_guard lock(stateMutex_);
        // Another thread may have adopted a new bridge by now; that one must stay.
        if (bridge_ == bridge) {
            bridge_.reset();
            bridgeId_ = 0;
        }
    }
    timedOut_ = true;
    ods("Bridge did not answer message 0x%X within %d ms: process %d killed", message, deadlineMs,
        static_cast<int>(pid));
    if (child_->Started() && pid == child_->Pid()) {
        child_->Signal(SIGKILL);
        child_->WaitFor(std::chrono::milliseconds(1000));
    } else if (pid > 0) {
        kill(pid, SIGKILL); // an adopted bridge of this user (the channel checks the peer)
    }
}

std::optional<int64_t> BridgeHostChannel::Send(uint32_t message, uint64_t wParam, int64_t lParam,
                                               std::span<const uint8_t> payload, int deadlineMs) {
    auto current = CurrentBridge();
    if (!current || current->Gone()) return std::nullopt;
    auto reply = current->Request(
        message, wParam, lParam, payload, [&](const Frame& frame) { HandleNotify(current, frame); },
        deadlineMs);
    // Only a missed deadline kills the bridge; a connection that simply ended just gives no reply.
    if (!reply && current->TimedOut()) KillSilentBridge(current, message, deadlineMs);
    return reply;
}

std::optional<int64_t> BridgeHostChannel::SendBlock(uint32_t message, uint64_t wParam,
                                                    int64_t lParam, int deadlineMs) {
    auto current = CurrentBridge();
    if (!current || current->Gone()) return std::nullopt;
    // Held until the reply has been read, so requests from several threads cannot mix their frames
    // or take each other's replies.
    std::lock_guard lock(current->RequestMutex());
    // The header on the stack: the frame codec's encoder would allocate per block.
    uint8_t header[kFrameHeaderSize];
    // Writes the low byte first: 0x0401 in four bytes becomes 01 04 00 00. The five fields fill
    // bytes 0 to 27 and must keep the layout of the frame codec; the last is zero as there is no
    // payload.
    auto put = [&header](size_t at, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(0, static_cast<uint32_t>(FrameKind::Request), 4);
    put(4, message, 4);
    put(8, wParam, 8);
    put(16, static_cast<uint64_t>(lParam), 8);
    put(24, 0, 4);
    size_t sent = 0;
    while (sent < sizeof header) {
        // send may take only part of the header, so the loop goes on from there. MSG_NOSIGNAL
        // turns a closed peer into an error instead of a SIGPIPE that would end the program.
        ssize_t n = send(current->Fd(), header + sent, sizeof header - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Part of a header may already be out, which would put every later frame out of step,
            // so the connection cannot be used again.
            current->Shutdown();
            return std::nullopt;
        }
        sent += static_cast<size_t>(n);
    }
    Frame frame;
    for (;;) {
        const auto status = current->ReadFrame(deadlineMs, frame);
        if (status == UnixConnection::ReadStatus::Timeout) {
            KillSilentBridge(current, message, deadlineMs);
            break;
        }
        if (status != UnixConnection::ReadStatus::Frame) break;
        if (frame.kind == FrameKind::Notify) {
            HandleNotify(current, frame);
        } else if (frame.kind == FrameKind::Request) {
            // Answered at once, since a bridge waiting for this reply might never get to ours.
            current->SendFrame({FrameKind::Reply, frame.message, 0, kReplyUnknown, {}});
        } else if (frame.message == message) {
            return frame.lParam;
        } else {
            current->Shutdown(); // a reply to something never asked
            break;
        }
    }
    return std::nullopt;
}

void BridgeHostChannel::CloseBridge(std::chrono::milliseconds grace) {
    std::shared_ptr<UnixConnection> current;
    {
        std::lock_guard lock(stateMutex_);
        // Cleared before anything is sent, so later calls from other threads find no bridge and
        // return at once.
        current = std::exchange(bridge_, nullptr);
        bridgeId_ = 0;
    }
    if (!current || current->Gone()) return;
    // WM_CLOSE is not waited for: a bridge stuck in a plug-in must not hold us up.
    current->SendFrame({FrameKind::Request, kWmClose, 0, 0, {}});
    // Only a bridge started here is waited for and killed; an adopted one ends by itself.
    if (child_->Started() && current->PeerPid() == child_->Pid() && child_->Running()) {
        if (!child_->WaitFor(grace)) {
            ods("Bridge did not end after WM_CLOSE, killed");
            child_->Signal(SIGKILL);
            child_->WaitFor(std::chrono::milliseconds(1000));
        }
    } else if (std::unique_lock lock(current->RequestMutex(), std::try_to_lock); lock) {
        Frame reply; // the bridge answers after it has released everything
        current->ReadFrame(static_cast<int>(grace.count()), reply);
    }
    current->Shutdown();
}

} // namespace tv
