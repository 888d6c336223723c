#include "app/hosts/render_vst_sources.h"

#include "app/hosts/workspace.h"
#include "engine/output/render_output_host.h"
#include "engine/render/vst_effects.h"
#include "engine/render_settings.h"
#include "vst/registry/plugin_registry.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <mutex>

namespace tv {
namespace {

// The open plug-in object of a stored chain entry (same library and instance), or none.
TVSTPlugin* OpenEffect(const EffectEntry& entry) {
    TVSTPluginList& plugins = VSTPlugins();
    for (size_t i = 0; i < plugins.Count(); ++i) {
        TVSTPlugin* p = plugins.At(i);
        if (p && p->PVSTEffect && !p->isSynth && p->FVSTFileName == entry.FileName &&
            p->Instance == entry.Instance)
            return p;
    }
    return nullptr;
}

std::vector<TVSTPlugin*> OpenChain(const EffectChain& chain) {
    std::vector<TVSTPlugin*> out;
    for (const EffectEntry& entry : chain)
        if (TVSTPlugin* p = OpenEffect(entry)) out.push_back(p);
    return out;
}

// The chains the render thread takes when it re-checks its effects; the window thread replaces
// them. The lock is taken once per check, never per block.
struct PublishedChains {
    std::mutex lock;
    SongSettings chains;
    std::array<int32_t, 64> buses{};
};

PublishedChains& Published() {
    static PublishedChains published;
    return published;
}

engine::VstEffectChains OpenChains() {
    PublishedChains& p = Published();
    std::lock_guard guard(p.lock);
    const SongSettings& s = p.chains;
    engine::VstEffectChains chains;
    chains.Main = OpenChain(s.PreProcChain);
    chains.PreProcTag = s.PreProcUseMode;
    chains.MainExtra = OpenChain(s.MainBusChain);
    for (size_t bus = 0; bus < chains.Bus.size(); ++bus)
        chains.Bus[bus] = OpenChain(s.BusChains[bus]);
    chains.ChannelBus = p.buses;
    return chains;
}

} // namespace

void PublishVstEffectChains(Workspace& ws) {
    PublishedChains& p = Published();
    std::lock_guard guard(p.lock);
    p.chains.PreProcChain = ws.Settings.PreProcChain;
    p.chains.PreProcUseMode = ws.Settings.PreProcUseMode;
    p.chains.MainBusChain = ws.Settings.MainBusChain;
    p.chains.BusChains = ws.Settings.BusChains;
    p.buses = ws.Doc.MidiChnlToVSTBus;
}

void FillRenderVstSources(Workspace& ws) {
    engine::OutputOptions().VstiName = [](const TVSTPlugin* p) { return GetVSTiName(p); };
    engine::LiveValues().BypassAll = ws.Settings.BypassAll;
    // The plug-in objects (and their switches) are looked up again whenever the render
    // re-checks its effects.
    PublishVstEffectChains(ws);
    engine::VstEffectSource() = OpenChains;
}

} // namespace tv
