// The bridge's main object (the design's hidden bridge window): it publishes itself, attaches
// to its client (the main program's plug-in host), serves the client's requests one at a time
// on one thread, and ends on WM_CLOSE or when its watchdog finds the client gone.
#pragma once
#include "bridge/process/encoder_handlers.h"
#include "bridge/process/plugin_handlers.h"
#include "platform/frame_codec.h"
#include "platform/shared_section.h"
#include "platform/unix_channel.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

class TBridgeForm {
public:
    enum class StartResult {
        Serve,       // a client was found, or a test mode runs
        End,         // no argument, or no live client under that number
        BadArgument, // the argument is not a decimal number
    };

    explicit TBridgeForm(std::chrono::milliseconds watchdogInterval);
    ~TBridgeForm();
    TBridgeForm(const TBridgeForm&) = delete;
    TBridgeForm& operator=(const TBridgeForm&) = delete;

    // Start-up with the first command-line argument: the client's id in decimal,
    // "test_runTV2" (attach to the host published as "fVSTHost") or another "test_" word
    // (no client).
    StartResult FormCreate(const std::string& argument);
    // Serves messages until the bridge closes.
    void Run();
    // Releases every section, removes the published property; the bridge then ends.
    void FormClose();

    // Creates or opens base + "_" + ClientWindowStr and keeps it until released.
    SharedSection* CreateSharedMap(const std::string& base, size_t size);
    void ReleaseSection(SharedSection* section);

    uint32_t BridgeId() const { return bridgeId_; }
    uint32_t ClientWindow() const { return clientWindow_; }
    const std::string& ClientWindowStr() const { return clientWindowStr_; }
    // The control block "VST_FileMap"; nullptr when there is none.
    SharedSection* FileMap() const { return fileMap_; }
    bool Closed() const { return closed_; }

    // The answer to one request (the design's message handlers).
    int64_t Dispatch(const Frame& request);

private:
    bool AdoptClient(uint32_t id, int64_t announceLParam);
    int64_t MsgBridgeOk(const Frame& request);
    int64_t MsgUnmapClose(const Frame& request);
    void Timer1Timer();
    void ServeConnection(UnixConnection& connection);

    std::chrono::milliseconds watchdogInterval_;
    bool timerEnabled_ = false;
    std::chrono::steady_clock::time_point nextTick_;
    bool closed_ = false;

    uint32_t bridgeId_ = 0;
    uint32_t clientWindow_ = 0;
    std::string clientWindowStr_;
    UnixListener listener_;
    std::unique_ptr<UnixConnection> client_;
    UnixConnection* serving_ = nullptr; // the connection whose request is being answered
    std::vector<std::unique_ptr<UnixConnection>> others_;
    std::vector<std::unique_ptr<SharedSection>> sections_;
    SharedSection* fileMap_ = nullptr;
    TBridgePlugins plugins_;
    TBridgeEncoders encoders_;
};

} // namespace tv
