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
    channel_ = std::make_unique<BridgeHostChannel>();
    channel_->SetNotifyHandler([this](const Frame& frame) {
        if (frame.message == bridge::MSG_BridgeOk) MsgBridgeOk(frame.wParam);
        if (frame.message == bridge::MSG_SfArk && sfArkProgress_)
            sfArkProgress_(static_cast<int>(std::min<std::uint64_t>(frame.wParam, 100)));
    });
    // A bridge started by hand ("test_runTV2") finds the host by this property.
    if (channel_->Listen()) SetDesktopProperty(bridge::kHostProperty, channel_->HostId());
}

void TfVSTHost::FormDestroy() {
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
    FileMap.reset();
    if (channel_) {
        channel_->CloseBridge();
        if (GetDesktopProperty(bridge::kHostProperty) == channel_->HostId())
            RemoveDesktopProperty(bridge::kHostProperty);
    }
    BridgeHWND = 0;
}

void TfVSTHost::SetSampleRate(int rate) {
    HostTimeInfo().sampleRate = rate;
    SampleRate = rate;
    if (BridgeHWND)
        SendToBridge(bridge::MSG_SetSampleRate, static_cast<std::uint64_t>(rate),
                     bridge::PluginLParam(bridge::kNoPlugin));
}

void TfVSTHost::SetBlockSize(int size) {
    BlockSize = size;
    if (BridgeHWND && SendToBridge(bridge::MSG_SetBlockSize, static_cast<std::uint64_t>(size),
                                   bridge::PluginLParam(bridge::kNoPlugin)))
        BridgeBlockSize = size;
}

} // namespace tv
