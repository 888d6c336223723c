// The host state of the main program: what plug-ins ask the host for (sample rate, block
// size, vendor text, host version), the owning list of every open plug-in object, and the
// plug-in library type test. One instance for the whole run, reached through fVSTHost().
#pragma once
#include "platform/message_sink.h"
#include "vst/abi/vst2.h"
#include "vst/dll_type.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace tv {

class BridgeHostChannel;
class SharedSection;
class TVSTPlugin;

// The registry key of this edition (a section of the INI stand-in) and its value names; "@"
// stands for the key's default value, the install folder.
inline constexpr const char* kEditionRegistryKey =
    sizeof(void*) == 4 ? "Software\\Tonvale2" : "Software\\Tonvale2x64";
inline constexpr const char* kInstallFolderValue = "@";
inline constexpr const char* kBridgePathValue = "VSTBridge";

// Every plug-in object of the program; owns them. Readers (the host callback on any thread)
// take the shared lock; a removed object is freed after the lock is released, so a plug-in
// that calls back while it closes does not dead-lock.
class TVSTPluginList {
public:
    TVSTPlugin* Add(std::unique_ptr<TVSTPlugin> plugin);
    // Frees the object; an object not in the list is left alone.
    void Remove(TVSTPlugin* plugin);
    // Empties the list and hands the objects over in list order.
    std::vector<std::unique_ptr<TVSTPlugin>> TakeAll();
    // The first object whose PVSTEffect is effect, or nullptr.
    TVSTPlugin* FindByEffect(const vst2::AEffect* effect) const;
    std::size_t Count() const;
    TVSTPlugin* At(std::size_t index) const;

private:
    mutable std::shared_mutex lock_;
    std::vector<std::unique_ptr<TVSTPlugin>> items_;
};

// One bridge program and what the host shares with it: the channel, the bridge's window (0
// until it has announced itself), its control block "VST_FileMap", the lock held while one
// request and its reply use that block, and the block size the bridge was last told.
struct TBridgeLink {
    std::unique_ptr<BridgeHostChannel> Channel;
    MsgHandle Window = 0;
    std::unique_ptr<SharedSection> FileMap;
    std::recursive_mutex ControlMutex;
    std::atomic<std::int32_t> BlockSize{0};
};

class TfVSTHost {
    // The bridge of the other bitness, and the one of this bitness that runs plug-ins which
    // hung in the program.
    TBridgeLink other_;
    TBridgeLink own_;

public:
    TfVSTHost();
    ~TfVSTHost();
    TfVSTHost(const TfVSTHost&) = delete;
    TfVSTHost& operator=(const TfVSTHost&) = delete;

    // The calling thread becomes the window thread (the only one that may ask the user).
    void FormCreate();
    // Frees every plug-in object in list order, closing editor windows first; then releases
    // the control block and closes the bridge (WM_CLOSE, up to 5 s, then killed).
    void FormDestroy();
    void SetSampleRate(int rate);
    void SetBlockSize(int size);

    // Finds, starts and waits for the bridge of the other bitness; true when it is there.
    bool LoadBridge();
    // Starts the bridge of this bitness (OwnBridgePath) unless it runs; true when it is there.
    bool LoadOwnBridge();
    // MSG_BridgeOk from a bridge: adopts it and maps its control block.
    void MsgBridgeOk(std::uint64_t bridgeWindow) { MsgBridgeOk(other_, bridgeWindow); }
    // base + "_" + the host id, created or opened and mapped whole; nullptr on failure.
    std::unique_ptr<SharedSection> CreateSharedMap(const std::string& base, std::size_t size);
    // Whether the announced bridge is still there (the design's IsWindow(BridgeHWND)).
    bool BridgeWindowExists();
    // A synchronous request to the bridge; nothing when there is none or it is gone.
    std::optional<std::int64_t> SendToBridge(std::uint32_t message, std::uint64_t wParam,
                                             std::int64_t lParam,
                                             std::span<const std::uint8_t> payload = {});
    // The host id in decimal: the bridge's argument and the end of every section name.
    std::string HostIdText() const;
    BridgeHostChannel* Channel() { return other_.Channel.get(); }
    // The control block "VST_FileMap"; nullptr while none is mapped.
    std::uint8_t* MapData() const;

    // The proxy AEffect of a bridged plug-in, nullptr when no bridge can open it. ownBitness:
    // opened in the bridge of this bitness.
    vst2::AEffect* OpenVST(const std::string& FileName, bool ownBitness = false);
    // The bridge window that opened the plug-in's proxy.
    MsgHandle BridgeWindowOf(const TVSTPlugin& plugin) const;
    // Maps a bridged plug-in's audio (and, for instruments, event) sections.
    void OpenBridgedSections(TVSTPlugin& plugin);
    // MSG_CloseVST while the plug-in's bridge is still there.
    void CloseBridged(TVSTPlugin& plugin);

    // The dispatcher of a bridged plug-in: each opcode as its bridge message. 0 when the
    // plug-in's bridge is gone (BridgeIsValid turns false).
    std::int32_t BridgeDispatcher(TVSTPlugin& plugin, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t value, void* ptr, float opt);
    // The state fetch of sub-codes 23, 7 and 24 into data; its size, 0 when there is none.
    std::int32_t FetchState(TVSTPlugin& plugin, std::vector<std::uint8_t>& data);
    void BridgedSetParameter(TVSTPlugin& plugin, std::int32_t index, float value);
    float BridgedGetParameter(TVSTPlugin& plugin, std::int32_t index);
    // Sub-code 25 (save) or 26 (load) with the path; true when the bridge answered 1.
    bool BridgedPresetFile(TVSTPlugin& plugin, const std::string& FileName, bool save);

