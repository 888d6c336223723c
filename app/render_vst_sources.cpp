#include "app/render_vst_sources.h"

#include "app/workspace.h"
#include "engine/output/render_output_host.h"
#include "engine/render/vst_effects.h"
#include "engine/render_settings.h"
#include "vst/registry/plugin_registry.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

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

} // namespace

void FillRenderVstSources(Workspace& ws) {
    engine::OutputOptions().VstiName = [](const TVSTPlugin* p) { return GetVSTiName(p); };
    engine::LiveValues().BypassAll = ws.Settings.BypassAll;
    // The stored chains as they are at the start; the plug-in objects (and their switches)
    // are looked up again whenever the render re-checks its effects.
    const SongSettings& s = ws.Settings;
    engine::VstEffectSource() = [pre = s.PreProcChain, tag = s.PreProcUseMode,
                                 mainBus = s.MainBusChain, busChains = s.BusChains,
                                 buses = ws.Doc.MidiChnlToVSTBus] {
        engine::VstEffectChains chains;
        chains.Main = OpenChain(pre);
        chains.PreProcTag = tag;
        chains.MainExtra = OpenChain(mainBus);
        for (size_t bus = 0; bus < chains.Bus.size(); ++bus)
            chains.Bus[bus] = OpenChain(busChains[bus]);
        chains.ChannelBus = buses;
        return chains;
    };
}

} // namespace tv
