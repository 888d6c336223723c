// The lookups of TPluginRegistry: plug-in objects by list index, path or name, reusing free
// open objects of VSTPlugins() before opening new instances, and the name helpers.
#include "vst/registry/plugin_registry.h"

#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <cstring>

namespace tv {
namespace {

constexpr std::size_t kProgramNameBuffer = 300;

// 1 + the highest instance number among the open objects of the library.
std::uint16_t NextInstance(const std::string& path) {
    // Gaps are not filled: with instances 1 and 3 open the next is 4, and with none open it is 1.
    // Callers number an object before adding it to VSTPlugins(), so its own field does not count.
    int highest = 0;
    for (std::size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (const TVSTPlugin* p = VSTPlugins().At(i); p && p->FVSTFileName == path)
            highest = std::max<int>(highest, p->Instance);
    return static_cast<std::uint16_t>(highest + 1);
}

// The first open object of the library that no chain or track holds.
TVSTPlugin* FreeObject(const std::string& path) {
    for (std::size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (TVSTPlugin* p = VSTPlugins().At(i); p && p->FVSTFileName == path && !p->inUse) return p;
    return nullptr;
}

std::string CannotInitializeText(const std::string& path) {
    return std::string("Cannot initialize the VST plugin ") + " " + path;
}

// The program names from effGetProgramNameIndexed, read into zeroed buffers.
std::string IndexedProgramName(TVSTPlugin& plugin, int program, std::int32_t* answer = nullptr) {
    // The zeros give an empty name when the plug-in writes nothing, which GetVSTDetails tests for.
    // The last byte is zeroed again after the call, so a completely filled buffer still ends,
    // after 299 characters.
    char buffer[kProgramNameBuffer] = {};
    const std::int32_t result = plugin.GetProgramNameIndexed(-1, program, buffer);
    if (answer) *answer = result;
    buffer[kProgramNameBuffer - 1] = 0;
    return buffer;
}

} // namespace

// The object joins VSTPlugins() only once it is open and numbered; until then the unique_ptr frees
// it on any failure and the caller gets null. Bus, inUse and the check for effect or instrument
// are left to the caller.
TVSTPlugin* TPluginRegistry::OpenNewObject(const std::string& path) {
    if (!SafeToLoad(path)) return nullptr;
    auto plugin = std::make_unique<TVSTPlugin>();
    if (!plugin->Open(path, TINVALID, true) || !plugin->PVSTEffect) return nullptr;
    plugin->Instance = NextInstance(path);
    return VSTPlugins().Add(std::move(plugin));
}

// Opens the library again inside the same TVSTPlugin, so pointers to the object stay valid.
// Plug-ins that run without a bridge, or whose bridge still lives, are left alone.
void TPluginRegistry::ReopenIfBridgeDied(TVSTPlugin& plugin) {
    if (!plugin.UseBridge || plugin.BridgeIsValid) return;
    const std::string path = plugin.FVSTFileName;
    // One that hung in the program went to the bridge of this bitness, and goes there again.
    const TDLLType type = plugin.OwnBridge ? kOwnDLLType : kOwnDLLType == T64BIT ? T32BIT : T64BIT;
    plugin.CloseEffect();
    if (plugin.Open(path, type, true) && plugin.EditWindow && hooks.ReopenEditor)
        hooks.ReopenEditor(plugin);
}

// Asks once per path and keeps either answer in a set. A missing file is turned down without being
// recorded, so the question can still come up when the file exists later. A path allowed earlier
// passes before the file check.
bool TPluginRegistry::MayLoadUnlisted(const std::string& path) {
    if (Listed(path) || allowedUnlisted_.contains(path)) return true;
    if (!FileExists(path) || refusedUnlisted_.contains(path)) return false;
    const bool load =
        MessageDlg(
            Format("The song uses the plug-in %s, which is not installed. Load it?", path.c_str()),
            DlgType::Confirmation, mbYes | mbNo, mrNo) == mrYes;
    (load ? allowedUnlisted_ : refusedUnlisted_).insert(path);
    return load;
}

// Turns a row of VstEffects into an object ready for a bus, preferring a free open one to a new
// instance. On success nameinstance becomes the record's name and instance number, such as "Echo
// [2]"; on failure it keeps its old text and null is returned.
TVSTPlugin* TPluginRegistry::GetEffectNameInstance(int ix, int bus, std::string& nameinstance) {
    if (ix < 0 || ix >= NumVSTeffs()) return nullptr;
    const TVstRecord& record = *VstEffects[static_cast<std::size_t>(ix)];
    const std::string path = record.FilePath;
    const std::string name = record.Name;
    if (!FileExists(path)) return nullptr;
    TVSTPlugin* plugin = FreeObject(path);
    if (plugin) {
        plugin->Bus = static_cast<std::int16_t>(bus);
        ReopenIfBridgeDied(*plugin);
    } else {
        VstIdlePause pause(hooks);
        // An object from the hook has to be in VSTPlugins() already, as one from OpenNewObject is,
        // because the refusal below removes it from there.
        plugin = hooks.OpenEffect ? hooks.OpenEffect(path) : OpenNewObject(path);
        if (!plugin) {
            MessageDlg(CannotInitializeText(path), DlgType::Error, mbOK);
            return nullptr;
        }
        if (plugin->isSynth) {
            MessageDlg(std::string("Invalid VST Effect:") + " " + path, DlgType::Error, mbOK);
            VstEffects.erase(VstEffects.begin() + ix);
            VSTPlugins().Remove(plugin);
            ListsChanged();
            return nullptr;
        }
        plugin->Bus = static_cast<std::int16_t>(bus);
        plugin->inUse = true;
    }
    nameinstance = name + " [" + std::to_string(plugin->Instance) + "]";
    return plugin;
}

// nameinstance carries the wanted name in and the display name out. The text before its last '('
// has to equal EffName exactly: "Echo (mono)(2)" looks for "Echo (mono)". Without a '(' nothing is
// looked up.
TVSTPlugin* TPluginRegistry::FindEffect(const std::string& EffPath, int bus,
                                        std::string& nameinstance) {
    if (EffPath.empty()) return nullptr;
    const std::size_t paren = nameinstance.rfind('(');
    if (paren == std::string::npos) return nullptr;
    const std::string wanted = nameinstance.substr(0, paren);
    auto find = [&] {
        for (std::size_t i = 0; i < VstEffects.size(); ++i)
            if (VstEffects[i]->EffName == wanted && VstEffects[i]->FilePath == EffPath)
                return static_cast<int>(i);
        return -1;
    };
    int ix = find();
    // Adding the library sorts the list anew, so the row has to be searched again. It stays -1
    // when the library is an instrument or reports another name.
    if (ix < 0 && MayLoadUnlisted(EffPath)) {
        PopulateNew(EffPath, false, nullptr, kScanEffects, true);
        ix = find();
    }
    return ix < 0 ? nullptr : GetEffectNameInstance(ix, bus, nameinstance);
}

// Replaces FullFileName with the path of a listed effect of the same file name, whatever its
// folder; the first match in list order wins. "C:\VST\Echo.dll" is first cut to "Echo.dll" and
// then compared by plug-in name. When nothing matches, the caller's string stays cut to the bare
// file name.
bool TPluginRegistry::FindEffectOther(std::string& FullFileName) {
    if (IndexOfPath(VstEffects, FullFileName) >= 0) return true;
    // Paths made on Windows split at either separator; their ".dll" stands for our library of
    // the same name.
    FullFileName = FullFileName.substr(FullFileName.find_last_of("/\\") + 1);
    const bool windowsLibrary = MatchesMask(FullFileName, "*.dll");
    for (const auto& record : VstEffects)
        if (windowsLibrary ? SameFileName(record->Name, PluginNameFromPath(FullFileName))
                           : SameFileName(ExtractFileName(record->FilePath), FullFileName)) {
            FullFileName = record->FilePath;
            return true;
        }
    ods("VST effect not found: " + FullFileName);
    return false;
}

// An unlisted library may be scanned after the user agrees, and the list is then read again. With
// an empty effect list the result is empty at once, without a question.
std::string TPluginRegistry::GetEffectUID(const std::string& EffPath) {
    if (EffPath.empty() || VstEffects.empty()) return {};
    auto uid = [&] {
        const int ix = IndexOfPath(VstEffects, EffPath);
        return ix < 0 ? std::string() : VstEffects[static_cast<std::size_t>(ix)]->UID;
    };
    std::string result = uid();
    if (result.empty() && MayLoadUnlisted(EffPath)) {
        PopulateNew(EffPath, false, nullptr, kScanEffects, true);
        result = uid();
    }
    return result;
}

// Unless forceNew is set, the first open object of the library is shared, whether or not it is in
// use.
TVSTPlugin* TPluginRegistry::GetVSTIByName(const std::string& EffPath, bool forceNew) {
    if (EffPath.empty()) return nullptr;
    if (!forceNew)
        for (std::size_t i = 0; i < VSTPlugins().Count(); ++i)
            if (TVSTPlugin* p = VSTPlugins().At(i); p && p->FVSTFileName == EffPath) return p;
    if (!MayLoadUnlisted(EffPath)) return nullptr;
    return AddNewVSTI(EffPath);
}

// Takes over an object the caller has already opened, in which case path is ignored, or opens path
// itself. The isSynth check comes before the listing, so a library that is no instrument never
// reaches VstInsts or the settings file this way.
TVSTPlugin* TPluginRegistry::AddNewVSTI(const std::string& path,
                                        std::unique_ptr<TVSTPlugin> plugin) {
    TVSTPlugin* result = nullptr;
    {
        VstIdlePause pause(hooks);
        if (plugin) {
            plugin->Instance = NextInstance(plugin->FVSTFileName);
            result = VSTPlugins().Add(std::move(plugin));
        } else {
            if (!FileExists(path) || !IsPluginLibrary(path)) return nullptr;
            result = OpenNewObject(path);
            if (!result) return nullptr;
        }
        result->Bus = 1;
        result->inUse = true;
        const std::string& file = result->FVSTFileName;
        if (!result->isSynth) {
            // An object that is no instrument is closed and freed rather than left open.
            MessageDlg(std::string("Invalid VST Instrument file:") + " " + file, DlgType::Error,
                       mbOK);
            // The reference file points into this object, so the message has to be put together
            // before the object is freed.
            VSTPlugins().Remove(result);
            return nullptr;
        }
        const int row = IndexOfPath(VstInsts, file);
        if (row >= 0) {
            InstrumentRow = row;
        } else {
            VstInsts.push_back(RecordOf(*result));
            WriteRecord(true, *VstInsts.back());
            SortByName(VstInsts);
        }
    }
    ProbeChunks(*result);
    SetOutputRate(*result);
    ListsChanged();
    return result;
}

// Keeps hasProgChunks only if the plug-in really delivers data: a first call that gives 0 and a
// second that gives 512 leave it set, while two empty answers clear it.
void TPluginRegistry::ProbeChunks(TVSTPlugin& plugin) {
    if (!plugin.hasProgChunks) return;
    void* data = nullptr;
    std::int32_t size = plugin.GetChunk(data, true);
    if (size <= 0) size = plugin.GetChunk(data, false);
    plugin.hasProgChunks = size > 0;
}

// The host's own rate serves when no hook supplies the output rate.
void TPluginRegistry::SetOutputRate(TVSTPlugin& plugin) {
    const int rate = hooks.OutputSampleRate ? hooks.OutputSampleRate() : fVSTHost().SampleRate;
    plugin.SetSampleRate(static_cast<float>(rate));
}

// Returns 10 for a listed effect, 11 for a listed instrument, -5 when the needed bridge cannot be
// loaded, -1 when the library cannot be opened, and otherwise 1 for an instrument or 0 for an
// effect. Only with 1 or 0 does NewPlugin hold the open object, which the caller then owns. Names
// are appended to Progs without clearing it.
int TPluginRegistry::GetVSTDetails(const std::string& EffPath, std::vector<std::string>& Progs,
                                   std::unique_ptr<TVSTPlugin>& NewPlugin) {
    if (EffPath.empty()) return -1;
    if (IndexOfPath(VstEffects, EffPath) >= 0) return 10;
    if (IndexOfPath(VstInsts, EffPath) >= 0) return 11;
    const TDLLType type = TfVSTHost::GetDLLType(EffPath);
    if (type != TINVALID && type != kOwnDLLType && !fVSTHost().LoadBridge()) return -5;
    if (!SafeToLoad(EffPath)) return -1;
    VstIdlePause pause(hooks);
    NewPlugin = std::make_unique<TVSTPlugin>();
    if (!NewPlugin->Open(EffPath, TINVALID, true) || !NewPlugin->PVSTEffect) {
        NewPlugin.reset();
        return -1;
    }
    TVSTPlugin& plugin = *NewPlugin;
    std::int32_t answer = 0;
    const std::string first = IndexedProgramName(plugin, 0, &answer);
    bool indexed = answer > 0 && !first.empty();
    // The plug-in claims to support indexed names but gave an empty one. If the ordinary name of
    // program 0 is empty too, the empty answer was right and indexed reading is kept; otherwise
    // each program is selected in turn to read its name.
    if (answer > 0 && first.empty()) {
        plugin.SetProgram(0);
        plugin.EditIdle();
        indexed = plugin.GetProgramName().empty();
    }
    for (int program = 0; program < plugin.FnumPrograms; ++program) {
        if (indexed) {
            Progs.push_back(IndexedProgramName(plugin, program));
        } else {
            plugin.SetProgram(program);
            plugin.EditIdle();
            Progs.push_back(plugin.GetProgramName());
        }
    }
    return plugin.isSynth ? 1 : 0;
}

// An unlisted file gives a negative result and leaves the selected row as it was.
int TPluginRegistry::SelVSTInstrumentRow(const std::string& FileName) {
    const int row = IndexOfPath(VstInsts, FileName);
    if (row >= 0) InstrumentRow = row;
    return row;
}

std::string GetEffectName(const TVSTPlugin* effect, bool instance) {
    if (!effect) return {};
    std::string name = PluginNameFromPath(effect->FVSTFileName);
    if (instance) name += " [" + std::to_string(effect->Instance) + "]";
    return name;
}

std::string GetVSTiName(const TVSTPlugin* effect) {
    return effect ? PluginNameFromPath(effect->FVSTFileName) : "???";
}

std::string GetEffectPath(const TVSTPlugin* effect) {
    return effect ? ExtractFilePath(effect->FVSTFileName) : "???";
}

std::string GetVSTiFileName(const TVSTPlugin* effect) {
    return effect ? effect->FVSTFileName : "???";
}

std::string GetEffectFileName(const TVSTPlugin* effect) {
    return effect ? effect->FVSTFileName : std::string();
}

} // namespace tv