    // MSG_SfArk: the bridge decodes archive into folder (its kSfArkOutputName), sending its
    // progress (0..100) meanwhile. The bridge's answer: 1 decoded, 0 no bridge, archive or
    // library, negative the library's error; nothing when the bridge ended without answering
    // (it crashed, or was killed at the deadline).
    std::optional<int> SfArkDecompress(const std::string& archive, const std::string& folder,
                                       const std::function<void(int)>& progress);

    // MSG_OggToWav: the bridge decodes the ".ogg" into the ".wav" beside it; true exactly
    // when it answers 1 (the ".wav" exists). False without a bridge, or for a path longer
    // than a request carries.
    bool OggToWav(const std::string& OggFile);

    // A render-thread message to the bridges (time information) that allocates nothing; false
    // when there is none.
    bool NotifyBridge(std::uint32_t message, std::uint64_t wParam);
    // One block of a bridged effect, processed in place in channels[0] and channels[1]; a
    // block whose bridge is gone stays dry.
    void Process(TVSTPlugin& plugin, float** channels, std::int32_t frames);
    // One block (BlockSize frames) of a bridged instrument into channels[0] and channels[1];
    // left as they were when the bridge is gone.
    void ProcessInst(TVSTPlugin& plugin, float** channels);

    static TDLLType GetDLLType(const std::string& path) { return FileDLLType(path); }

    std::int32_t VSTMagic = 0;
    std::string VendorString;
    std::int32_t VendorVersion = 0; // stored, never reported
    std::string ProductString;      // stored, never reported
    bool AutoIdle = false;
    std::int32_t BlockSize = 0;
    std::int32_t HostVersion = 0; // reported as the host's vendor version
    float HostTempo = 0;
    std::int32_t SampleRate = 0;
    // The bridge of the other bitness: its window, control block, the lock of that block and
    // the block size it was last told (each plug-in also keeps the size it was told).
    MsgHandle& BridgeHWND = other_.Window;
    std::unique_ptr<SharedSection>& FileMap = other_.FileMap;
    std::recursive_mutex& ControlMutex = other_.ControlMutex;
    std::atomic<std::int32_t>& BridgeBlockSize = other_.BlockSize;
    // Where LoadBridge looks first (the program's folder unless a test says otherwise).
    std::string ProgramFolder;
    // The bridge program of this bitness beside the program: it probes libraries before the
    // program loads them.
    std::string OwnBridgePath() const;
    // Set when the user was asked to locate the bridge: never asked twice in a run.
    bool BridgeAsked = false;
    // After a bridge that was found but could not be started (a system that cannot run
    // programs of the other bitness): why, and what cannot be used; empty while no start
    // failed.
    std::string BridgeCannotRunText() const;
    // Shows that text in a box once per run, only on the window thread. True when the user
    // has been told.
    bool TellBridgeCannotRun();
    std::thread::id WindowThread;

    // Libraries of this bitness that hung in the program this run: every later open runs them
    // in the bridge of this bitness.
    void RunInOwnBridge(const std::string& path);
    bool RunsInOwnBridge(const std::string& path) const;

private:
    TBridgeLink& LinkOf(const TVSTPlugin& plugin);
    void MsgBridgeOk(TBridgeLink& link, std::uint64_t bridgeWindow);
    // A new channel for link whose notifications adopt its bridge (and pass sfArk progress on).
    void CreateChannel(TBridgeLink& link);
    std::uint8_t* MapData(TBridgeLink& link) const;
    std::optional<std::int64_t> SendToBridge(TBridgeLink& link, std::uint32_t message,
                                             std::uint64_t wParam, std::int64_t lParam,
                                             std::span<const std::uint8_t> payload = {});
    std::unique_ptr<SharedSection> CreateSharedMap(TBridgeLink& link, const std::string& base,
                                                   std::size_t size);
    bool StartBridge(const std::string& path);
    // Whether the plug-in's own bridge is the current one; otherwise BridgeIsValid := false.
    bool BridgeFor(TVSTPlugin& plugin);
    // MSG_DispatchSpecial for the plug-in; nothing (and BridgeIsValid false) when gone.
    std::optional<std::int64_t> Special(TVSTPlugin& plugin, std::uint16_t subCode,
                                        std::uint64_t wParam,
                                        std::span<const std::uint8_t> payload = {});
    std::int32_t TextRequest(TVSTPlugin& plugin, std::uint16_t subCode, std::uint64_t wParam,
                             void* ptr);
    std::int32_t SendState(TVSTPlugin& plugin, const void* data, std::intptr_t size);
    void SendEvents(TVSTPlugin& plugin, const vst2::VstEvents* events);
    // Tells the bridge and the plug-in a new block size when frames differs from the last
    // one sent to either.
    bool SyncBlockSize(TVSTPlugin& plugin, std::int32_t frames);
    // How long a block of frames may take in the bridge before it is killed.
    int BlockDeadlineMs(std::int32_t frames) const;

    std::string LocateBridge();

    // The render thread and the window thread may both start the bridge of this bitness.
    std::mutex ownStartMutex_;
    mutable std::mutex ownLibrariesMutex_;
    std::set<std::string> ownLibraries_;
    // Why the last bridge start failed; empty while none failed.
    std::string bridgeStartError_;
    bool bridgeCannotRunTold_ = false;
    // Where MSG_SfArk progress notifications go while a decompression runs.
    std::function<void(int)> sfArkProgress_;
};

TfVSTHost& fVSTHost();
TVSTPluginList& VSTPlugins();

} // namespace tv
