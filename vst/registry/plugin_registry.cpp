/*
 * Keeps the lists of known effects and instruments in step with the settings file. Populate fills
 * them from the file, PopulateNew adds what a scan finds, and the Remove methods take entries out
 * of both. A scanned library of the program's own bitness is probed in a child process first, and
 * opened in the program only if the probe settles nothing. Both routes meet in AddRecord, which
 * writes the entry and lists it. A ScanState travels through the scan and gathers failures, which
 * ScanFinished reports together at the end.
 */
#include "vst/registry/plugin_registry.h"

#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "vst/registry/folder_probe.h"
#include "vst/registry/library_probe.h"
#include "vst/registry/registry_ini.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <stdexcept>

namespace tv {
namespace {

constexpr std::string_view kSubfolderMark = "/**/...";
constexpr std::string_view kSubfolderMarkWindows = "\\**\\...";
// The form older settings files of the Windows edition carry.
constexpr std::string_view kSubfolderMarkLong = "\\*\\*\\...";

// The length is tested first because substr throws when its start lies beyond the end, as the
// subtraction would wrap for a shorter text.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

bool CutSubfolderMark(std::string& folder) {
    for (std::string_view mark : {kSubfolderMark, kSubfolderMarkWindows, kSubfolderMarkLong})
        if (EndsWith(folder, mark)) {
            folder.resize(folder.size() - mark.size());
            return true;
        }
    return false;
}

// Members are initialised in the order of their declaration, so BadLibraries has to stay declared
// before iniFileName_; otherwise it would be given a string already moved from.
TPluginRegistry::TPluginRegistry(std::string iniFileName)
    : BadLibraries(iniFileName), iniFileName_(std::move(iniFileName)) {}

TPluginRegistry::~TPluginRegistry() = default;

// Starts from empty lists, since ReadSection only appends. Both bitnesses end up in the same two
// lists, and the selected rows return to the first entry, or to -1 for an empty list.
void TPluginRegistry::Populate() {
    VstEffects.clear();
    VstInsts.clear();
    for (TDLLType type : {T32BIT, T64BIT}) {
        ReadSection(false, type);
        EffectRow = VstEffects.empty() ? -1 : 0;
        ReadSection(true, type);
        InstrumentRow = VstInsts.empty() ? -1 : 0;
    }
    BadLibraries.Load();
    ods("numVSTEffs %d", NumVSTeffs());
    ods("numVSTInst %d", NumVSTInst());
    ListsChanged();
}

// Entries that cannot be split, or whose file no longer exists, are left out of the list and also
// deleted from the settings, so such a library has to be scanned again when it returns.
void TPluginRegistry::ReadSection(bool instruments, TDLLType type) {
    MemIniFile ini(iniFileName_);
    const std::string section = RegistrySection(instruments, type);
    TVstRecordList& list = instruments ? VstInsts : VstEffects;
    std::vector<std::pair<std::string, std::string>> kept;
    bool dropped = false;
    for (auto& [key, value] : ini.ReadSectionValues(section)) {
        const std::optional<RegistryValueParts> parts = SplitRegistryValue(value);
        if (!parts || !FileExists(key)) {
            dropped = true;
            continue;
        }
        auto record = std::make_unique<TVstRecord>();
        record->Name = PluginNameFromPath(key);
        record->UID = parts->UID;
        record->Version = parts->Version;
        record->EffName = parts->EffName;
        record->Vendor = parts->Vendor;
        record->FilePath = key;
        record->DLLType = type;
        list.push_back(std::move(record));
        // The strings are moved only now, after the record has taken its copy of the path.
        kept.emplace_back(std::move(key), std::move(value));
    }
    SortByName(list);
    // The section is rewritten only if something was dropped, and not when the settings could not
    // be loaded, as kept would then not reflect what the file holds.
    if (!dropped || !ini.Loaded()) return;
    ini.EraseSection(section);
    for (const auto& [key, value] : kept)
        ini.WriteString(section, key, value);
    if (!ini.UpdateFile()) ods("Could not rewrite the section " + section);
}

// Adds from one of three sources: an object already open, a folder, or one library file. With
// single set, path is treated as a file without a look at folders. Subfolders are searched only if
// the path carries the mark and the caller allows it.
void TPluginRegistry::PopulateNew(const std::string& path, bool withSubfolders, TVSTPlugin* plugin,
                                  int kinds, bool single) {
    ScanState scan;
    // Without any known kind bit the scan takes both kinds.
    scan.kinds = (kinds & kScanBoth) ? (kinds & kScanBoth) : kScanBoth;
    BusyCursor busy;
    {
        VstIdlePause pause(hooks);
        if (plugin) {
            AddOpened(*plugin, scan);
        } else {
            std::string folder = path;
            const bool marked = CutSubfolderMark(folder);
            if (!single && DirectoryExists(folder))
                ScanFolder(folder, marked && withSubfolders, scan);
            else if (IsPluginLibrary(path) && !Listed(path))
                ScanFile(path, scan);
        }
    }
    ScanFinished(scan);
}

// The libraries of the program's own bitness are probed off the window thread, a few at once,
// and taken in the folder's order; the others open in the program as before. A cancel keeps
// what was had.
void TPluginRegistry::ScanFolder(std::string folder, bool withSubfolders, ScanState& scan) {
    // probed is a part of files in the same order, which lets a single index, next, walk along
    // with the loop below.
    std::vector<std::string> files, probed;
    for (const std::string& file : ListFiles(folder, "*.so", withSubfolders)) {
        if (Listed(file) || SkippedAsBad(file)) continue;
        files.push_back(file);
        if (TfVSTHost::GetDLLType(file) == kOwnDLLType) probed.push_back(file);
    }
    const TfVSTHost& host = fVSTHost();
    FolderProbe probe(host.OwnBridgePath(), probed,
                      {host.SampleRate, host.BlockSize, ProbeDeadline, nullptr},
                      FolderProbe::DefaultWorkers());
    const int total = int(files.size());
    int next = 0; // the next of the probed libraries
    for (int i = 0; i < total; ++i) {
        const std::string& file = files[size_t(i)];
        // Once cancelled, the progress hook is not asked again, but the loop runs on to collect
        // the verdicts that were already reached.
        const auto goOn = [&] {
            if (!probe.Cancelled() && !ScanGoesOn(i, total, file)) probe.Cancel();
        };
        if (hooks.PanelText) hooks.PanelText("Testing " + file);
        goOn();
        if (next < probe.Count() && probe.Library(next) == file) {
            std::optional<ProbeVerdict> verdict;
            // Short waits of 20 ms keep messages and the cancel button working. The loop relies on
            // Verdict giving a result for every probed library, also after a cancel.
            while (!(verdict = probe.Verdict(next, std::chrono::milliseconds(20))))
                goOn();
            ++next;
            if (TakeVerdict(file, *verdict, scan)) continue;
        }
        // Reached by libraries of the other bitness and by those whose verdict settled nothing;
        // after a cancel no further library is opened.
        if (!probe.Cancelled()) ScanOpened(file, scan);
    }
    if (hooks.ScanEnded) hooks.ScanEnded();
}

// Without a progress hook the scan always goes on. Messages are processed after the hook has run.
bool TPluginRegistry::ScanGoesOn(int done, int total, const std::string& file) const {
    const bool goOn = !hooks.ScanProgress || hooks.ScanProgress(done, total, file);
    Ui().ProcessMessages();
    return goOn;
}

// Relies on Unchanged being true only for a remembered path, since at() throws for one that is not
// there.
bool TPluginRegistry::SkippedAsBad(const std::string& file) const {
    if (!BadLibraries.Unchanged(file)) return false;
    ods("Skipping " + file + ": " + BadLibraries.All().at(file).Reason);
    return true;
}

void TPluginRegistry::ScanFile(const std::string& file, ScanState& scan) {
    if (SkippedAsBad(file)) return;
    if (TfVSTHost::GetDLLType(file) == kOwnDLLType && ScanProbed(file, scan)) return;
    ScanOpened(file, scan);
}

// Opens the library through a temporary object. One that does not open is passed over silently,
// while an exception marks the scan as incomplete and lets it continue with the next file.
void TPluginRegistry::ScanOpened(const std::string& file, ScanState& scan) {
    try {
        TVSTPlugin scratch;
        if (!scratch.Open(file, TINVALID, true) || !scratch.PVSTEffect) return;
        const int kind = scratch.isSynth ? kScanInstruments : kScanEffects;
        // The record is read from the open plug-in, so this has to come before CloseEffect.
        if (scan.kinds == kScanBoth || scan.kinds == kind) AddOpened(scratch, scan);
        scratch.CloseEffect();
    } catch (const std::exception& e) {
        scan.incomplete = true;
        ods("An error occurred during scan: %s", e.what());
    }
}

bool TPluginRegistry::ScanProbed(const std::string& file, ScanState& scan) {
    if (hooks.PanelText) hooks.PanelText("Testing " + file);
    const TfVSTHost& host = fVSTHost();
    const ProbeVerdict verdict = ProbeLibrary(
        host.OwnBridgePath(), file, {host.SampleRate, host.BlockSize, ProbeDeadline, nullptr},
        [] { Ui().ProcessMessages(); });
    Ui().ProcessMessages();
    return TakeVerdict(file, verdict, scan);
}

// Returns true when the verdict settles the library, and false when the caller may still try to
// open it. A library of an unwanted kind is settled too, though AddRecord then adds nothing.
bool TPluginRegistry::TakeVerdict(const std::string& file, const ProbeVerdict& verdict,
                                  ScanState& scan) {
    switch (verdict.kind) {
    case ProbeVerdict::Kind::Unavailable:
    case ProbeVerdict::Kind::Refused:
    case ProbeVerdict::Kind::Cancelled:
        return false;
    case ProbeVerdict::Kind::Bad:
        Info("VST library " + file + " " + verdict.Reason + "; it is not added");
        if (!BadLibraries.Remember(file, verdict.Reason)) scan.couldNotWrite = true;
        scan.failedProbes.push_back(file + ": " + verdict.Reason);
        return true;
    case ProbeVerdict::Kind::Listed:
        break;
    }
    // A library that now answers properly loses its earlier entry among the bad ones.
    BadLibraries.Forget(file);
    const ProbeAnswer& answer = verdict.Answer;
    auto record = std::make_unique<TVstRecord>();
    record->Name = PluginNameFromPath(file);
    record->UID = answer.UID;
    record->Version = answer.Version == 0 ? "1" : std::to_string(answer.Version);
    record->EffName = answer.EffName;
    record->Vendor = answer.Vendor;
    record->FilePath = file;
    record->DLLType = kOwnDLLType;
    AddRecord(std::move(record), answer.IsSynth, scan);
    return true;
}

// Builds the same fields from an open plug-in as TakeVerdict does from a probe's answer, including
// the rule that version 0 is stored as "1"; a change to one belongs in the other.
std::unique_ptr<TVstRecord> TPluginRegistry::RecordOf(TVSTPlugin& plugin) {
    auto record = std::make_unique<TVstRecord>();
    record->Name = PluginNameFromPath(plugin.FVSTFileName);
    record->UID = plugin.FuID;
    const std::int32_t version = plugin.GetVstVersion();
    record->Version = version == 0 ? "1" : std::to_string(version);
    record->EffName = plugin.GetEffectName();
    record->Vendor = plugin.GetVendorString();
    record->FilePath = plugin.FVSTFileName;
    record->DLLType = plugin.DLLType;
    return record;
}

// The section follows from kind and bitness, and the key is the path after CleanRegistryText. The
// Remove methods build both in the same way, or they would not find the entry to delete.
bool TPluginRegistry::WriteRecord(bool instrument, const TVstRecord& record) const {
    DirectIniFile ini(iniFileName_);
    return ini.WriteString(RegistrySection(instrument, record.DLLType),
                           CleanRegistryText(record.FilePath), RegistryValue(record));
}

void TPluginRegistry::AddOpened(TVSTPlugin& plugin, ScanState& scan) {
    const bool instrument = plugin.isSynth;
    if (!(scan.kinds & (instrument ? kScanInstruments : kScanEffects))) return;
    AddRecord(RecordOf(plugin), instrument, scan);
    plugin.MainsChanged(false);
    Ui().ProcessMessages();
}

// An entry that cannot be written is still listed for this session, and the failure is noted for
// ScanFinished. A path already in the list is written again but not listed twice.
void TPluginRegistry::AddRecord(std::unique_ptr<TVstRecord> record, bool instrument,
                                ScanState& scan) {
    if (!(scan.kinds & (instrument ? kScanInstruments : kScanEffects))) return;
    const std::string path = record->FilePath;
    if (hooks.PanelText) hooks.PanelText("Adding " + path);
    ods("Adding VST file " + path);
    if (!WriteRecord(instrument, *record)) scan.couldNotWrite = true;
    TVstRecordList& list = instrument ? VstInsts : VstEffects;
    if (IndexOfPath(list, path) < 0) list.push_back(std::move(record));
}

bool TPluginRegistry::Listed(const std::string& path) const {
    return IndexOfPath(VstEffects, path) >= 0 || IndexOfPath(VstInsts, path) >= 0;
}

// Each kind of trouble is shown in one message for the whole scan rather than once per library.
// Sorting waits until here too, so during a scan new records stand at the end of the lists.
void TPluginRegistry::ScanFinished(const ScanState& scan) {
    if (scan.incomplete) MessageDlg("Could not add all VST plugins", DlgType::Information, mbOK);
    if (!scan.failedProbes.empty()) {
        std::string text = "These libraries failed when they were tested and were not added:";
        for (const std::string& line : scan.failedProbes)
            text += "\r\n" + line;
        MessageDlg(text, DlgType::Warning, mbOK);
    }
    if (scan.couldNotWrite)
        MessageDlg("Could not write to Tonvale's configurations settings file. Changes may not "
                   "have been stored.",
                   DlgType::Error, mbOK);
    SortByName(VstEffects);
    SortByName(VstInsts);
    ListsChanged();
    if (hooks.PanelText)
        hooks.PanelText(!hooks.EffectsPageActive || hooks.EffectsPageActive()
                            ? "Manage VST Effects and folders"
                            : "Manage VST Intruments and folders");
}

void TPluginRegistry::ListsChanged() {
    if (hooks.ListsChanged) hooks.ListsChanged();
}

// The list entry is erased last because record refers into it and its path is compared until then.
void TPluginRegistry::RemoveEffect(int index) {
    if (index < 0 || index >= NumVSTeffs()) return;
    const TVstRecord& record = *VstEffects[static_cast<std::size_t>(index)];
    DirectIniFile(iniFileName_)
        .DeleteKey(RegistrySection(false, record.DLLType), CleanRegistryText(record.FilePath));
    // Runs backwards because Remove shortens the list; going forwards would skip the object that
    // moves up. The buses let go of the object before it is removed.
    for (std::size_t i = VSTPlugins().Count(); i-- > 0;) {
        TVSTPlugin* plugin = VSTPlugins().At(i);
        if (!plugin || plugin->FVSTFileName != record.FilePath) continue;
        if (hooks.DropEffectFromAllBuses) hooks.DropEffectFromAllBuses(*plugin);
        VSTPlugins().Remove(plugin);
    }
    VstEffects.erase(VstEffects.begin() + index);
}

void TPluginRegistry::RemoveInstrument(int index) {
    if (index < 0 || index >= NumVSTInst()) return;
    const TVstRecord& record = *VstInsts[static_cast<std::size_t>(index)];
    DirectIniFile(iniFileName_)
        .DeleteKey(RegistrySection(true, record.DLLType), CleanRegistryText(record.FilePath));
    for (std::size_t i = 0; i < VSTPlugins().Count(); ++i) {
        TVSTPlugin* plugin = VSTPlugins().At(i);
        if (!plugin || plugin->FVSTFileName != record.FilePath) continue;
        bool used = false;
        // Tracks count from 1. Each one that holds the instrument releases it before the object is
        // removed, so that no track keeps a dangling pointer.
        for (int t = 1; t <= Song().NumTracks; ++t)
            if (Song().TrackInfo[static_cast<std::size_t>(t)].VSTInstrument == plugin) {
                DropInstrument(t);
                used = true;
            }
        if (used && hooks.TracksChanged) hooks.TracksChanged();
        VSTPlugins().Remove(plugin);
        break;
    }
    VstInsts.erase(VstInsts.begin() + index);
}

// Does nothing while the engine runs, and then leaves all as it was. After a removal all is set
// back to false for the caller.
void TPluginRegistry::btnRemoveEffectClick(bool& all) {
    if (VstEffects.empty() || (hooks.EngineRunning && hooks.EngineRunning())) return;
    VstIdlePause pause(hooks);
    // From the last row down, so that erasing row 4 does not shift rows 0 to 3, which are still to
    // be visited.
    for (int i = NumVSTeffs(); i-- > 0;)
        if (all || VstEffects[static_cast<std::size_t>(i)]->Selected) RemoveEffect(i);
    all = false;
    ListsChanged();
}

void TPluginRegistry::btnRemoveInstrClick(bool& all) {
    if (VstInsts.empty() || (hooks.EngineRunning && hooks.EngineRunning())) return;
    for (int i = NumVSTInst(); i-- > 0;)
        if (all || VstInsts[static_cast<std::size_t>(i)]->Selected) RemoveInstrument(i);
    all = false;
    ListsChanged();
}

// A hook replaces the default completely and then has to clear the track's pointer itself, since
// RemoveInstrument removes the object right afterwards.
void TPluginRegistry::DropInstrument(int track) {
    if (hooks.DropVstInstrument) {
        hooks.DropVstInstrument(track);
        return;
    }
    TrackInfoRec& ti = Song().TrackInfo[static_cast<std::size_t>(track)];
    ti.VSTInstrument = nullptr;
    ti.VSTIEventsIx = -1;
}

} // namespace tv
