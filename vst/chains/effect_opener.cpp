/*
 * Gets the object for a library by trying the cheapest way first: an idle open object, then the
 * checks on the file, then a real opening. A reused object returns early and keeps its instance
 * number and sample rate. A new one belongs to a unique_ptr until VSTPlugins() takes it, so each
 * failure on the way frees it.
 */
#include "vst/chains/effect_opener.h"

#include "platform/file_util.h"
#include "vst/registry/plugin_registry.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <memory>

namespace tv {
namespace {

// Does not mark the object, so a second call returns the same one until a chain takes it.
TVSTPlugin* FreeObject(const std::string& fileName) {
    for (size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (TVSTPlugin* p = VSTPlugins().At(i);
            p && !p->inUse && !p->isSynth && SameFileName(p->FVSTFileName, fileName))
            return p;
    return nullptr;
}

// The last open object of the library's instance + 1, or 1.
std::uint16_t NextInstance(const std::string& fileName) {
    std::uint16_t instance = 1;
    for (size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (const TVSTPlugin* p = VSTPlugins().At(i); p && p->FVSTFileName == fileName)
            instance = static_cast<std::uint16_t>(p->Instance + 1);
    return instance;
}

} // namespace

TVSTPlugin* OpenChainEffect(TPluginRegistry& registry, std::string fileName, int sampleRate,
                            bool& opened) {
    opened = false;
    if (TVSTPlugin* reused = FreeObject(fileName)) return reused;
    if (!FileExists(fileName) && !(registry.FindEffectOther(fileName) && FileExists(fileName)))
        return nullptr;
    const TDLLType type = TfVSTHost::GetDLLType(fileName);
    if (type == TINVALID || !registry.SafeToLoad(fileName)) return nullptr;
    auto plugin = std::make_unique<TVSTPlugin>();
    // Open starts the bridge for the other bitness and fails when it cannot.
    if (!plugin->Open(fileName, type, true) || !plugin->PVSTEffect) return nullptr;
    if (sampleRate > 0) plugin->SetSampleRate(float(sampleRate));
    // Numbered before it joins the list, or it would count itself.
    plugin->Instance = NextInstance(fileName);
    opened = true;
    return VSTPlugins().Add(std::move(plugin));
}

} // namespace tv
