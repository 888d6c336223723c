// The host state of the main program: what plug-ins ask the host for (sample rate, block
// size, vendor text, host version), the owning list of every open plug-in object, and the
// plug-in library type test. One instance for the whole run, reached through fVSTHost().
#pragma once
#include "platform/message_sink.h"
#include "vst/abi/vst2.h"
#include "vst/dll_type.h"

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace tv {

class TVSTPlugin;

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

class TfVSTHost {
public:
    void FormCreate();
    // Frees every plug-in object in list order, closing editor windows first.
    void FormDestroy();
    void SetSampleRate(int rate);
    void SetBlockSize(int size);
    // Whether the bridge process of the other bitness is there to host a plug-in. Without a
    // bridge client no bridge window exists, so plug-ins of the other bitness do not open.
    bool LoadBridge();
    // The proxy AEffect of a bridged plug-in, nullptr when no bridge can open it.
    vst2::AEffect* OpenVST(const std::string& FileName);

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
    MsgHandle BridgeHWND = 0; // the bridge's window; 0 until it has announced itself
};

TfVSTHost& fVSTHost();
TVSTPluginList& VSTPlugins();

} // namespace tv
