// Reading and writing the override table's files (".sf2ovr" or the program INI's sections).
#include "banks/override_table.h"

#include "banks/stored_text.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cstdio>

namespace tv {

namespace {

// Accepts a string only when strtol consumes all of it, so "12a" and an empty string are refused,
// and value is written only on success. A number too large for long comes back from strtol as its
// limit and fails the range test.
bool ToByte(const std::string& s, int lo, int hi, int& value) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < lo || v > hi) return false;
    value = static_cast<int>(v);
    return true;
}

// Plug-in libraries: ".so" here, ".dll" in files made on Windows.
bool IsPluginLibrary(const std::string& file) {
    // The extension runs from the last dot, so "synth.so" counts as a library while "synth.so.3"
    // yields ".3" and does not.
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = file.substr(dot);
    return SameFileName(ext, ".so") || SameFileName(ext, ".dll");
}

std::string SectionName(int program, bool vsti) {
    return (vsti ? "VSTI " : "") + std::string("Bank ") + std::to_string(program) + " Override";
}

} // namespace

// Without a default SoundFont it returns before changing either file list. A true result tells
// ReadOverrides to save ini, since keys were deleted from it.
bool TOverrideTable::ReadDefaultFiles(MemIniFile& ini) {
    const std::string defSf2 = DefSf2FileName();
    if (defSf2.empty()) return false;
    DefAltFiles.assign(1, defSf2);
    const std::string fallback = Host ? Host->FallbackSf2FileName() : std::string();
    bool fallbackRead = false;
    for (int k = 0; k < 128; ++k) {
        const std::string file = ini.ReadString("Def Sf2 Alternatives", std::to_string(k));
        if (file.empty()) continue;
        fallbackRead |= file == fallback;
        if (!FileExists(file)) continue;
        bool listed = false;
        for (const auto& f : DefAltFiles)
            listed |= f == file;
        if (!listed) DefAltFiles.push_back(file);
    }
    // fallbackRead keeps a fallback already named under the alternatives from being listed twice.
    if (!fallback.empty() && !fallbackRead && fallback != defSf2 && FileExists(fallback))
        DefAltFiles.push_back(fallback);
    bool deleted = false;
    for (int n = 1; n < 128; ++n) {
        const std::string key = std::to_string(n);
        const std::string file = ini.ReadString("Default banks", key);
        PrimaryFiles[n].clear();
        if (file.empty()) continue;
        if (FileExists(file)) {
            PrimaryFiles[n] = file;
        } else {
            ini.DeleteKey("Default banks", key);
            deleted = true;
        }
    }
    return deleted;
}

