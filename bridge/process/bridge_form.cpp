/*
 * Runs the bridge's whole life on one thread. FormCreate opens the listener, publishes the
 * bridge's number and picks a start mode; Run then polls the listener, the client and the other
 * connections, and passes each request through ServeConnection to Dispatch. Dispatch answers a few
 * messages itself and hands the rest to the encoder and plug-in handlers, which work with the
 * client number and the control block set up by AdoptClient. The flag closed_ ends every loop, and
 * the watchdog tick sets it through FormClose once the client is gone.
 */
#include "bridge/process/bridge_form.h"

#include "bridge/process/ogg_service.h"
#include "bridge/process/sfark_service.h"
#include "bridge/protocol/bridge_protocol.h"
#include "engine/output/mp3_out.h"
#include "engine/output/vorbis_out.h"
#include "platform/log.h"
#include "platform/property_store.h"

#include <poll.h>

#include <algorithm>
#include <charconv>

namespace tv {

using namespace bridge;

namespace {

// A decimal number of at most 32 bits, nothing else (no sign, no spaces, no hex).
bool ParseDecimal(const std::string& text, uint32_t& value) {
    // from_chars reports a value that does not fit, so 4294967295 is accepted and 4294967296 is
    // refused.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

TBridgeForm::TBridgeForm(std::chrono::milliseconds watchdogInterval)
    : watchdogInterval_(watchdogInterval) {}

TBridgeForm::~TBridgeForm() {
    if (!closed_) FormClose();
}

TBridgeForm::StartResult TBridgeForm::FormCreate(const std::string& argument) {
    bridgeId_ = NewEndpointId();
    if (!listener_.Listen(bridgeId_)) {
        ods("Bridge: cannot open its channel");
        return StartResult::End;
    }
    // The number is published only once the listener is open, so whoever reads the property can
    // connect to it.
    SetDesktopProperty(kOwnBridgeProperty, bridgeId_);
    clientWindowStr_ = argument;
    clientWindow_ = 0;

    // rfind with position 0 is a test for the prefix only.
    if (argument.rfind(kTestPrefix, 0) == 0) {
        if (argument == kAttachArgument) {
            if (uint32_t host = GetDesktopProperty(kHostProperty)) AdoptClient(host, 1);
            // The watchdog runs even when no host was found: the first tick then sees no client
            // and closes the bridge, unless a client has been adopted meanwhile.
            timerEnabled_ = true;
            nextTick_ = std::chrono::steady_clock::now() + watchdogInterval_;
        }
        return StartResult::Serve;
    }
    if (argument.empty()) return StartResult::End;
    uint32_t host = 0;
    if (!ParseDecimal(argument, host)) return StartResult::BadArgument;
    return AdoptClient(host, 0) ? StartResult::Serve : StartResult::End;
}

// Makes the endpoint id the client and answers false, with the present client untouched, when it
// cannot be reached. The connection is therefore made before anything of the old client is given
// up.
bool TBridgeForm::AdoptClient(uint32_t id, int64_t announceLParam) {
    auto connection = ConnectEndpoint(id); // the design's IsWindow test
    if (!connection) return false;
    if (client_) {
        // The former client is no longer served; it sees the bridge gone on its next call.
        client_->Shutdown();
        // The old connection is moved, not destroyed: ServeConnection may be answering a request
        // on this very object and still has to send the reply. Run drops it on a later round.
        others_.push_back(std::move(client_));
    }
    if (fileMap_) ReleaseSection(fileMap_);
    clientWindow_ = id;
    // The text form must be set before the control block is made, because CreateSharedMap builds
    // the section's name from it.
    clientWindowStr_ = std::to_string(id);
    client_ = std::move(connection);
    timerEnabled_ = true;
    nextTick_ = std::chrono::steady_clock::now() + watchdogInterval_;
    fileMap_ = CreateSharedMap(kControlBlockBase, kControlBlockSize);
    // Announced last, when the control block has been mapped. If the mapping failed, the client is
    // still adopted and fileMap_ stays null, which the plug-in handlers check for.
    client_->SendFrame({FrameKind::Notify, MSG_BridgeOk, bridgeId_, announceLParam, {}});
    return true;
}

SharedSection* TBridgeForm::CreateSharedMap(const std::string& base, size_t size) {
    auto section = SharedSection::CreateOrOpen(base, clientWindowStr_, size);
    if (!section) {
        ods("TBridgeForm MemFile: cannot map %s",
            SharedSection::Name(base, clientWindowStr_).c_str());
        return nullptr;
    }
    ods("TBridgeForm MemFile:" + section->Name());
    sections_.push_back(std::move(section));
    return sections_.back().get();
}

// Clears fileMap_ first when the control block itself goes, so that no dangling pointer reaches
// Dispatch.
void TBridgeForm::ReleaseSection(SharedSection* section) {
    if (section == fileMap_) fileMap_ = nullptr;
    std::erase_if(sections_, [section](const auto& held) { return held.get() == section; });
}

int64_t TBridgeForm::Dispatch(const Frame& request) {
    switch (request.message) {
    case kWmClose:
        FormClose();
        return 0;
    case MSG_BridgeOk:
        return MsgBridgeOk(request);
    case MSG_UnmapClose:
        return MsgUnmapClose(request);
    case MSG_OggToWav:
        return ServeOggToWav(request);
    case MSG_SfArk:
        // Progress goes out as Notify frames on the connection being served, ahead of the Reply.
        // The test of serving_ covers a call of Dispatch from outside ServeConnection, where there
        // is no connection to notify.
        return ServeSfArk(request, [this](int percent) {
            if (serving_)
                serving_->SendFrame(
                    {FrameKind::Notify, MSG_SfArk, static_cast<uint64_t>(percent), 0, {}});
        });
    default:
        if (TBridgeEncoders::Handles(request.message))
            return encoders_.Dispatch(request, clientWindowStr_);
        if (!TBridgePlugins::Handles(request.message)) return kReplyUnknown;
        return plugins_.Dispatch(request, clientWindowStr_,
                                 fileMap_ ? static_cast<uint8_t*>(fileMap_->View()) : nullptr);
    }
}

int64_t TBridgeForm::MsgBridgeOk(const Frame& request) {
    ods("BridgeForm: MsgBridgeOk " + std::to_string(clientWindow_));
    // wParam is 64 bits wide; a number that does not fit an endpoint id is refused, not cut down
    // to some other id.
    if (request.wParam == 0 || request.wParam > UINT32_MAX) return 0;
    return AdoptClient(static_cast<uint32_t>(request.wParam), 0) ? 1 : 0;
}

int64_t TBridgeForm::MsgUnmapClose(const Frame& request) {
    // Only a handle and view that belong together and to this bridge are released.
    for (const auto& section : sections_) {
        if (static_cast<uint64_t>(section->Handle()) == request.wParam &&
            reinterpret_cast<uintptr_t>(section->View()) == static_cast<uint64_t>(request.lParam)) {
            // Erasing from sections_ invalidates the loop's iterator, so the method must return at
            // once.
            ReleaseSection(section.get());
            return 1;
        }
    }
    return 0;
}

void TBridgeForm::Timer1Timer() {
    if (!client_ || client_->Gone()) {
        ods("Bridge: client %u gone, closing", clientWindow_);
        FormClose();
    }
}

// Runs once; later calls, such as the destructor's, return at the first line. Encoders are dropped
// before the LAME and Ogg libraries are unloaded, since they may still use them. The connections
// stay open, so a close request still gets its reply.
void TBridgeForm::FormClose() {
    if (closed_) return;
    closed_ = true;
    timerEnabled_ = false;
    plugins_.CloseAll();
    encoders_.CloseAll();
    engine::UnloadLAME();
    engine::UnloadOggLibs();
    // Another bridge may have published itself meanwhile; only our own entry goes.
    if (GetDesktopProperty(kOwnBridgeProperty) == bridgeId_)
        RemoveDesktopProperty(kOwnBridgeProperty);
    fileMap_ = nullptr;
    sections_.clear();
}

void TBridgeForm::ServeConnection(UnixConnection& connection) {
    Frame frame;
    // Serves the frames that can be read now and stops at the first status other than Frame, or as
    // soon as a request has closed the bridge.
    while (!closed_ && connection.ReadFrame(0, frame) == UnixConnection::ReadStatus::Frame) {
        if (frame.kind == FrameKind::Request) {
            serving_ = &connection;
            int64_t result = Dispatch(frame);
            serving_ = nullptr;
            connection.SendFrame({FrameKind::Reply, frame.message, 0, result, {}});
        } else if (frame.kind == FrameKind::Reply) {
            connection.Shutdown(); // the bridge never asks, so a reply is out of step
        }
    }
}

void TBridgeForm::Run() {
    while (!closed_) {
        // Only here are connections destroyed, before raw pointers to them are collected; the
        // pointers then hold for the whole round, even if a request changes the client.
        std::erase_if(others_, [](const auto& c) { return c->Gone(); });
        // The listener has slot 0, so connections[i] belongs to fds[i + 1].
        std::vector<pollfd> fds{{listener_.Fd(), POLLIN, 0}};
        std::vector<UnixConnection*> connections;
        if (client_ && !client_->Gone()) connections.push_back(client_.get());
        for (auto& other : others_)
            connections.push_back(other.get());
        for (auto* connection : connections)
            fds.push_back({connection->Fd(), POLLIN, 0});

        // poll waits without limit on -1. An overdue tick must therefore give 0, never a negative
        // number.
        int timeout = -1;
        auto now = std::chrono::steady_clock::now();
        if (timerEnabled_)
            timeout = static_cast<int>(std::max<int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(nextTick_ - now).count()));
        int ready = poll(fds.data(), fds.size(), timeout);
        if (timerEnabled_ && std::chrono::steady_clock::now() >= nextTick_) {
            // Adding the interval to the planned time keeps the rhythm; after a long request,
            // missed ticks follow one another quickly.
            nextTick_ += watchdogInterval_;
            Timer1Timer();
            // Input that is waiting is not lost: poll reports it again in the next round.
            continue;
        }
        if (ready <= 0) continue;
        // Connections accepted here are not in this round's list and are first polled in the next
        // one.
        if (fds[0].revents & POLLIN)
            while (auto accepted = listener_.Accept())
                others_.push_back(std::move(accepted));
        for (size_t i = 0; i < connections.size() && !closed_; ++i)
            if (fds[i + 1].revents != 0) ServeConnection(*connections[i]);
    }
}

} // namespace tv
