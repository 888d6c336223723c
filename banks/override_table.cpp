/*
 * Keeps the bank variations of the 128 MIDI programs with the sound source chosen for each, and
 * answers which file or plug-in plays a given bank and program. Create loads the row names;
 * DefAltFiles and PrimaryFiles then feed both the rows and the bank tree. GetSfOverride asks the
 * rows first, then the tree, the search folders and, for drums, the default SoundFont. Tree
 * children refer to the two file lists by index, so user-bank edits end in RefreshRows, which
 * rebuilds the tree. tDefined records where a row's source came from and decides which later step
 * may replace it.
 */
#include "banks/override_table.h"

#include "banks/gm_names.h"
#include "banks/sf2_pool.h"
#include "banks/sound_file_manager.h"
#include "banks/stored_text.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <cstdio>
#include <cstdlib>

namespace tv {

namespace {

// Without a window host the default SoundFont is the pool's; no plug-ins are registered.
class PoolHost : public OverrideHost {
public:
    std::string DefSf2FileName() override { return Sf2Pool().DefSf2FileName(); }
};

OverrideHost& DefaultHost() {
    static PoolHost host;
    return host;
}

std::string Cut30(std::string s) {
    if (s.size() > 30) s.resize(30);
    return s;
}

} // namespace

TOverrideTable& Overrides() {
    static TOverrideTable table;
    return table;
}

// The strict comparison keeps the first of equally near kits: with kits 0, 8 and 16 in that order,
// program 12 gives 8, although 16 is also 4 away.
uint8_t NearestDrumKit(const std::vector<TFilePreset>& presets, uint8_t program) {
    const TFilePreset* nearest = nullptr;
    for (const auto& p : presets) {
        if (p.Bank != 128) continue;
        if (p.Preset == program) return program;
        if (!nearest || std::abs(p.Preset - program) < std::abs(nearest->Preset - program))
            nearest = &p;
    }
    return nearest ? nearest->Preset : 255;
}

// An empty entry 0 holds the default SoundFont's place, so a file added before any read lands at
// index 1.
TOverrideTable::TOverrideTable() {
    DefAltFiles.emplace_back();
}

std::string TOverrideTable::DefSf2FileName() const {
    return (Host ? *Host : DefaultHost()).DefSf2FileName();
}

// IniFileName and DataFolder must be set beforehand. The rows get only their names here; their
// sources come from ReadOverrides.
void TOverrideTable::Create(const std::string& programFolder) {
    OvrFile = IniFileName;
    DefaultOverridesFile = ExtractFilePath(IniFileName) + "DefaultOverrides.sf2ovr";
    GMGSXGok = ChooseInstrumentNameList(programFolder, DataFolder);
    const MemIniFile ini(IniFileName);
    OvrFile = ini.ReadString("Files", "Override", IniFileName);
    FullExpand = ini.ReadBool("Bank 0 Override", "Full expand", false);
    OvrFiles.clear();
    for (const auto& [key, value] : ini.ReadSectionValues("Override files"))
        if (FileExists(value)) OvrFiles.push_back(value);
    std::string text;
    ClearRows();
    if (ReadWholeFile(GMGSXGok, text)) LoadNames(text);
}

void TOverrideTable::ClearRows() {
    for (auto& rows : AllBanksPresets)
        rows.clear();
}

void TOverrideTable::LoadNames(std::string_view text) {
    for (auto& entry : ParseInstrumentNames(text)) {
        auto row = std::make_unique<TBanksPresets>();
        row->Group = entry.Group;
        row->BankH = entry.BankH;
        row->BankL = entry.BankL;
        row->MidiName = std::move(entry.Name);
        AllBanksPresets[entry.Program].push_back(std::move(row));
    }
}

// The first qualifying row with this bank key and a sound file decides, and the later sources are
// asked only when there is none. For a sound file, bank and preset are rewritten to the numbers
// used inside that file; Volume is left alone.
int TOverrideTable::GetSfOverride(std::string& Sf2FileName, uint8_t& aBank, uint8_t& aPreset,
                                  int8_t& /*Volume*/, bool useVSTi) const {
    if (AllOverridesDisabled) return 0;
    for (const auto& row : AllBanksPresets[aPreset & 127]) {
        if (row->BankKey() != aBank || row->SoundFont.empty()) continue;
        // "Disabled" passes over the rows the table filled in from the search folders.
        if (OverridesDisabled && (row->tDefined == UNDEF || row->tDefined == SearchFolder))
            continue;
        Sf2FileName = row->SoundFont;
        if (row->Sf2Bank < 255) {
            aBank = row->Sf2Bank;
            aPreset = row->Sf2Preset;
            return 1;
        }
        // A VST row ends the search either way: instance 3 gives -3 when plug-ins are wanted,
        // while useVSTi false or a missing instance gives 0.
        return useVSTi && row->VSTi != 0 ? -row->VSTi : 0;
    }
    std::string file, name;
    uint8_t fileBank = 0;
    if (FindInBankTree(aBank, aPreset, file, name, fileBank)) {
        Sf2FileName = file;
        // fileBank differs from aBank for user banks: bank 2 of the file at PrimaryFiles[10]
        // answers for MIDI bank 12.
        aBank = fileBank;
        return 1;
    }
    if (Manager && !OverridesDisabled &&
        Manager->FindDefBankPreset(aBank, aPreset, DefSf2FileName(), file, name)) {
        Sf2FileName = file;
        return 1;
    }
    // Drum kits are not in the bank tree, so the last resort is the default SoundFont's kit
    // nearest to the program.
    if (aBank >= 128 && !DefSf2FileName().empty()) {
        std::vector<TFilePreset> presets;
        Sf2FileName = DefSf2FileName();
        ReadFilePresets(Sf2FileName, presets);
        aBank = 128;
        aPreset = NearestDrumKit(presets, aPreset);
        return 1;
    }
    return 0;
}

int TOverrideTable::GetSfOverride(std::string& Sf2FileName, uint8_t Track, bool useVSTi) const {
    // The references into TrackInfo let the lookup rewrite the track itself, so a second call
    // starts from the values the first one left.
    auto& track = Song().TrackInfo[Track];
    int8_t volume = 0;
    return GetSfOverride(Sf2FileName, track.DefBank, track.DefPreset, volume, useVSTi);
}

bool TOverrideTable::FindInBankTree(uint8_t bank, uint8_t program, std::string& file,
                                    std::string& presetName, uint8_t& fileBank) const {
    if (bank >= 128) return false;
    std::vector<TFilePreset> presets;
    for (const auto& child : BankNode[bank]) {
        // file changes with each child tried, so its value counts only when the result is true.
        file = child.FileRef > 0 ? PrimaryFiles[child.FileRef]
                                 : (static_cast<size_t>(-child.FileRef) < DefAltFiles.size()
                                        ? DefAltFiles[-child.FileRef]
                                        : std::string());
        if (!ReadFilePresets(file, presets)) continue;
        if (const auto* p = FindFilePreset(presets, child.FileBank, program)) {
            presetName = p->Name;
            fileBank = child.FileBank;
            return true;
        }
    }
    return false;
}

// Children are pushed in lookup order: default SoundFont, alternatives, then user banks. An
// alternative therefore wins over a user-bank file that holds the same bank and program.
void TOverrideTable::RebuildBankTree() {
    for (auto& node : BankNode)
        node.clear();
    std::vector<TFilePreset> presets;
    auto countBank = [&](int b) {
        int n = 0;
        for (const auto& p : presets)
            n += p.Bank == b;
        // NumPresets is 8 bits wide, so larger counts are capped at 255.
        return n > 255 ? 255 : n;
    };
    for (size_t i = 0; i < DefAltFiles.size(); ++i) {
        if (!ReadFilePresets(DefAltFiles[i], presets)) continue;
        for (int b = 0; b < 128; ++b)
            if (const int n = countBank(b))
                BankNode[b].push_back({static_cast<int16_t>(-static_cast<int>(i)),
                                       static_cast<uint8_t>(b), static_cast<uint8_t>(n),
                                       static_cast<uint8_t>(b)});
    }
    for (int n = 1; n < 128; ++n) {
        if (PrimaryFiles[n].empty() || !ReadFilePresets(PrimaryFiles[n], presets)) continue;
        // The limit keeps n + j within 127: a file at user bank 120 supplies its banks 0 to 7 as
        // 120 to 127.
        for (int j = 0; j <= 127 - n; ++j)
            if (const int c = countBank(j))
                BankNode[n + j].push_back({static_cast<int16_t>(n), static_cast<uint8_t>(n + j),
                                           static_cast<uint8_t>(c), static_cast<uint8_t>(j)});
    }
}

// Never returns null. A new row is blank and does not carry bankKey yet, so the caller must set
// its group and bank. Rows are held by unique_ptr, so the pointer survives growth of the vector.
TBanksPresets* TOverrideTable::FindRow(uint8_t program, uint8_t bankKey) {
    for (auto& row : AllBanksPresets[program])
        if (row->BankKey() == bankKey) return row.get();
    AllBanksPresets[program].push_back(std::make_unique<TBanksPresets>());
    return AllBanksPresets[program].back().get();
}

void TOverrideTable::AssignRowsFromFile(const std::string& file, int userBank) {
    std::vector<TFilePreset> presets;
    if (!ReadFilePresets(file, presets)) return;
    for (const auto& p : presets) {
        // A user-bank file supplies its own banks moved up by the user-bank number.
        const int key = userBank ? p.Bank + userBank : p.Bank;
        // Alternatives may supply the drum bank 128; a user-bank file may not go past 127, so its
        // drum kits are dropped.
        if (key > 128 || (userBank && key > 127)) continue;
        TBanksPresets* row = FindRow(p.Preset, static_cast<uint8_t>(key));
        if (row->tDefined == UserBank || row->tDefined == UserPreset) continue;
        // Groups 0 and 5 are both keyed by BankH, so BankKey() returns key for this row from here
        // on.
        row->Group = key == 128 ? 5 : 0;
        row->BankH = static_cast<uint8_t>(key);
        row->BankL = 0;
        if (row->MidiName.empty()) row->MidiName = p.Name;
        row->PresetName = p.Name;
        row->Sf2Bank = static_cast<uint8_t>(p.Bank);
        row->Sf2Preset = p.Preset;
        row->SoundFont = file;
        row->tDefined = UserBank;
    }
}

void TOverrideTable::AssignUserBankRows() {
    for (const auto& file : DefAltFiles)
        AssignRowsFromFile(file, 0);
    for (int n = 1; n < 128; ++n)
        if (!PrimaryFiles[n].empty()) AssignRowsFromFile(PrimaryFiles[n], n);
}

// Fills only rows that already exist and that no file or user choice has claimed, so it must run
// after AssignUserBankRows.
void TOverrideTable::AssignSearchFolderRows() {
    if (!Manager) return;
    const std::string defSf2 = DefSf2FileName();
    for (int p = 0; p < 128; ++p)
        for (auto& row : AllBanksPresets[p]) {
            if (row->tDefined == UserPreset || row->tDefined == UserBank) continue;
            std::string file, name;
            if (!Manager->FindDefBankPreset(row->BankKey(), static_cast<uint8_t>(p), defSf2, file,
                                            name))
                continue;
            row->tDefined = SearchFolder;
            row->SoundFont = file;
            row->PresetName = Cut30(name);
            row->Sf2Bank = row->BankKey();
            row->Sf2Preset = static_cast<uint8_t>(p);
        }
}

bool TOverrideTable::SearchForFile(std::string& FileName) const {
    const std::string name = BareName(FileName);
    auto match = [&](const std::string& path) {
        if (path.empty() || !SameFileName(BareName(path), name)) return false;
        FileName = path;
        return true;
    };
    for (const auto& f : DefAltFiles)
        if (match(f)) return true;
    for (int n = 1; n < 128; ++n)
        if (match(PrimaryFiles[n])) return true;
    for (const auto& rows : AllBanksPresets)
        for (const auto& row : rows)
            if (match(row->SoundFont)) return true;
    return false;
}

// The host must already report the new SoundFont. Rows whose bank and preset the new file lacks
// stay on oldSf.
void TOverrideTable::ChangeDefaultSoundFont(const std::string& oldSf) {
    const std::string newSf = DefSf2FileName();
    std::vector<TFilePreset> presets;
    ReadFilePresets(newSf, presets);
    for (auto& rows : AllBanksPresets)
        for (auto& row : rows) {
            if (row->SoundFont != oldSf) continue;
            if (const auto* p = FindFilePreset(presets, row->Sf2Bank, row->Sf2Preset)) {
                row->SoundFont = newSf;
                row->PresetName = p->Name;
            }
        }
    for (auto& f : DefAltFiles)
        if (f == oldSf) f = newSf;
}

// A false result leaves the row as it was, so ClearRow empties both names beforehand.
bool TOverrideTable::FillDefaultSource(TBanksPresets& row, uint8_t program) const {
    const uint8_t bank = row.BankKey();
    std::vector<TFilePreset> presets;
    const std::string defSf2 = DefSf2FileName();
    std::string file, name;
    uint8_t fileBank = 0;
    if (ReadFilePresets(defSf2, presets))
        if (const auto* p = FindFilePreset(presets, bank, program)) {
            row.SoundFont = defSf2;
            row.PresetName = p->Name;
            return true;
        }
    if (FindInBankTree(bank, program, file, name, fileBank) ||
        (Manager && Manager->FindDefBankPreset(bank, program, defSf2, file, name))) {
        row.SoundFont = file;
        row.PresetName = Cut30(name);
        return true;
    }
    return false;
}

void TOverrideTable::ChoosePreset(TBanksPresets& row, uint8_t bank, uint8_t preset,
                                  const std::string& text) {
    row.Sf2Bank = bank;
    row.Sf2Preset = preset;
    // The name is what follows the first colon, without outer blanks: "005: Nylon Guitar" becomes
    // "Nylon Guitar". Text without a colon is used whole.
    const size_t colon = text.find(':');
    std::string name = colon == std::string::npos ? text : text.substr(colon + 1);
    const size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    row.PresetName = Cut30(name);
    row.tDefined = UserPreset;
    OverridesChanged = true;
}

void TOverrideTable::ChooseFile(TBanksPresets& row, const std::string& file, uint8_t bank,
                                uint8_t preset) {
    row.SoundFont = file;
    row.Sf2Bank = bank;
    row.Sf2Preset = preset;
    std::vector<TFilePreset> presets;
    const TFilePreset* p =
        ReadFilePresets(file, presets) ? FindFilePreset(presets, bank, preset) : nullptr;
    // A preset missing from the file makes the row UNDEF and names it "?", so WriteTable does not
    // save it.
    row.tDefined = p ? UserPreset : UNDEF;
    row.PresetName = p ? Cut30(p->Name) : "?";
    OverridesChanged = true;
}

bool TOverrideTable::ChooseVsti(TBanksPresets& row, uint8_t program, const std::string& library,
                                const std::string& programName) {
    OverrideHost& host = Host ? *Host : DefaultHost();
    // A row that is already a VST row passes its program on to the new plug-in; a sound-file row
    // starts at 0, because its Sf2Preset is a preset of that file.
    uint8_t current = row.Sf2Bank == 255 ? row.Sf2Preset : 0;
    const int32_t instance = host.OpenVsti(library, current, row.ForceChannel0, row.LockProgram);
    // Closed while the row still holds the old instance and library, by which the host finds the
    // plug-in.
    if (row.VSTi) host.CloseVsti(row);
    row.VSTi = instance;
    if (!instance) return false;
    (void)program;
    row.SoundFont = library;
    row.tDefined = UserPreset;
    row.Sf2Bank = 255;
    row.Sf2Preset = current;
    row.PresetName = programName.empty() ? "Default" : Cut30(programName);
    OverridesChanged = true;
    return true;
}

void TOverrideTable::ClearRow(TBanksPresets& row, uint8_t program) {
    if (row.VSTi) (Host ? *Host : DefaultHost()).CloseVsti(row);
    row.VSTi = 0;
    // UserBank rather than UserPreset keeps the cleared row out of saved files. If no default
    // source is found, the empty SoundFont makes GetSfOverride pass over the row.
    row.tDefined = UserBank;
    row.PresetName.clear();
    row.SoundFont.clear();
    row.Sf2Bank = row.BankKey();
    row.Sf2Preset = program;
    FillDefaultSource(row, program);
    OverridesChanged = true;
}

void TOverrideTable::RefreshRows() {
    AssignUserBankRows();
    RebuildBankTree();
    OverridesChanged = true;
}

bool TOverrideTable::AddUserBankFile(uint8_t bank, const std::string& file) {
    if (bank > 127) return false;
    // Bank 0 collects any number of files, while banks 1 to 127 hold one each, so a different file
    // replaces the present one.
    if (bank == 0) {
        for (const auto& f : DefAltFiles)
            if (f == file) return false;
        DefAltFiles.push_back(file);
    } else {
        if (PrimaryFiles[bank] == file) return false;
        PrimaryFiles[bank] = file;
    }
    RefreshRows();
    return true;
}

// fileRef uses the tree's numbering: 3 is PrimaryFiles[3] and -2 is DefAltFiles[2].
bool TOverrideTable::ChangeUserBankFile(int16_t fileRef, const std::string& file) {
    if (fileRef > 0 && fileRef < 128) {
        if (PrimaryFiles[fileRef] == file) return false;
        PrimaryFiles[fileRef] = file;
    } else if (fileRef < 0 && static_cast<size_t>(-fileRef) < DefAltFiles.size()) {
        for (const auto& f : DefAltFiles)
            if (f == file) return false;
        DefAltFiles[-fileRef] = file;
    } else {
        return false; // the default SoundFont itself and root nodes are not changed here
    }
    RefreshRows();
    return true;
}

void TOverrideTable::DropUserBankFile(int16_t fileRef) {
    std::string file;
    if (fileRef > 0 && fileRef < 128) {
        file = PrimaryFiles[fileRef];
        PrimaryFiles[fileRef].clear();
    } else if (fileRef < 0 && static_cast<size_t>(-fileRef) < DefAltFiles.size()) {
        file = DefAltFiles[-fileRef];
        // With fileRef -2 this erases begin() + 2. Later alternatives move down one, so the tree's
        // references are stale until RefreshRows has run.
        DefAltFiles.erase(DefAltFiles.begin() - fileRef);
    } else {
        return;
    }
    // The refill passes over rows marked UserBank, so those fed by this file are removed first;
    // RefreshRows can then build them anew from the remaining files. UserPreset rows on the file
    // stay.
    for (auto& rows : AllBanksPresets)
        std::erase_if(rows, [&](const auto& row) {
            return row->tDefined == UserBank && row->SoundFont == file;
        });
    RefreshRows();
}

// BankL 0, BankH 8, program 5, library synth.so and id 1 give "0-8-5-synth-1.ovr"; with OvrFile
// "live.sf2ovr" this becomes "live-0-8-5-synth-1.ovr". DataFolder is joined without a separator,
// so it must end in one.
std::string TOverrideTable::VstProgramFileName(const TBanksPresets& row, uint8_t program,
                                               uint32_t uniqueId) const {
    std::string lib = BareName(row.SoundFont);
    if (const size_t dot = lib.rfind('.'); dot != std::string::npos) lib.resize(dot);
    char name[64];
    std::snprintf(name, sizeof name, "%d-%d-%d-", row.BankL, row.BankH, program);
    std::string result = name + lib + "-" + std::to_string(static_cast<int32_t>(uniqueId)) + ".ovr";
    if (OvrFile != IniFileName) {
        std::string prefix = BareName(OvrFile);
        if (const size_t dot = prefix.rfind('.'); dot != std::string::npos) prefix.resize(dot);
        result = prefix + "-" + result;
    }
    return DataFolder + result;
}

void TOverrideTable::SaveVstProgramFile(const TBanksPresets& row, uint8_t program) {
    if (row.Sf2Bank != 255 || !row.VSTi || !Host) return;
    Host->SaveVstProgram(row, VstProgramFileName(row, program, Host->VstUniqueId(row)));
}

void TOverrideTable::AddRecentOverrideFile(const std::string& file) {
    // The program INI is never listed, and a file already present keeps its place.
    if (file.empty() || file == IniFileName) return;
    for (const auto& f : OvrFiles)
        if (f == file) return;
    OvrFiles.push_back(file);
}

} // namespace tv
