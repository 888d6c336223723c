// The effects panel's default chains: saving chains to the settings file, reading every stored
// default into the chains and erasing them. The values' form is vst/chains/default_chains.
#include "app/synth_rack/vst_effects_panel.h"

#include "app/main_window.h"
#include "core/common.h"
#include "options/ui/setup_form.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"
#include "vst/chains/default_chains.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/vst_editor_window.h"
#include "vst/vst_plugin.h"

#include <QCheckBox>
#include <QPushButton>

namespace tv {
namespace {

// Every read, write and erase of defaults here passes this flag, so the three address the same
// edition's entries.
constexpr bool kEdition64 = kOwnDLLType == T64BIT;

// The registry index of a stored library path, looked up under other folders too.
int EffectIndex(TPluginRegistry& registry, std::string path) {
    // Works on its own copy of the path, so the lookup cannot alter the stored value. The result
    // is -1 when the path is empty or no match is found.
    if (path.empty() || !registry.FindEffectOther(path)) return -1;
    return IndexOfPath(registry.VstEffects, path);
}

} // namespace

// Turns the menu choice into an inclusive bus range and writes each chain in it. Choice 3 gives 1
// to kLastBus; 0 and unlisted values keep the full range, Main X included.
void TVstEffectsPanel::SaveFxDefaultClick(int which) {
    int first = kMainExBus, last = kLastBus;
    switch (which) {
    case 1:
        first = last = kMainBus;
        break;
    case 2:
        first = last = kMainExBus;
        break;
    case 3:
        first = 1;
        break;
    case 4:
        if (VstBusChain <= 0) {
            MessageDlg("No auxiliary bus selected!", DlgType::Information, mbOK);
            return;
        }
        first = last = VstBusChain;
        break;
    default:
        break;
    }
    MemIniFile ini(Common().IniFileName);
    for (int bus = first; bus <= last; ++bus) {
        // Checks the chain before its plug-in pointers are followed below.
        CheckVSTEffectsBusStatus(bus);
        std::vector<DefaultEffect> effects;
        for (TVSTPlugin* fx : Chains().At(bus)) {
            const std::string name = GetEffectName(fx, false);
            if (name.empty()) continue;
            FxDefaultValue value;
            value.Path = GetEffectFileName(fx);
            value.On = fx->chk;
            value.Program = fx->FnumPrograms > 0 ? fx->GetProgram() : 0;
            value.Replace = fx->replace;
            TVSTEWindow* window = TVSTEWindow::Of(*fx);
            // An existing editor's current place wins over the coordinates kept in the plug-in.
            // With no editor and a negative coordinate, the default is stored without a position.
            if (window) {
                value.HasPosition = true;
                value.X = window->x();
                value.Y = window->y();
                window->SaveProgsNow(nullptr);
            } else if (fx->xpos >= 0 && fx->ypos >= 0) {
                value.HasPosition = true;
                value.X = fx->xpos;
                value.Y = fx->ypos;
            }
            effects.push_back({bus, name, value});
        }
        WriteDefaultChain(ini, kEdition64, bus, ws_.Settings.PreProcUseMode, effects);
    }
    // One update after the last bus covers the edits of the whole range.
    ini.UpdateFile();
}

void TVstEffectsPanel::ReadVSTDefaults(bool fromChooser) {
    TPluginRegistry* registry = Registry();
    MemIniFile ini(Common().IniFileName);
    const DefaultChains read = ReadDefaultChains(ini, kEdition64);
    if (read.Lines > 0) ini.UpdateFile(); // invalid keys are gone from the file too
    if (!read.BusesWithLines.empty()) {
        // Unticking the box in code does not emit clicked, so the handler is called by hand; false
        // keeps it from marking the arrangement changed.
        cbBypassAllEffects->setChecked(false);
        cbBypassAllEffectsClick(false);
        VstBusChain = read.BusesWithLines.back();
    }
    // A negative mode means none was read, and the present one stays.
    if (read.UseMode >= 0) UseModeClick(read.UseMode);
    for (const DefaultEffect& line : read.Effects) {
        const int ix = registry ? EffectIndex(*registry, line.Value.Path) : -1;
        if (ix < 0) continue; // a default whose plug-in is not registered is skipped
        std::string name;
        TVSTPlugin* fx = registry->GetEffectNameInstance(ix, line.Bus, name);
        if (!fx) continue;
        // The editor must exist before AddVSTEffect, which selects the program, reads the saved
        // programs and sets the switches only in an existing window.
        if (!TVSTEWindow::Of(*fx))
            CreateVSTEditor(fx, line.Value.X, line.Value.Y, line.Value.Program);
        // Neither list line nor window is shown per effect; the final mAnyVSTBus rebuilds the list
        // once. The last argument is the mix value.
        AddVSTEffect(line.Bus, name, fx, line.Value.Replace, line.Value.On, line.Value.Program,
                     line.Value.X, line.Value.Y, false, false, 50);
    }
    if (fromChooser && read.Lines == 0)
        MessageDlg("No default VST effects saved! Use \"Set Default\" to save.",
                   DlgType::Information, mbOK);
    mAnyVSTBus(nullptr);
}

// Touches the settings file alone; the open chains stay as they are.
void TVstEffectsPanel::EraseAllDefVSTFx() {
    MemIniFile ini(Common().IniFileName);
    EraseDefaultChains(ini, kEdition64);
    ini.UpdateFile();
}

} // namespace tv
