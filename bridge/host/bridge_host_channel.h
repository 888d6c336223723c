// The main program's end of the bridge, without windows: it listens under its host id,
// starts the bridge program, waits for its MSG_BridgeOk, sends it synchronous requests and
// closes it. The plug-in host window builds LoadBridge and its control block on top.
#pragma once
#include "bridge/protocol/bridge_protocol.h"
#include "platform/frame_codec.h"
#include "platform/process.h"
#include "platform/unix_channel.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tv {

class BridgeHostChannel {
public:
    // Notifications from the bridge (MSG_BridgeOk after the channel adopted the bridge,
    // MSG_SfArk progress). They run on the thread that waits, sends or processes messages.
    // Set the handler before the first use.
    using NotifyHandler = std::function<void(const Frame&)>;

    explicit BridgeHostChannel(uint32_t hostId = NewEndpointId());
    // Closes the bridge (CloseBridge) and removes the sections named after the host id.
    ~BridgeHostChannel();
    BridgeHostChannel(const BridgeHostChannel&) = delete;
    BridgeHostChannel& operator=(const BridgeHostChannel&) = delete;

    // Removes stale sections of the host id and opens the host's socket.
    bool Listen();
    uint32_t HostId() const { return hostId_; }
    // The host id in decimal: the bridge's argument and the end of every section name.
    std::string HostIdText() const { return std::to_string(hostId_); }
    void SetNotifyHandler(NotifyHandler handler);

    // Starts the bridge program (arguments: the host id unless given) in workdir and waits
    // for its MSG_BridgeOk. True at once while a bridge is alive. A program that does not
    // announce itself in time is ended.
    bool StartBridge(const std::string& path, std::vector<std::string> args = {},
                     const std::string& workdir = {});
    // Processes messages until a bridge announces itself, at most waits × step; false when
    // none did.
    bool WaitForBridge(
        int waits = bridge::kBridgeWaits,
        std::chrono::milliseconds step = std::chrono::milliseconds(bridge::kBridgeWaitStepMs));
    // Re-attach: asks the running bridge with that id to serve this host instead.
    bool AttachBridge(uint32_t bridgeId);

    // Whether the announced bridge is still there (the design's IsWindow(BridgeHWND)).
    bool BridgeAlive();
    uint32_t BridgeId() const;
    // A synchronous request to the bridge; nothing when the bridge is gone. Any thread;
    // requests take turns. A bridge that has not answered within deadlineMs (restarted by
    // each notification) is killed, and nothing is ever waited for from it again.
    std::optional<int64_t> Send(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0,
                                std::span<const uint8_t> payload = {},
                                int deadlineMs = bridge::kRequestDeadlineMs);
    // Send for the render threads: a request without payload that allocates nothing on the
    // way out; false when the bridge is gone. Notifications that arrive meanwhile are handled.
    std::optional<int64_t> SendBlock(uint32_t message, uint64_t wParam, int64_t lParam,
                                     int deadlineMs = bridge::kRequestDeadlineMs);
    // Whether the last bridge was killed for missing a deadline.
    bool BridgeTimedOut() const { return timedOut_; }
    // Accepts connections and handles notifications that arrived, waiting up to timeoutMs.
    void ProcessMessages(int timeoutMs = 0);
    // WM_CLOSE to the bridge; a bridge that was started here and has not ended after
    // `grace` is killed.
    void CloseBridge(
        std::chrono::milliseconds grace = std::chrono::milliseconds(bridge::kBridgeCloseGraceMs));

    // The last bridge program started here.
    ChildProcess& Process() { return *child_; }

private:
    // watchChild: stop early when the program started here has ended.
    bool WaitForAnnouncement(int waits, std::chrono::milliseconds step, bool watchChild);
    std::shared_ptr<UnixConnection> CurrentBridge() const;
    void HandleNotify(const std::shared_ptr<UnixConnection>& from, const Frame& frame);
    // Ends a bridge that missed the deadline of message: killed by its process id.
    void KillSilentBridge(const std::shared_ptr<UnixConnection>& bridge, uint32_t message,
                          int deadlineMs);

    uint32_t hostId_;
    UnixListener listener_;
    NotifyHandler notify_;
    std::unique_ptr<ChildProcess> child_ = std::make_unique<ChildProcess>();
    std::vector<std::unique_ptr<ChildProcess>> formerChildren_;

    mutable std::mutex stateMutex_; // guards bridge_, bridgeId_, announcements_
    std::shared_ptr<UnixConnection> bridge_;
    uint32_t bridgeId_ = 0;
    uint64_t announcements_ = 0;
    std::atomic<bool> timedOut_{false};

    std::mutex pumpMutex_; // one thread processes messages at a time
    std::vector<std::shared_ptr<UnixConnection>> pending_;
};

} // namespace tv
