// The override table: for every MIDI bank:program the sound source that really plays it (a
// preset of the default SoundFont, an alternative default file, a user-bank file, a file of
// the search folders, or the user's own choice of preset or VST instrument), the bank tree of
// the files that feed it, and its override files. The window that edits it sits on top.
#pragma once
#include "banks/file_presets.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

class TSoundFileManager;

enum OVR_TYPE : uint8_t { UNDEF = 0, UserPreset = 1, UserBank = 2, SearchFolder = 3 };

// One bank variation of a MIDI program.
struct TBanksPresets {
    OVR_TYPE tDefined = UNDEF;
    uint8_t Group = 0; // 0 GM, 1 GS, 2 SC, 3 MT, 4 XG, 5 PE, 6 NG
    uint8_t BankL = 0, BankH = 0;
    std::string MidiName;   // at most 30 characters
    std::string PresetName; // at most 30 characters
    std::string SoundFont;  // sound file, or the VST instrument's library
    uint8_t Sf2Bank = 0;    // 255: a VST row
    uint8_t Sf2Preset = 0;
    int8_t Volume = 0;
    bool ForceChannel0 = false, LockProgram = false; // VST rows
    int32_t VSTi = 0;                                // plug-in instance of a VST row, 0 none

    // XG rows are keyed by bank-select LSB, all others by MSB.
    uint8_t BankKey() const { return Group == 4 ? BankL : BankH; }
};
using PBanksPresets = TBanksPresets*;
using TProgramRows = std::vector<std::unique_ptr<TBanksPresets>>;

// A child of a bank node: which file supplies that bank. FileRef n > 0 = PrimaryFiles[n],
// n <= 0 = DefAltFiles[-n].
struct TBankTreeChild {
    int16_t FileRef = 0;
    uint8_t TreeBank = 0;
    uint8_t NumPresets = 0;
    uint8_t FileBank = 0;
};

// What the table needs from the program: the default banks and the registered plug-ins. A
// plug-in of a VST row is named by the row's library (SoundFont) and instance (VSTi).
class OverrideHost {
public:
    virtual ~OverrideHost() = default;
    virtual std::string DefSf2FileName() { return {}; }
    virtual std::string FallbackSf2FileName() { return {}; }
    // A new instance of the registered plug-in of that library set to the program (which it
    // may change); 0 when no such plug-in is registered.
    virtual int32_t OpenVsti(const std::string& /*library*/, uint8_t& /*program*/,
                             bool /*forceChannel0*/, bool /*lockProgram*/) {
        return 0;
    }
    virtual void CloseVsti(const TBanksPresets& /*row*/) {}
    // The plug-in's four-character id as a little-endian number (first character lowest).
    virtual uint32_t VstUniqueId(const TBanksPresets& /*row*/) { return 0; }
    virtual bool LoadVstProgram(const TBanksPresets& /*row*/, const std::string& /*file*/) {
        return false;
    }
    virtual bool SaveVstProgram(const TBanksPresets& /*row*/, const std::string& /*file*/) {
        return false;
    }
    // The plug-in editor's two check boxes (force channel 0, lock program), when it has one.
    virtual bool VstEditorFlags(const TBanksPresets& /*row*/, bool& /*force0*/, bool& /*lock*/) {
        return false;
    }
};

class TOverrideTable {
public:
    TOverrideTable();

    // Wiring: the program's INI and data folder, the host, the search folders.
    std::string IniFileName;
    std::string DataFolder;
    OverrideHost* Host = nullptr;
    TSoundFileManager* Manager = nullptr;

    std::array<TProgramRows, 128> AllBanksPresets;
    std::array<std::string, 128> PrimaryFiles; // index 1..127
    std::vector<std::string> DefAltFiles;      // entry 0: the default SoundFont
    std::array<std::vector<TBankTreeChild>, 128> BankNode;
    std::string OvrFile;
    std::vector<std::string> OvrFiles; // recent override files
    std::string DefaultOverridesFile;
    std::string GMGSXGok;
    bool FullExpand = false;
    bool OverridesChanged = false;
    bool OverridesDisabled = false;
    bool AllOverridesDisabled = false;
    std::array<bool, 256> TrackOvrVSTI{};

