/*
 * Opens, looks up and closes the plug-ins behind the override table's VST rows. OpenVsti returns
 * an instance number, and the other calls use a row's library and instance to find the same
 * plug-in again through the setup window. Nothing is cached here, so a row whose plug-in has gone
 * simply finds none, and each caller handles that null.
 */
#include "app/hosts/app_override_host.h"

#include "app/hosts/vst_editor_host.h"
#include "app/main_window.h"
#include "core/song.h"
#include "options/ui/setup_form.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/vst_editor_window.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace tv {

// Needs the setup window, which holds the list of open plug-ins; without it, or with instance 0 in
// the row, the answer is null.
TVSTPlugin* OverridePlugin(TMainForm& main, const TBanksPresets& row) {
    TSetupForm1* setup = main.Windows.Get<TSetupForm1>();
    if (!setup || !row.VSTi) return nullptr;
    const auto open = setup->VstSlices().FindOpenPlugin(row.SoundFont, row.VSTi);
    return open ? open->Plugin : nullptr;
}

// With 128 programs, 127 is kept and 128 becomes 0.
int ProgramInRange(const TVSTPlugin& plugin, int program) {
    return program < plugin.FnumPrograms ? program : 0;
}

// The first character lands in the lowest byte: "ABCD" gives 0x44434241. Shorter ids leave the
// high bytes zero and extra characters are ignored. The cast to uint8_t keeps characters above 127
// from spreading sign bits.
uint32_t LittleEndianId(const std::string& fourChars) {
    uint32_t id = 0;
    for (std::size_t i = 0; i < fourChars.size() && i < 4; ++i)
        id |= uint32_t(uint8_t(fourChars[i])) << (8 * i);
    return id;
}

std::string AppOverrideHost::DefSf2FileName() {
    return main_.Ws.Program.DefSf2FileName;
}

std::string AppOverrideHost::FallbackSf2FileName() {
    return main_.Ws.Program.GmSoundFontFile;
}

// Returns the plug-in's instance, or 0 when it may not or cannot be loaded; program is then left
// untouched.
int32_t AppOverrideHost::OpenVsti(const std::string& library, uint8_t& program, bool forceChannel0,
                                  bool lockProgram) {
    TSetupForm1* setup = main_.Windows.Get<TSetupForm1>();
    if (!setup || !setup->VstRegistry().MayLoadUnlisted(library)) return 0;
    TVSTPlugin* plugin = setup->VstRegistry().GetVSTIByName(library, true);
    if (!plugin) return 0;
    TVSTEWindow& window = EditorWindowFor(main_, *plugin);
    window.ByOverride = true;
    {
        // The boxes are set from the table's values here, so their change signals are held back
        // until both are set.
        const QSignalBlocker force(window.cbChnl0), lock(window.cbLock);
        window.cbChnl0->setChecked(forceChannel0);
        window.cbLock->setChecked(lockProgram);
    }
    int chosen = ProgramInRange(*plugin, program);
    window.SelectProg(chosen);
    // Written back so that the caller's row holds the program really selected.
    program = uint8_t(chosen);
    return plugin->Instance;
}

void AppOverrideHost::CloseVsti(const TBanksPresets& row) {
    TVSTPlugin* plugin = OverridePlugin(main_, row);
    if (!plugin) return;
    // Tracks count from 1. They must let go before the removal below, or they would keep a pointer
    // to a freed plug-in.
    for (int t = 1; t <= Song().NumTracks && t < int(Song().TrackInfo.size()); ++t)
        if (Song().TrackInfo[size_t(t)].VSTInstrument == plugin)
            main_.Assignment.Host().PluginsHost().DropVSTInstrument(t);
    // A running engine may still be inside the plug-in: it stays open, free for reuse.
    if (main_.RenderRunning() || main_.Ws.Live != nullptr) {
        plugin->inUse = false;
        return;
    }
    VSTPlugins().Remove(plugin);
}

uint32_t AppOverrideHost::VstUniqueId(const TBanksPresets& row) {
    const TVSTPlugin* plugin = OverridePlugin(main_, row);
    return plugin ? LittleEndianId(plugin->FuID) : 0;
}

bool AppOverrideHost::LoadVstProgram(const TBanksPresets& row, const std::string& file) {
    TVSTPlugin* plugin = OverridePlugin(main_, row);
    return plugin && plugin->LoadPreset(file);
}

bool AppOverrideHost::SaveVstProgram(const TBanksPresets& row, const std::string& file) {
    TVSTPlugin* plugin = OverridePlugin(main_, row);
    return plugin && plugin->SavePreset(file);
}

// The two flags are written only when the result is true, which needs an open editor window.
bool AppOverrideHost::VstEditorFlags(const TBanksPresets& row, bool& force0, bool& lock) {
    const TVSTPlugin* plugin = OverridePlugin(main_, row);
    const TVSTEWindow* window = plugin ? TVSTEWindow::Of(*plugin) : nullptr;
    if (!window) return false;
    force0 = window->cbChnl0->isChecked();
    lock = window->cbLock->isChecked();
    return true;
}

} // namespace tv