// Keys are Group-BankL-BankH and values file|name|bank|preset|volume, optionally followed by the
// two flags. A line that does not parse, names a missing file or matches no row is passed over,
// which leaves the row with the source assigned to it earlier.
bool TOverrideTable::ReadSectionData(const MemIniFile& ini, uint8_t program, bool vsti) {
    const std::string section = SectionName(program, vsti);
    if (!ini.SectionExists(section)) return true;
    for (const auto& [key, value] : ini.ReadSectionValues(section)) {
        const auto ids = SplitAt(key, '-');
        int group = 0, lsb = 0, msb = 0;
        // "Disabled" and the other flags stored in "Bank 0 Override" fail this test, so they are
        // not mistaken for rows.
        if (ids.size() != 3 || !ToByte(ids[0], 0, 255, group) || !ToByte(ids[1], 0, 255, lsb) ||
            !ToByte(ids[2], 0, 255, msb))
            continue;
        TBanksPresets* row = nullptr;
        for (auto& r : AllBanksPresets[program])
            if (r->Group == group && r->BankL == lsb && r->BankH == msb) row = r.get();
        if (!row || value.empty()) continue;
        const auto parts = SplitAt(value, '|');
        int bank = 0, preset = 0, volume = 0;
        if (parts.size() < 5 || !FileExists(parts[0]) || !ToByte(parts[2], 0, 255, bank) ||
            !ToByte(parts[3], 0, 255, preset) || !ToByte(parts[4], -128, 127, volume))
            continue;
        row->tDefined = UserPreset;
        row->SoundFont = parts[0];
        row->PresetName = parts[1].substr(0, 30);
        row->Sf2Bank = static_cast<uint8_t>(bank);
        row->Sf2Preset = static_cast<uint8_t>(preset);
        row->Volume = static_cast<int8_t>(volume);
        // Both flags need all seven fields; a five-field value leaves them false.
        row->ForceChannel0 = parts.size() >= 7 && parts[5] == "1";
        row->LockProgram = parts.size() >= 7 && parts[6] == "1";
        if (!IsPluginLibrary(row->SoundFont)) {
            // A plug-in is only ever a registered one: a stored sound-file row that names 255
            // is kept a sound-file row.
            if (row->Sf2Bank == 255) row->Sf2Bank = 0;
            continue;
        }
        // OpenVsti takes the program by reference and may change it, so a copy is passed and
        // stored back only once an instance exists.
        uint8_t current = row->Sf2Preset;
        const int32_t instance =
            Host ? Host->OpenVsti(row->SoundFont, current, row->ForceChannel0, row->LockProgram)
                 : 0;
        row->VSTi = instance;
        if (!instance) {
            row->SoundFont = DefSf2FileName();
            row->PresetName = "Default";
            row->Sf2Bank = 0;
            row->Sf2Preset = 0;
            continue;
        }
        row->Sf2Preset = current;
        // A nonzero instance can only have come from Host, so Host needs no test here.
        const std::string programFile = VstProgramFileName(*row, program, Host->VstUniqueId(*row));
        if (FileExists(programFile)) Host->LoadVstProgram(*row, programFile);
        row->Sf2Bank = 255;
    }
    return true;
}

// The order of the steps sets the precedence: the default files first, then the rows they supply,
// then the search folders for rows still open, and last the user's stored choices, which overwrite
// any of these.
void TOverrideTable::ReadOverrides(const std::string& fromFile) {
    BusyCursor busy;
    const std::string file = fromFile.empty() ? OvrFile : fromFile;
    // Rows keep their names; what an earlier file chose is forgotten.
    for (auto& rows : AllBanksPresets)
        for (auto& row : rows) {
            // Must come before the reset, because the host identifies the plug-in by the row's
            // library and instance.
            if (row->VSTi && Host) Host->CloseVsti(*row);
            const auto keep = *row;
            *row = TBanksPresets{};
            row->Group = keep.Group;
            row->BankL = keep.BankL;
            row->BankH = keep.BankH;
            row->MidiName = keep.MidiName;
        }
    MemIniFile ini(file);
    if (ReadDefaultFiles(ini)) ini.UpdateFile();
    RebuildBankTree();
    AssignUserBankRows();
    AssignSearchFolderRows();
    Info("Read Overrides from " + file);
    if (!ini.Loaded()) return;
    for (int i = 0; i < 128; ++i)
        if (!ReadSectionData(ini, static_cast<uint8_t>(i), false) ||
            !ReadSectionData(ini, static_cast<uint8_t>(i), true))
            return;
    OverridesDisabled = ini.ReadBool("Bank 0 Override", "Disabled", false);
    AllOverridesDisabled = ini.ReadBool("Bank 0 Override", "All Disabled", false);
    AddRecentOverrideFile(OvrFile);
    // Reading the program INI also refreshes the copy in DefaultOverridesFile; a failed write
    // there is only logged, and the read still counts as done.
    if (file == IniFileName && !DefaultOverridesFile.empty()) {
        MemIniFile copy(DefaultOverridesFile);
        WriteTable(copy);
        if (!copy.UpdateFile()) Info("Could not write " + DefaultOverridesFile);
    }
    OverridesChanged = false;
}

