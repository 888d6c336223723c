/*
 * Keeps the program-wide plug-in list and the state that plug-ins and bridges share. FormCreate
 * sets the defaults and opens the channel on which a bridge can announce itself; from then on rate
 * and block size changes are stored and passed to each bridge that has a window. FormDestroy
 * undoes this in order: plug-ins first, then the bridges, then the channel of this bitness. The
 * list guards itself with a shared lock, and the set of own-bridge libraries has a separate mutex.
 */
#include "vst/vst_host.h"

#include "bridge/host/bridge_host_channel.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/folders.h"
#include "platform/property_store.h"
#include "platform/shared_section.h"
#include "vst/host_time_info.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace tv {

TfVSTHost& fVSTHost() {
    static TfVSTHost host;
    return host;
}

TVSTPluginList& VSTPlugins() {
    static TVSTPluginList plugins;
    return plugins;
}

TVSTPlugin* TVSTPluginList::Add(std::unique_ptr<TVSTPlugin> plugin) {
    std::unique_lock guard(lock_);
    items_.push_back(std::move(plugin));
    return items_.back().get();
}

void TVSTPluginList::Remove(TVSTPlugin* plugin) {
    // Declared outside the locked block so that the object is destroyed at return, after the
    // unlock and after its window got WM_CLOSE. The handle is set to 0 before the message goes
    // out, so code run by the close no longer finds it.
    std::unique_ptr<TVSTPlugin> removed;
    {
        std::unique_lock guard(lock_);
        auto it = std::find_if(items_.begin(), items_.end(),
                               [plugin](const auto& item) { return item.get() == plugin; });
        if (it == items_.end()) return;
        removed = std::move(*it);
        items_.erase(it);
    }
    // The editor window lets go of the plug-in before it is freed.
    if (removed && removed->EditWindow)
        SendMsg(std::exchange(removed->EditWindow, 0), WM_CLOSE, 0, 0);
}

std::vector<std::unique_ptr<TVSTPlugin>> TVSTPluginList::TakeAll() {
    std::unique_lock guard(lock_);
    return std::exchange(items_, {});
}

TVSTPlugin* TVSTPluginList::FindByEffect(const vst2::AEffect* effect) const {
    std::shared_lock guard(lock_);
    for (const auto& item : items_)
        if (item->PVSTEffect == effect) return item.get();
    return nullptr;
}

std::size_t TVSTPluginList::Count() const {
    std::shared_lock guard(lock_);
    return items_.size();
}

// An index past the end gives nullptr, because the list may have shrunk since the caller asked for
// Count.
TVSTPlugin* TVSTPluginList::At(std::size_t index) const {
    std::shared_lock guard(lock_);
    return index < items_.size() ? items_[index].get() : nullptr;
}

TfVSTHost::TfVSTHost() = default;
TfVSTHost::~TfVSTHost() = default;

void TfVSTHost::FormCreate() {
    VendorString.clear();
    ProductString.clear();
    VendorVersion = 0;
    AutoIdle = false;
    BlockSize = 0;
    HostVersion = 0;
    HostTempo = 0;
    SampleRate = 0;
    BridgeHWND = 0;
    FileMap.reset();
    VSTMagic = vst2::kEffectMagic;
    ProgramFolder = ExecutableFolder();
    BridgeAsked = false;
    WindowThread = std::this_thread::get_id();
    // Only the link for the other bitness gets its channel here.
    CreateChannel(other_);
    // A bridge started by hand ("test_runTV2") finds the host by this property.
    if (other_.Channel->Listen())
        SetDesktopProperty(bridge::kHostProperty, other_.Channel->HostId());
}

// The handler holds link by reference, which works because both links are members of the host.
// Progress is capped, so 250 is reported as 100.
void TfVSTHost::CreateChannel(TBridgeLink& link) {
    link.Channel = std::make_unique<BridgeHostChannel>();
    link.Channel->SetNotifyHandler([this, &link](const Frame& frame) {
        if (frame.message == bridge::MSG_BridgeOk) MsgBridgeOk(link, frame.wParam);
        if (frame.message == bridge::MSG_SfArk && sfArkProgress_)
            sfArkProgress_(static_cast<int>(std::min<std::uint64_t>(frame.wParam, 100)));
    });
}

void TfVSTHost::FormDestroy() {
    // Plug-ins go before the bridges because a bridged one still sends its close through its
    // bridge. TakeAll has already emptied the list, so FindByEffect finds none of them while they
    // close.
    for (auto& plugin : VSTPlugins().TakeAll()) {
        // One failing window or plug-in must not keep the others open.
        try {
            if (plugin->EditWindow) {
                MsgHandle window = std::exchange(plugin->EditWindow, 0);
                SendMsg(window, WM_CLOSE, 0, 0);
            }
        } catch (...) {
        }
        try {
            plugin.reset();
        } catch (...) {
        }
    }
    for (TBridgeLink* link : {&other_, &own_}) {
        link->FileMap.reset();
        if (link->Channel) link->Channel->CloseBridge();
        link->Window = 0;
    }
    // The property is removed only while it still holds this host's id; another host's entry
    // stays.
    if (other_.Channel && GetDesktopProperty(bridge::kHostProperty) == other_.Channel->HostId())
        RemoveDesktopProperty(bridge::kHostProperty);
    own_.Channel.reset();
    std::lock_guard guard(ownLibrariesMutex_);
    ownLibraries_.clear();
}

// Plug-ins loaded in this process are not told here; they get the stored rate when Start runs.
void TfVSTHost::SetSampleRate(int rate) {
    HostTimeInfo().sampleRate = rate;
    SampleRate = rate;
    for (TBridgeLink* link : {&other_, &own_})
        if (link->Window)
            SendToBridge(*link, bridge::MSG_SetSampleRate, static_cast<std::uint64_t>(rate),
                         bridge::PluginLParam(bridge::kNoPlugin));
}

// A link's own BlockSize changes only after its bridge has answered, so it keeps the last size
// that is known to have arrived.
void TfVSTHost::SetBlockSize(int size) {
    BlockSize = size;
    for (TBridgeLink* link : {&other_, &own_})
        if (link->Window &&
            SendToBridge(*link, bridge::MSG_SetBlockSize, static_cast<std::uint64_t>(size),
                         bridge::PluginLParam(bridge::kNoPlugin)))
            link->BlockSize = size;
}

// Paths are compared as plain text, so a library is recognised only under the same spelling.
// Adding it twice changes nothing.
void TfVSTHost::RunInOwnBridge(const std::string& path) {
    std::lock_guard guard(ownLibrariesMutex_);
    ownLibraries_.insert(path);
}

bool TfVSTHost::RunsInOwnBridge(const std::string& path) const {
    std::lock_guard guard(ownLibrariesMutex_);
    return ownLibraries_.contains(path);
}

} // namespace tv
