// The program store of one plug-in: the state of each of its programs kept between runs in
// the song's arrangement ("<name>(<instance>) Prog<n>") or in the settings file
// ("<name> Prog<n>"), a default program file per program, "load only once" flags, the older
// "VST-<id>" entries (read and deleted, never written) and the change watch. Its owner, the
// plug-in's editor window, shows what changes through StoreView.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class MemIniFile;
class TVSTPlugin;

// Texts a program's origin shows on the editor window.
inline constexpr const char* kDefaultProgramData = "Default program data";
inline constexpr const char* kProgramDataInArrangement = "Program data in Arrangement";
inline constexpr const char* kProgramDataInConfig = "Program data in Config";

// What the store tells its window; every call has a silent default.
class StoreView {
public:
    virtual ~StoreView() = default;
    virtual void ShowProgramName(const std::string& /*name*/) {} // on the program button
    virtual void ShowProgramFile(const std::string& /*text*/) {} // the program-file label
    virtual void EnableDelete(bool /*on*/) {}                    // "Delete data from Arrangement"
    virtual void RefreshProgramCaption() {}
    virtual void ProgramSaved() {} // the main window's caption follows
};

struct ProgState {
    bool Changed = false;
    bool UserProg = false;
    bool DoLoadOnlyOnce = false;
    bool LoadOnlyOnceDone = false;
    std::string DefFXPFile;
    bool HasData = false; // Data holds a baseline (it may be empty)
    std::vector<std::uint8_t> Data;
    std::int32_t DataSize = 0;
};

// Where programs are stored: the song's arrangement when it has one, else the settings file.
struct StoreFiles {
    std::string Arrangement; // empty: the song has none
    std::string Settings;
    const std::string& Current() const { return Arrangement.empty() ? Settings : Arrangement; }
};

class TProgramStore {
public:
    // effectName: the library's name without instance.
    TProgramStore(TVSTPlugin& plugin, std::string effectName, StoreView& view);

    // Sized to the plug-in's programs (at least one), every program cleared.
    void Reset();
    int Count() const { return static_cast<int>(progs_.size()); }
    bool Valid(int p) const { return p >= 0 && p < Count(); }
    ProgState& Prog(int p) { return progs_.at(static_cast<std::size_t>(p)); }
    const ProgState& Prog(int p) const { return progs_.at(static_cast<std::size_t>(p)); }

    // The plug-in's current state: the bridge's state, the program chunk, or every parameter
    // as a little-endian 32-bit real.
    std::vector<std::uint8_t> CollectData();

    // Section names in the arrangement and in the settings file.
    std::string ArrSection(int p) const;
    std::string SettingsSection(int p) const;
    std::string FxpSection() const; // default program files, arrangement only
    std::string OldSection(bool arrangement) const;

    // Stores program p into arr, or into the settings file (written at once) when arr is
    // null. buttonCaption names the program of a plug-in with a single one. False when the
    // plug-in gave no data or the settings file could not be written.
    bool SaveNow(MemIniFile* arr, int p, const std::string& buttonCaption,
                 const std::string& settingsFile);
    // Reads program p from an opened store file in the current format: 0 read (or skipped by
    // "load only once"), 1 nothing stored, 2 damaged data or a failing plug-in.
    int ReadProg(MemIniFile& ini, int p, bool isSettings, bool songHasArrangement);
    // Reads program p from the store file, the current format and then the older ones.
    void ReadSavedProgsFile(int p, const StoreFiles& files);
    bool HasUnsavedProgs(bool songHasArrangement) const;
    // Deletes program p's stored data from the store file; false when nothing was there.
    bool DeleteProgData(int p, const StoreFiles& files);

    // "Load only once" flags, one character per program in the settings file.
    void ReadLoadOnlyOnce(const std::string& settingsFile);
    bool WriteLoadOnlyOnce(const std::string& settingsFile) const;
    // Makes file the default program file of p in the arrangement; false when not written.
    bool WriteDefaultFxp(const std::string& arrFile, int p, const std::string& file,
                         const std::string& programName);

    // One step of the change watch for program p: takes the baseline or compares with it.
    // True while p has unsaved changes.
    bool CheckForChange(int p);

    int ProgramNum = 0; // the program the window considers current

private:
    void ReadOlderFormats(MemIniFile& ini, int p, bool arrangement);
    bool LoadDefaultFxp(MemIniFile& ini, int p, bool songHasArrangement);
    void SetParameters(const std::vector<std::uint8_t>& data);

    TVSTPlugin& plugin_;
    std::string name_;
    StoreView& view_;
    std::vector<ProgState> progs_;
};

// The suggested file name of "Save FX file": "<effect>-(<program>)" with the characters that
// file names cannot hold replaced.
std::string FxFileNameFor(const std::string& effectName, const std::string& programName);

} // namespace tv
