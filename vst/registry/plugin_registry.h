// The installed plug-ins: the effect and instrument lists the options dialog shows, their
// sections of the settings file, folder scans that add to them, removals, the lookups that
// hand out plug-in objects by path, list index or name, and the assignment of an instrument
// to tracks. Runs in the window thread; the open objects themselves live in VSTPlugins().
#pragma once
#include "bridge/protocol/bridge_protocol.h"
#include "vst/registry/bad_libraries.h"
#include "vst/registry/library_probe.h"
#include "vst/registry/registry_hooks.h"
#include "vst/registry/vst_record.h"

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tv {

class TVSTPlugin;

// Kinds a scan adds (0 counts as both).
enum ScanKinds : int { kScanEffects = 1, kScanInstruments = 2, kScanBoth = 3 };

// What asks AssignVSTInstr: the program for one track (the grid's tag and the track's own
// instance), the dialog's OK button or grid, or an item of the instance menu, whose tag is
// the instance: -1 a new one, 0 a free one else a new one, k > 0 instance k.
struct AssignSender {
    enum class From { Program, Dialog, InstanceMenu } from = From::Program;
    int track = 0;   // Program: the track
    int menuTag = 0; // InstanceMenu: the item's tag
};

class TPluginRegistry {
public:
    // iniFileName: the program's settings file the sections live in.
    explicit TPluginRegistry(std::string iniFileName);
    ~TPluginRegistry();
    TPluginRegistry(const TPluginRegistry&) = delete;
    TPluginRegistry& operator=(const TPluginRegistry&) = delete;

    RegistryHooks hooks;
    TVstRecordList VstEffects;
    TVstRecordList VstInsts;
    int NumVSTeffs() const { return static_cast<int>(VstEffects.size()); }
    int NumVSTInst() const { return static_cast<int>(VstInsts.size()); }
    // The instrument grid's current row as a list index (-1: none) and the effect grid's.
    int InstrumentRow = -1;
    int EffectRow = -1;
    // Whether the next assignment comes from the instrument chooser's assign mode.
    bool AssignVSTI = false;
    // Libraries that failed their probe, with the reason; skipped by scans until they change.
    TBadLibraries BadLibraries;
    // How long a probe of one library may take before the library counts as hanging: what
    // the bridge allows a plug-in call.
    std::chrono::milliseconds ProbeDeadline{bridge::kRequestDeadlineMs};

    const std::string& IniFileName() const { return iniFileName_; }

    // Reads the four sections; entries whose library is gone or whose value is short are
    // dropped and the section is rewritten without them.
    void Populate();
    // Scans a folder (a trailing "/**/..." marks its subfolders, taken when withSubfolders)
    // or one ".so" file, or adds the given open object, for the kinds asked; writes each new
    // entry. single: path names one library, never a folder.
    void PopulateNew(const std::string& path, bool withSubfolders, TVSTPlugin* plugin, int kinds,
                     bool single = false);
    // One entry out of the list and the settings file; open objects of its library are
    // freed (effects: every one; instruments: the first) after the windows let go of them.
    void RemoveEffect(int index);
    void RemoveInstrument(int index);
    // The remove buttons: every marked entry, or all with "All" ticked (which is cleared).
    // Nothing while an engine runs.
    void btnRemoveEffectClick(bool& all);
    void btnRemoveInstrClick(bool& all);

    // Lookups.
    TVSTPlugin* GetEffectNameInstance(int ix, int bus, std::string& nameinstance);
    TVSTPlugin* FindEffect(const std::string& EffPath, int bus, std::string& nameinstance);
    bool FindEffectOther(std::string& FullFileName);
    std::string GetEffectUID(const std::string& EffPath);
    TVSTPlugin* GetVSTIByName(const std::string& EffPath, bool forceNew);
    // Opens the library (or takes plugin, already open), numbers it among the objects of its
    // library and lists it; nullptr when it is no instrument (the object is then freed).
    TVSTPlugin* AddNewVSTI(const std::string& path, std::unique_ptr<TVSTPlugin> plugin = nullptr);
    // For the plug-in file dialogs: 10 listed effect, 11 listed instrument, 0 effect, 1
    // instrument (NewPlugin is then open for the caller), -1 not a plug-in, -5 no bridge.
    int GetVSTDetails(const std::string& EffPath, std::vector<std::string>& Progs,
                      std::unique_ptr<TVSTPlugin>& NewPlugin);
    // The instrument row of a library path (selected); negative when it is not listed.
    int SelVSTInstrumentRow(const std::string& FileName);

    // Assigns the instrument of InstrumentRow to tracks.
    void AssignVSTInstr(const AssignSender& sender);

    // Whether a library named by a song (arrangement, override or group file) may be loaded:
    // listed ones may; an unlisted one only once the user agreed (asked once per path and run);
    // a missing file never.
    bool MayLoadUnlisted(const std::string& path);
    // Whether the program may load the library in its own process: listed ones may; another
    // of the program's own bitness is probed in a child first (once per run), and one that
    // failed a probe is refused with a box naming what it did.
    bool SafeToLoad(const std::string& path);

private:
    struct ScanState {
        int kinds = kScanBoth;
        bool incomplete = false;
        bool couldNotWrite = false;
        std::vector<std::string> failedProbes; // "<library>: <reason>" of this scan
    };
    // Probes a library of the program's own bitness in a child process and lists it from the
    // answer; false when no probe could run or the library is no plug-in, so that the
    // in-process open decides (and says why).
    bool ScanProbed(const std::string& file, ScanState& scan);
    // Lists the library from its probe's answer or remembers it as bad; false as ScanProbed.
    bool TakeVerdict(const std::string& file, const ProbeVerdict& verdict, ScanState& scan);
    // Opens the library in the program (through the bridge for the other bitness) to list it.
    void ScanOpened(const std::string& file, ScanState& scan);
    // Whether the library failed its probe before and is unchanged since.
    bool SkippedAsBad(const std::string& file) const;
    // The folder scan's progress (false: cancelled).
    bool ScanGoesOn(int done, int total, const std::string& file) const;
    void AddRecord(std::unique_ptr<TVstRecord> record, bool instrument, ScanState& scan);

    void ReadSection(bool instruments, TDLLType type);
    void ScanFolder(std::string folder, bool withSubfolders, ScanState& scan);
    void ScanFile(const std::string& file, ScanState& scan);
    void AddOpened(TVSTPlugin& plugin, ScanState& scan);
    bool Listed(const std::string& path) const;
    void ScanFinished(const ScanState& scan);
    void ListsChanged();
    static std::unique_ptr<TVstRecord> RecordOf(TVSTPlugin& plugin);
    // Writes the record's key; false when the settings file could not be written.
    bool WriteRecord(bool instrument, const TVstRecord& record) const;

    // A new object of the library, opened (errors shown), numbered and in VSTPlugins.
    TVSTPlugin* OpenNewObject(const std::string& path);
    void ReopenIfBridgeDied(TVSTPlugin& plugin);
    void ProbeChunks(TVSTPlugin& plugin);
    void SetOutputRate(TVSTPlugin& plugin);
    TVSTPlugin* GetVSTi(int& request);
    // The error box of a failed open; the row's entry leaves the list.
    void FailVSTi(const std::string& text);
    int CheckUsage(const TVSTPlugin* plugin) const;
    void DropInstrument(int track);

    std::string iniFileName_;
    std::set<std::string> allowedUnlisted_, refusedUnlisted_;
    std::set<std::string> passedProbe_; // unlisted libraries whose probe let them in this run
    bool sharedNoticeOff_ = false;
};

// Cuts the subfolder mark ("/**/...", or a Windows form "\**\..." or "\*\*\...") from a folder
// entry; true when it was there.
bool CutSubfolderMark(std::string& folder);

// The name helpers of the lists' objects.
// The library's file name without extension, with " [instance]" when asked; "" for none.
std::string GetEffectName(const TVSTPlugin* effect, bool instance);
std::string GetVSTiName(const TVSTPlugin* effect);       // "???" for none
std::string GetEffectPath(const TVSTPlugin* effect);     // the folder; "???" for none
std::string GetVSTiFileName(const TVSTPlugin* effect);   // full path; "???" for none
std::string GetEffectFileName(const TVSTPlugin* effect); // full path; "" for none

} // namespace tv