// Fills ini in memory and leaves UpdateFile to the caller, but it also has the host save plug-in
// programs to their own files along the way.
void TOverrideTable::WriteTable(MemIniFile& ini) {
    for (int n = 1; n < 128; ++n) {
        if (PrimaryFiles[n].empty())
            ini.DeleteKey("Default banks", std::to_string(n));
        else
            ini.WriteString("Default banks", std::to_string(n), PrimaryFiles[n]);
    }
    ini.EraseSection("Def Sf2 Alternatives");
    // Starts at 1 because ReadDefaultFiles takes entry 0 from DefSf2FileName().
    for (size_t i = 1; i < DefAltFiles.size(); ++i)
        ini.WriteString("Def Sf2 Alternatives", std::to_string(i), DefAltFiles[i]);
    for (int p = 0; p < 128; ++p) {
        ini.EraseSection(SectionName(p, false));
        ini.EraseSection(SectionName(p, true));
        for (const auto& row : AllBanksPresets[p]) {
            // The sources of other rows are worked out again from their files by ReadOverrides.
            if (row->tDefined != UserPreset) continue;
            const bool vst = row->Sf2Bank == 255;
            bool force0 = row->ForceChannel0, lock = row->LockProgram;
            // force0 and lock start with the row's values and are passed by reference, so the
            // editor's check boxes can replace them. The plug-in's program is saved only when
            // VstEditorFlags returns true.
            if (vst && row->VSTi && Host && Host->VstEditorFlags(*row, force0, lock))
                SaveVstProgramFile(*row, static_cast<uint8_t>(p));
            char key[32];
            std::snprintf(key, sizeof key, "%d-%d-%d", row->Group, row->BankL, row->BankH);
            char tail[64];
            // Preset 24 of bank 0 at volume 0 ends in "|0|24|0|0|0"; sound-file rows write 0 for
            // both flags whatever the row holds.
            std::snprintf(tail, sizeof tail, "|%d|%d|%d|%d|%d", row->Sf2Bank, row->Sf2Preset,
                          row->Volume, vst && force0 ? 1 : 0, vst && lock ? 1 : 0);
            ini.WriteString(SectionName(p, vst), key,
                            row->SoundFont + "|" + row->PresetName + tail);
        }
    }
    // Written after the loop, because erasing program 0's section above also removes these keys.
    ini.WriteBool("Bank 0 Override", "Full expand", FullExpand);
    ini.WriteBool("Bank 0 Override", "Disabled", OverridesDisabled);
    ini.WriteBool("Bank 0 Override", "All Disabled", AllOverridesDisabled);
}

bool TOverrideTable::WriteOverrides() {
    // The whole table is written every time, so a saved file always holds what is shown.
    bool ok = true;
    // The second pass, marked by the empty string, writes DefaultOverridesFile and runs only when
    // the table is saved to the program INI itself.
    for (const std::string& target : {OvrFile, std::string()}) {
        const std::string path = target.empty() ? DefaultOverridesFile : target;
        if (target.empty() && (OvrFile != IniFileName || path.empty())) break;
        MemIniFile ini(path);
        WriteTable(ini);
        ok &= ini.UpdateFile();
    }
    if (!ok) {
        MessageDlg("Could not save data to configuration file!", DlgType::Error, mbOK);
        return false;
    }
    OverridesChanged = false;
    return true;
}

// Saves only the choice of override file, the flags and the recent list, so unsaved row edits do
// not reach the INI.
void TOverrideTable::WriteProgramIniKeys() {
    MemIniFile ini(IniFileName);
    ini.WriteString("Files", "Override", OvrFile);
    ini.WriteBool("Bank 0 Override", "Full expand", FullExpand);
    ini.WriteBool("Bank 0 Override", "Disabled", OverridesDisabled);
    ini.WriteBool("Bank 0 Override", "All Disabled", AllOverridesDisabled);
    ini.EraseSection("Override files");
    for (size_t i = 0; i < OvrFiles.size(); ++i)
        ini.WriteString("Override files", std::to_string(i + 1), OvrFiles[i]);
    if (!ini.UpdateFile())
        MessageDlg("Could not save data to configuration file!", DlgType::Error, mbOK);
}

} // namespace tv