    // Creation: OvrFile and the recent list from the program INI, the name list chosen (and
    // the built-in copy written when due) and read. programFolder holds a user's own list.
    void Create(const std::string& programFolder);
    // Frees every row.
    void ClearRows();
    // Rows from an instrument-name list's text.
    void LoadNames(std::string_view text);

    // The lookup: 1 = play aPreset of bank aBank in Sf2FileName; < 0 = the VST instrument
    // instance -result (Sf2FileName its library); 0 = no override.
    int GetSfOverride(std::string& Sf2FileName, uint8_t& aBank, uint8_t& aPreset, int8_t& Volume,
                      bool useVSTi) const;
    // The same on the track's DefBank and DefPreset, updated in place.
    int GetSfOverride(std::string& Sf2FileName, uint8_t Track, bool useVSTi) const;

    // Override files (banks/override_files.cpp). An empty name reads OvrFile.
    void ReadOverrides(const std::string& fromFile);
    // False (after the error box) when the file could not be written.
    bool WriteOverrides();
    // The program INI's own keys, written when the window closes.
    void WriteProgramIniKeys();

    // Finds a moved sound file by its bare name among the table's files.
    bool SearchForFile(std::string& FileName) const;
    // The default SoundFont was replaced: rows and alternatives on oldSf move to the new one.
    void ChangeDefaultSoundFont(const std::string& oldSf);
    // A row's source when nothing else is chosen: default SoundFont, bank tree, search folders.
    bool FillDefaultSource(TBanksPresets& row, uint8_t program) const;
    // Bank-tree lookup: the first file whose preset headers hold bank:program.
    bool FindInBankTree(uint8_t bank, uint8_t program, std::string& file, std::string& presetName,
                        uint8_t& fileBank) const;

    // Rebuild steps of ReadOverrides, also run after user-bank edits.
    // Alternatives and user banks from the file; keys naming missing user-bank files are
    // deleted from it (true when any was).
    bool ReadDefaultFiles(class MemIniFile& ini);
    void RebuildBankTree();
    void AssignUserBankRows();
    void AssignSearchFolderRows();

    // Row edits; each sets OverridesChanged.
    void ChoosePreset(TBanksPresets& row, uint8_t bank, uint8_t preset, const std::string& text);
    void ChooseFile(TBanksPresets& row, const std::string& file, uint8_t bank, uint8_t preset);
    // False when no plug-in of that library is registered.
    bool ChooseVsti(TBanksPresets& row, uint8_t program, const std::string& library,
                    const std::string& programName);
    void ClearRow(TBanksPresets& row, uint8_t program);
    // User banks: bank 0 adds an alternative default file. False when already assigned.
    bool AddUserBankFile(uint8_t bank, const std::string& file);
    bool ChangeUserBankFile(int16_t fileRef, const std::string& file);
    void DropUserBankFile(int16_t fileRef);

    // "%d-%d-%d-%s-%d.ovr" in DataFolder, prefixed by the override file's name when OvrFile is
    // not the program INI.
    std::string VstProgramFileName(const TBanksPresets& row, uint8_t program,
                                   uint32_t uniqueId) const;
    // The plug-in program of a VST row saved into its program file.
    void SaveVstProgramFile(const TBanksPresets& row, uint8_t program);
    void AddRecentOverrideFile(const std::string& file);

    std::string DefSf2FileName() const;

private:
    TBanksPresets* FindRow(uint8_t program, uint8_t bankKey);
    void AssignRowsFromFile(const std::string& file, int userBank);
    bool ReadSectionData(const MemIniFile& ini, uint8_t program, bool vsti);
    void WriteTable(MemIniFile& ini);
    void RefreshRows();
};

// The table the program uses.
TOverrideTable& Overrides();

// The first bank-128 kit with the program, else the nearest program (the first of equally
// near ones), else 255.
uint8_t NearestDrumKit(const std::vector<TFilePreset>& presets, uint8_t program);

} // namespace tv
