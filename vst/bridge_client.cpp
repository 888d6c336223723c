// The host's end of the bridges: finding and starting the bridge program of the other bitness
// (and the one of this bitness for plug-ins that hung in the program), adopting each when it
// announces itself, their control blocks and sections, and opening plug-ins in them.
#include "bridge/host/bridge_host_channel.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/shared_section.h"
#include "platform/ui_host.h"
#include "vst/proxy_effect.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace tv {
namespace {

// Keeps two links, other_ and own_, each with its channel, window and control block, and runs the
// same code over either. A start method finds an executable file and launches it, and the bridge
// counts as running only when its window is recorded and its channel reports it alive. MsgBridgeOk
// records the window and creates the control block. OpenVST then writes its request into that
// block, sends a message and reads the answer from the same bytes. The overloads without a link
// argument work on other_.
bool IsExecutableFile(const std::string& path) {
    return !path.empty() && FileExists(path) && access(path.c_str(), X_OK) == 0;
}

std::string WithSlash(std::string folder) {
    // An empty folder stays empty; adding the slash would turn it into the root folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

const char* LocateText() {
    return sizeof(void*) == 4 ? "A file needed for using 32bit libraries was not found. Please "
                                "locate now the file "
                              : "A file needed for using 64bit libraries was not found. Please "
                                "locate now the file ";
}

} // namespace

std::string TfVSTHost::HostIdText() const {
    return other_.Channel ? other_.Channel->HostIdText() : std::string();
}

std::uint8_t* TfVSTHost::MapData() const {
    // Null until a bridge has announced itself and its section could be created, so callers check
    // the result before they write.
    return other_.FileMap ? static_cast<std::uint8_t*>(other_.FileMap->View()) : nullptr;
}

std::uint8_t* TfVSTHost::MapData(TBridgeLink& link) const {
    return link.FileMap ? static_cast<std::uint8_t*>(link.FileMap->View()) : nullptr;
}

bool TfVSTHost::BridgeWindowExists() {
    // A recorded window alone does not prove that the process still runs, so the channel is asked
    // as well.
    return BridgeHWND != 0 && other_.Channel && other_.Channel->BridgeAlive();
}

std::optional<std::int64_t> TfVSTHost::SendToBridge(std::uint32_t message, std::uint64_t wParam,
                                                    std::int64_t lParam,
                                                    std::span<const std::uint8_t> payload) {
    return SendToBridge(other_, message, wParam, lParam, payload);
}

std::optional<std::int64_t> TfVSTHost::SendToBridge(TBridgeLink& link, std::uint32_t message,
                                                    std::uint64_t wParam, std::int64_t lParam,
                                                    std::span<const std::uint8_t> payload) {
    // An empty result means no answer at all and is distinct from every number a bridge can reply,
    // 0 and negative ones included.
    if (!link.Channel) return std::nullopt;
    return link.Channel->Send(message, wParam, lParam, payload);
}

std::unique_ptr<SharedSection> TfVSTHost::CreateSharedMap(const std::string& base,
                                                          std::size_t size) {
    return CreateSharedMap(other_, base, size);
}

std::unique_ptr<SharedSection>
TfVSTHost::CreateSharedMap(TBridgeLink& link, const std::string& base, std::size_t size) {
    if (!link.Channel) return nullptr;
    return SharedSection::CreateOrOpen(base, link.Channel->HostIdText(), size);
}

void TfVSTHost::MsgBridgeOk(TBridgeLink& link, std::uint64_t bridgeWindow) {
    if (link.Window && link.Window != bridgeWindow && link.FileMap) {
        ods("BridgeForm: MsgBridgeOk - NEW");
        link.FileMap.reset();
    }
    // Changing the window also cuts off the plug-ins of the previous bridge: their BridgeOwner no
    // longer matches, and their next call fails the check instead of reaching a bridge that does
    // not know their id.
    link.Window = static_cast<MsgHandle>(bridgeWindow);
    link.BlockSize = 0; // a new bridge is told the block size with the next block
    // May yield null; MapData then returns null too, and OpenVST and BridgeFor refuse to work.
    link.FileMap = CreateSharedMap(link, bridge::kControlBlockBase, bridge::kControlBlockSize);
    ods("fVSTHost.MsgBRIDGEOK ok");
}

// Requests for a plug-in must go through the link chosen here, because its id has meaning only in
// the bridge that opened it.
TBridgeLink& TfVSTHost::LinkOf(const TVSTPlugin& plugin) {
    return plugin.OwnBridge ? own_ : other_;
}

MsgHandle TfVSTHost::BridgeWindowOf(const TVSTPlugin& plugin) const {
    return plugin.OwnBridge ? own_.Window : other_.Window;
}

std::string TfVSTHost::OwnBridgePath() const {
    return WithSlash(ProgramFolder) + bridge::kOwnBridgeExecutable;
}

// The bridge's path: beside the program, then the stored "VSTBridge" value, then the install
// folder; last, once per run and only on the window thread, the user locates it. Empty when
// none was found.
std::string TfVSTHost::LocateBridge() {
    const std::string exe = bridge::kEditionBridgeExecutable;
    std::string path = WithSlash(ProgramFolder) + exe;
    if (IsExecutableFile(path)) return path;

    DirectIniFile registry(RegistryFileName());
    std::string install = registry.ReadString(kEditionRegistryKey, kInstallFolderValue);
    std::string stored = registry.ReadString(kEditionRegistryKey, kBridgePathValue);
    ods("Install folder: " + install);
    ods("Registry key: " + stored);
    if (IsExecutableFile(stored)) return stored;

    // Without an install folder the path is left empty and fails the test below; otherwise the
    // bare file name would be looked up in the current folder.
    path = install.empty() ? std::string() : WithSlash(install) + exe;
    if (!IsExecutableFile(path)) {
        // Another thread gives up without setting BridgeAsked, so the window thread can still ask
        // later in the run.
        if (BridgeAsked || std::this_thread::get_id() != WindowThread) return {};
        BridgeAsked = true;
        MessageDlg(LocateText() + exe, DlgType::Error, mbOK);
        path = Ui().OpenFileDialog("Find " + exe, exe + "|" + exe, WithSlash(ProgramFolder));
        // A chosen file that is missing or cannot run counts as cancelled.
        if (!IsExecutableFile(path)) return {};
    }
    // Failures to store are ignored: the bridge runs all the same.
    ForceDirectories(ExtractFilePath(RegistryFileName()));
    // Reached for a bridge found in the install folder as well as for a chosen one, so the next
    // search already succeeds at the stored value.
    registry.WriteString(kEditionRegistryKey, kBridgePathValue, path);
    return path;
}

bool TfVSTHost::StartBridge(const std::string& path) {
    other_.Channel->StartBridge(path, {other_.Channel->HostIdText()}, ProgramFolder);
    // Success is judged by the bridge's announcement: a process that started but has not reported
    // its window by now counts as not started.
    return BridgeWindowExists();
}

bool TfVSTHost::LoadBridge() {
    if (!other_.Channel) return false;
    if (BridgeWindowExists()) return true;
    // Cleared before the search, so an error left from an earlier try is not reported when this
    // time no bridge file was found.
    bridgeStartError_.clear();
    std::string path = LocateBridge();
    if (path.empty()) return false;
    if (StartBridge(path)) return true;
    bridgeStartError_ = other_.Channel->Process().StartError();
    return false;
}

bool TfVSTHost::LoadOwnBridge() {
    // Lets one thread at a time start the bridge; a second caller waits here and then finds it
    // alive.
    std::lock_guard guard(ownStartMutex_);
    if (own_.Window && own_.Channel && own_.Channel->BridgeAlive()) return true;
    if (!IsExecutableFile(OwnBridgePath())) return false;
    // Its own host id keeps its sections apart from those of the other bitness's bridge.
    if (!own_.Channel) {
        CreateChannel(own_);
        if (!own_.Channel->Listen()) {
            // The channel is dropped so that the next call creates one and listens again; a
            // channel kept here would skip that step.
            own_.Channel.reset();
            return false;
        }
    }
    own_.Channel->StartBridge(OwnBridgePath(), {own_.Channel->HostIdText()}, ProgramFolder);
    return own_.Window && own_.Channel->BridgeAlive();
}

std::string TfVSTHost::BridgeCannotRunText() const {
    if (bridgeStartError_.empty()) return {};
    // Names the bitness that is lost, the opposite of the program's own: a 64-bit program reports
    // 32.
    const char* bits = kOwnDLLType == T64BIT ? "32" : "64";
    // The start error arrives as text, so the case of a file the system cannot execute is
    // recognized by comparing it with the system's own wording for ENOEXEC.
    const std::string lead = bridgeStartError_ == std::strerror(ENOEXEC)
                                 ? Format("This system cannot run %s-bit programs: the", bits)
                                 : std::string("The");
    return Format("%s plug-in bridge %s did not start (%s).\n%s-bit VST plug-ins cannot be "
                  "used, and sound files are encoded and decoded without the bridge.",
                  lead.c_str(), bridge::kEditionBridgeExecutable, bridgeStartError_.c_str(), bits);
}

bool TfVSTHost::TellBridgeCannotRun() {
    if (bridgeStartError_.empty()) return false;
    // Dialogs belong to the window thread. Any other thread only learns whether the user has been
    // told already.
    if (std::this_thread::get_id() != WindowThread) return bridgeCannotRunTold_;
    if (!bridgeCannotRunTold_) MessageDlg(BridgeCannotRunText(), DlgType::Error, mbOK);
    bridgeCannotRunTold_ = true;
    return true;
}

vst2::AEffect* TfVSTHost::OpenVST(const std::string& FileName, bool ownBitness) {
    TBridgeLink& link = ownBitness ? own_ : other_;
    if (!link.Window || !link.Channel || !link.Channel->BridgeAlive()) return nullptr;
    // A longer path would be cut to another file's name: refused.
    if (FileName.size() > 255) {
        ods("Could not open VST");
        return nullptr;
    }
    // Held until the reply has been copied out, because request and answer share the start of the
    // control block and another call would overwrite them.
    std::lock_guard lock(link.ControlMutex);
    std::uint8_t* block = MapData(link);
    if (!block) return nullptr;
    bridge::OpenRequest request{};
    // The length is a single byte: 255 still fits, while 256 would wrap to 0, which is why longer
    // names were turned away above.
    request.path.length = static_cast<std::uint8_t>(FileName.size());
    std::memcpy(request.path.text, FileName.data(), FileName.size());
    std::memcpy(block, &request, sizeof request);
    auto reply = SendToBridge(link, bridge::MSG_OpenVST, 0, 0);
    ods("SendMessage (BridgeHWND, MSG_OpenVST) returned %lld",
        static_cast<long long>(reply.value_or(-1)));
    // A missing reply and a negative one, the bridge's refusal, end the same way for the caller.
    if (!reply || *reply < 0) {
        ods("Could not open VST");
        return nullptr;
    }
    bridge::OpenReply record;
    std::memcpy(&record, block, sizeof record);
    return NewProxyEffect(record, VSTMagic);
}

} // namespace tv
