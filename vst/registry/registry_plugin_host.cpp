/*
 * Connects the song's tracks to open plug-in objects. An object is identified by its library path
 * together with its instance number; Instrument reuses a match in VSTPlugins() and otherwise has
 * the registry open a new one. Both assign methods go through it and then set the program, but
 * only AssignStoredVsti writes the track's instrument pointer, while AssignVstInstrument stores
 * the instance number and returns the object.
 */
#include "vst/registry/registry_plugin_host.h"

#include "core/song.h"
#include "core/song_settings.h"
#include "vst/registry/plugin_registry.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <charconv>

namespace tv {
namespace {

// Index 0 of TrackInfo is refused as well, since tracks count from 1.
bool IsTrack(int track) {
    return track >= 1 && track < static_cast<int>(Song().TrackInfo.size());
}

// A missing, non-numeric or out-of-range field gives 0, because from_chars then leaves value
// untouched; "12x" gives 12.
int Number(const std::vector<std::string>& fields, std::size_t i) {
    int value = 0;
    if (i < fields.size())
        std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), value);
    return value;
}

TVSTPlugin* OpenObject(const std::string& file, int instance) {
    for (std::size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (TVSTPlugin* p = VSTPlugins().At(i);
            p && p->FVSTFileName == file && p->Instance == instance)
            return p;
    return nullptr;
}

} // namespace

std::optional<VstiInfo> RegistryPluginHost::VstInstrument(int track) {
    if (!IsTrack(track)) return std::nullopt;
    const TrackInfoRec& ti = Song().TrackInfo[static_cast<std::size_t>(track)];
    TVSTPlugin* plugin = ti.VSTInstrument;
    // The pointer is looked up among the open objects before anything is read through it, so a
    // track still holding a freed instrument yields nothing.
    if (!plugin || !VstKnown(plugin)) return std::nullopt;
    VstiInfo info;
    info.FileName = plugin->FVSTFileName;
    info.Instance = ti.VSTIInstance;
    info.Program = plugin->GetProgram();
    info.LockedProg = ti.VSTILockedProg;
    info.MustBeChnlZero = ti.VSTIMustBeChnlZero;
    info.HasEditor = plugin->EditWindow != 0;
    info.Left = plugin->xpos;
    info.Top = plugin->ypos;
    return info;
}

void RegistryPluginHost::SaveEffectPrograms(MemIniFile& arr, const EffectEntry& effect) {
    TVSTPlugin* plugin = OpenObject(effect.FileName, effect.Instance);
    if (plugin && plugin->EditWindow && registry_.hooks.SaveEditorPrograms)
        registry_.hooks.SaveEditorPrograms(*plugin, arr);
}

bool RegistryPluginHost::VstRegistered(const std::string& file) {
    return registry_.MayLoadUnlisted(file);
}

// The open object of that instance, else a new one that takes the instance's number, so
// that tracks stored with the same instance share it again.
TVSTPlugin* RegistryPluginHost::Instrument(const std::string& file, int instance) {
    // Instance 0 or less names no particular object, so the search is skipped and the new object
    // keeps the number the registry gave it.
    if (instance > 0)
        if (TVSTPlugin* open = OpenObject(file, instance)) return open;
    TVSTPlugin* plugin = registry_.GetVSTIByName(file, true);
    if (plugin && instance > 0) plugin->Instance = static_cast<std::uint16_t>(instance);
    return plugin;
}

TVSTPlugin* RegistryPluginHost::AssignVstInstrument(int track, const std::string& file,
                                                    int program) {
    if (!IsTrack(track)) return nullptr;
    TrackInfoRec& ti = Song().TrackInfo[static_cast<std::size_t>(track)];
    TVSTPlugin* plugin = Instrument(file, ti.VSTIInstance);
    if (!plugin) return nullptr;
    // The number is stored back because a track that had instance 0 now belongs to a numbered
    // object, which the next call can then find.
    ti.VSTIInstance = plugin->Instance;
    if (program >= 0 && program < plugin->FnumPrograms) plugin->SetProgram(program);
    return plugin;
}

// For example the fields x.so, 2, 5, 1, 0, 100, 40 select instance 2 of x.so and program 5, lock
// the program, leave channel zero off and put the editor at 100, 40. Consent is asked before the
// library is opened, and the track is changed only once an object exists.
bool RegistryPluginHost::AssignStoredVsti(int track, const std::vector<std::string>& fields) {
    if (!IsTrack(track) || fields.empty() || fields[0].empty()) return false;
    if (!registry_.MayLoadUnlisted(fields[0])) return false;
    TVSTPlugin* plugin = Instrument(fields[0], Number(fields, 1));
    if (!plugin) return false;
    TrackInfoRec& ti = Song().TrackInfo[static_cast<std::size_t>(track)];
    ti.VSTInstrument = plugin;
    ti.VSTIInstance = plugin->Instance;
    ti.VSTILockedProg = Number(fields, 3) != 0;
    ti.VSTIMustBeChnlZero = Number(fields, 4) != 0;
    const int program = Number(fields, 2);
    if (program >= 0 && program < plugin->FnumPrograms) plugin->SetProgram(program);
    // With fewer than seven fields the editor keeps its position, rather than jumping to the 0
    // that Number gives for missing ones.
    if (fields.size() >= 7) {
        plugin->xpos = static_cast<std::int16_t>(Number(fields, 5));
        plugin->ypos = static_cast<std::int16_t>(Number(fields, 6));
    }
    return true;
}

std::optional<OpenPluginInfo> RegistryPluginHost::FindOpenPlugin(const std::string& file,
                                                                 int instance) {
    TVSTPlugin* plugin = OpenObject(file, instance);
    if (!plugin) return std::nullopt;
    OpenPluginInfo info;
    info.Plugin = plugin;
    info.Instance = plugin->Instance;
    return info;
}

// Compares addresses only and never reads through plugin, so a stale pointer may be passed.
bool RegistryPluginHost::VstKnown(const TVSTPlugin* plugin) {
    for (std::size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (VSTPlugins().At(i) == plugin) return true;
    return false;
}

} // namespace tv
