/*
 * Connects the song's plug-in interface, the plug-in registry and the options page to the Synth
 * Rack's effects panel. Each call looks the panel up afresh through EffectsPanelOf, so the hooks
 * can be installed before a panel exists. Without one, a call falls back to the registry, returns
 * an empty answer or does nothing.
 */
#include "app/hosts/effect_chain_host.h"

#include "app/main_window.h"
#include "app/synth_rack/vst_effects_panel.h"
#include "options/ui/setup_form.h"
#include "vst/registry/registry_plugin_host.h"

#include <QObject>
#include <QTimer>

namespace tv {
namespace {

class EffectChainPluginHost : public QObject, public SongPluginHost {
public:
    // The form becomes the QObject parent and deletes this host, which also borrows the form's
    // registry.
    EffectChainPluginHost(TMainForm& main, TSetupForm1& form)
        : QObject(&form), main_(main), registry_(form.VstSlices()) {}

    std::optional<VstiInfo> VstInstrument(int track) override {
        return registry_.VstInstrument(track);
    }
    void DropVstInstrument(int track) override { registry_.DropVstInstrument(track); }
    void SaveEffectPrograms(MemIniFile& arr, const EffectEntry& effect) override {
        registry_.SaveEffectPrograms(arr, effect);
    }
    bool VSTHasChanged() override {
        TVstEffectsPanel* panel = EffectsPanelOf(main_);
        return panel && panel->VSTHasChanged();
    }
    bool RecreateEffect(const EffectEntry& effect) override {
        TVstEffectsPanel* panel = EffectsPanelOf(main_);
        return panel ? panel->RecreateEffect(effect) : registry_.RecreateEffect(effect);
    }
    void LoadDefaultEffectChains() override {
        if (TVstEffectsPanel* panel = EffectsPanelOf(main_)) panel->ReadVSTDefaults(false);
    }

private:
    TMainForm& main_;
    RegistryPluginHost& registry_;
};

} // namespace

// The hooks capture main by reference, so it must outlive every call made through them.
void InstallEffectChainHooks(TMainForm& main, TSetupForm1& form) {
    main.DocHost.Plugins = new EffectChainPluginHost(main, form);
    RegistryHooks& hooks = form.VstRegistry().hooks;
    // True means a running timer was stopped here. ResumeVstIdle starts the timer without
    // checking, so this result is what tells a caller whether there is anything to resume.
    hooks.PauseVstIdle = [&main] {
        TVstEffectsPanel* panel = EffectsPanelOf(main);
        if (!panel || !panel->VSTIdleTimer->isActive()) return false;
        panel->VSTIdleTimer->stop();
        return true;
    };
    hooks.ResumeVstIdle = [&main] {
        if (TVstEffectsPanel* panel = EffectsPanelOf(main)) panel->VSTIdleTimer->start();
    };
    hooks.OpenEffect = [&main](const std::string& path) -> TVSTPlugin* {
        TVstEffectsPanel* panel = EffectsPanelOf(main);
        return panel ? panel->GetVSTEffect(path, -1, -1, 0) : nullptr;
    };
    hooks.DropEffectFromAllBuses = [&main](TVSTPlugin& effect) {
        if (TVstEffectsPanel* panel = EffectsPanelOf(main)) panel->DropEffectFromAllBuses(&effect);
    };
    // The options' "Add to chain" fills the chain the rack shows.
    PluginPageHooks& page = form.pluginHooks;
    // nullopt says that no rack panel exists, which keeps that case apart from any chain number.
    page.EffectChain = [&main]() -> std::optional<int> {
        TVstEffectsPanel* panel = EffectsPanelOf(main);
        return panel ? std::optional<int>(panel->VstBusChain) : std::nullopt;
    };
    page.AddToChain = [&main](int bus, const std::string& name, TVSTPlugin& effect) {
        if (TVstEffectsPanel* panel = EffectsPanelOf(main))
            panel->AddVSTEffect(bus, name, &effect, true, true, 0, -1, -1, true, true, 50);
    };
    page.EffectChainsChanged = [&main] {
        TVstEffectsPanel* panel = EffectsPanelOf(main);
        // NewEffects is called only while a render runs or Ws.Live is set; otherwise the change is
        // passed over here.
        if (panel && (main.RenderRunning() || main.Ws.Live != nullptr)) panel->NewEffects();
    };
}

} // namespace tv
